#pragma once
// The command line, parsed once by main and kept for the rest of the run.
// The engine knows its own options (windowed or headless, where the data and
// the resources are, recordings, screenshots, the log level); the
// application adds its own as a table that main passes to Parse and Usage,
// and keeps what they set itself.
//
//   std::vector<engine::CommandLineOption> mine = {{"--level", "N", "start at level N", apply}};
//   engine::CommandLine::Parse(argc, argv, options, error, mine);
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

struct CommandLineOptions {
    bool help = false;
    bool version = false;   // --version
    bool headless = false;  // --headless
    bool window = false;    // --window: keep the window for an unattended run
    // Set by an application option for a run no one watches (the game's
    // --autoplay): headless unless --window.
    bool unattended = false;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path screenshot;  // --screenshot FILE
    float at = 1.0f;                   // --at SECONDS
    bool demoRender = false;
    std::string scene;             // --scene NAME: "Scenes/" + NAME; empty is the identity's default scene
    std::optional<float> seconds;  // --seconds S
    std::filesystem::path record;  // --record FILE: every input event, with its frame
    std::filesystem::path replay;  // --replay FILE
    // --log-level error|warning|info (debug = info): the console, the log
    // file and the services' log; unset, the settings asset's level holds.
    std::optional<LogLevel> logLevel;

    // Headless: asked for, or an unattended run or a replay without --window.
    bool runsHeadless() const { return headless || ((unattended || !replay.empty()) && !window); }
    // --scene, or the application's default scene.
    std::string sceneName() const;
    std::string scenePath() const { return "Scenes/" + sceneName(); }
};

// One option: its name, its value's placeholder in --help (empty for a flag),
// its help text (lines after the first are indented under it), and what it
// does with the value. `apply` returns false with a one-line reason in
// `error` to refuse the value; it may set the engine's options too.
struct CommandLineOption {
    std::string name;
    std::string argument;
    std::string help;
    std::function<bool(const std::string& value, CommandLineOptions& engine, std::string& error)> apply;
};

class CommandLine {
public:
    // False with a one-line reason in `error` for an unknown option, a
    // missing or malformed value, or a scene name that is not a plain name.
    // `out` is written only on success; the application's own options write
    // where their `apply` does, so main parses into fresh values and keeps
    // them on success.
    static bool Parse(const std::vector<std::string>& args, CommandLineOptions& out, std::string& error,
                      std::span<const CommandLineOption> appOptions = {});
    static bool Parse(int argc, const char* const* argv, CommandLineOptions& out, std::string& error,
                      std::span<const CommandLineOption> appOptions = {});

    // What main parsed (defaults until then).
    static const CommandLineOptions& Current();
    static void Set(CommandLineOptions options);

    // --help: the application's options, then the engine's.
    static std::string Usage(std::span<const CommandLineOption> appOptions = {});

    // A name that may become part of a resource path: letters, digits, '_'
    // and '-', 1 to 64 of them.
    static bool IsPlainName(const std::string& name);
    // Parse helpers for the application's options: the whole text must be
    // the number, at least `minimum`.
    static bool ParseInt(const std::string& text, int minimum, int& out);
    static bool ParseUint32(const std::string& text, uint32_t& out);
};

}  // namespace engine

#pragma once
// The command line of `littlechores`, parsed once by main and kept for the
// rest of the run: game code reads what it must honour from here (the forced
// difficulty variant, the seed) instead of seeing argv.
//
//   if (const auto v = engine::CommandLine::Current().variant) UseVariant(*v);
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

struct CommandLineOptions {
    bool help = false;
    bool version = false;         // --version
    std::filesystem::path icon;   // --icon FILE: draw the game's icon as a PNG and exit
    int iconSize = 256;           // --icon-size N
    bool headless = false;        // --headless
    bool window = false;          // --window: keep the window for --autoplay
    std::optional<int> autoplay;  // --autoplay N levels
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::optional<int> variant;        // --variant N
    std::optional<uint32_t> seed;      // --seed N
    std::filesystem::path screenshot;  // --screenshot FILE
    float at = 1.0f;                   // --at SECONDS
    bool demoRender = false;
    std::string scene = "Game";     // --scene NAME: "Scenes/" + NAME
    std::optional<float> seconds;   // --seconds S
    std::filesystem::path record;   // --record FILE: every input event, with its frame
    std::filesystem::path replay;   // --replay FILE
    std::vector<std::string> levels;  // --level NAME[,NAME...]: play only these templates, in order
    std::filesystem::path shots;    // --shots PREFIX: PREFIX_start.png and PREFIX_won.png of the level
    bool validateLevels = false;    // --validate-levels
    std::filesystem::path gallery;  // --gallery DIR
    bool dev = false;               // --dev: reload the level when its template changes (and F5)
    // --log-level error|warning|info (debug = info): the console, the log
    // file and the services' log; unset, the settings asset's level holds.
    std::optional<LogLevel> logLevel;

    // Headless: asked for, or autoplay without --window.
    bool runsHeadless() const { return headless || ((autoplay || !replay.empty()) && !window); }
    std::string scenePath() const { return "Scenes/" + scene; }
};

class CommandLine {
public:
    // False with a one-line reason in `error` for an unknown option, a
    // missing or malformed value, or a scene name that is not a plain name.
    static bool Parse(const std::vector<std::string>& args, CommandLineOptions& out, std::string& error);
    static bool Parse(int argc, const char* const* argv, CommandLineOptions& out, std::string& error);

    // What main parsed (defaults until then).
    static const CommandLineOptions& Current();
    static void Set(CommandLineOptions options);

    static const char* Usage();
};

}  // namespace engine

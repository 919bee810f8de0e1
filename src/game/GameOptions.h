#pragma once
// What the game tells the engine about itself: its identity (main sets it
// first) and its own command-line options, parsed together with the
// engine's. Game code reads what it must honour from GameOptions::Current()
// (the forced difficulty variant, the level templates to play).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppIdentity.h"
#include "platform/app/CommandLine.h"

engine::AppIdentity GameIdentity();

struct GameOptions {
    std::optional<int> autoplay;      // --autoplay N levels
    std::optional<int> variant;       // --variant N
    std::optional<uint32_t> seed;     // --seed N
    std::vector<std::string> levels;  // --level NAME[,NAME...]: play only these templates, in order
    std::filesystem::path shots;      // --shots PREFIX: PREFIX_start.png and PREFIX_won.png of the level
    bool validateLevels = false;      // --validate-levels
    std::filesystem::path gallery;    // --gallery DIR
    bool dev = false;                 // --dev: reload the level when its template changes (and F5)
    std::filesystem::path icon;       // --icon FILE: draw the game's icon as a PNG and exit
    int iconSize = 256;               // --icon-size N

    // The game's options for engine::CommandLine, writing into `into`.
    static std::vector<engine::CommandLineOption> Table(GameOptions& into);
    // The engine's options and the game's in one pass; both are written only
    // on success.
    static bool Parse(const std::vector<std::string>& args, engine::CommandLineOptions& engine, GameOptions& game,
                      std::string& error);
    static bool Parse(int argc, const char* const* argv, engine::CommandLineOptions& engine, GameOptions& game,
                      std::string& error);
    static std::string Usage();

    // What main parsed (defaults until then).
    static const GameOptions& Current();
    static void Set(GameOptions options);
};

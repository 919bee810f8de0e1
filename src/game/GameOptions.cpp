/*
 * Turns the command line into a GameOptions value that game code can read anywhere. Table builds
 * one entry per option, each with a handler that checks its text and writes into the GameOptions
 * it was given; Parse runs that table over a local value and hands it out only on success. Usage
 * builds the same table just to print it. Parse does not publish its result: Current returns the
 * defaults until Set stores one.
 */
#include "game/GameOptions.h"

#include <algorithm>
#include <utility>

using engine::CommandLine;
using engine::CommandLineOption;
using engine::CommandLineOptions;

engine::AppIdentity GameIdentity() {
    return {.identifier = "com.tavrin.littlechores",
            .productName = "Little Chores",
            .executable = "littlechores",
            .defaultScene = "Game"};
}

namespace {

// A function-local static is built on first use, so Current works before Set has run. There is one
// object, so a reference kept from Current sees the values of a later Set.
GameOptions& Stored() {
    static GameOptions options;
    return options;
}

// The handler keeps a reference to `field`, so the options object behind it must outlive the
// returned entry. It ignores the option's text and can only switch the field on.
CommandLineOption Flag(std::string name, std::string help, bool& field) {
    return {std::move(name), "", std::move(help), [&field](const std::string&, CommandLineOptions&, std::string&) {
                field = true;
                return true;
            }};
}

// `refusal` is moved into the closure because the handler runs after this function has returned;
// `field` stays a reference to the caller's object. An empty text is refused because an empty path
// is the default, which would look as if the option had not been given.
CommandLineOption Path(std::string name, std::string argument, std::string help, std::string refusal,
                       std::filesystem::path& field) {
    return {std::move(name), std::move(argument), std::move(help),
            [&field, refusal = std::move(refusal)](const std::string& v, CommandLineOptions&, std::string& error) {
                if (v.empty()) {
                    error = refusal;
                    return false;
                }
                field = v;
                return true;
            }};
}

}  // namespace

std::vector<CommandLineOption> GameOptions::Table(GameOptions& g) {
    std::vector<CommandLineOption> options;
    options.push_back({"--autoplay", "N", "let the bots play N levels, one line per level (headless unless --window)",
                       [&g](const std::string& v, CommandLineOptions& engine, std::string& error) {
                           int n = 0;
                           if (!CommandLine::ParseInt(v, 1, n)) {
                               error = "--autoplay wants a number of levels (1 or more), got '" + v + "'";
                               return false;
                           }
                           g.autoplay = n;
                           // The one handler here that also writes to the engine's options.
                           engine.unattended = true;
                           return true;
                       }});
    options.push_back({"--variant", "N", "force the difficulty variant (level list levels_variant_N)",
                       [&g](const std::string& v, CommandLineOptions&, std::string& error) {
                           int n = 0;
                           if (!CommandLine::ParseInt(v, 0, n)) {
                               error = "--variant wants a variant number (0 or more), got '" + v + "'";
                               return false;
                           }
                           // The field is optional so that --variant 0 counts as a choice:
                           // LoadLevel tests whether a value is present, not whether it is
                           // non-zero.
                           g.variant = n;
                           return true;
                       }});
    options.push_back({"--seed", "N", "seed the random numbers (reproducible runs)",
                       [&g](const std::string& v, CommandLineOptions&, std::string& error) {
                           uint32_t n = 0;
                           if (!CommandLine::ParseUint32(v, n)) {
                               error = "--seed wants a number from 0 to 4294967295, got '" + v + "'";
                               return false;
                           }
                           g.seed = n;
                           return true;
                       }});
    options.push_back({"--level", "NAME[,NAME]", "play only these level templates (Levels/Prefabs/NAME), in order",
                       [&g](const std::string& v, CommandLineOptions&, std::string& error) {
                           // Starting from an empty list makes a repeated --level replace the
                           // earlier one instead of adding to it.
                           g.levels.clear();
                           // With "A,B" (size 3) the first pass takes A and sets start to 2; the
                           // second finds no comma, min turns npos into 3, B is taken and start
                           // becomes 4, which ends the loop. Because of the <=, an empty text or a
                           // trailing comma still puts an empty name before IsPlainName.
                           for (size_t start = 0; start <= v.size();) {
                               const size_t comma = std::min(v.find(',', start), v.size());
                               const std::string name = v.substr(start, comma - start);
                               if (!CommandLine::IsPlainName(name)) {
                                   error =
                                       "--level wants level template names (letters, digits, '_' or '-', split by "
                                       "','), got '" +
                                       v + "'";
                                   return false;
                               }
                               g.levels.push_back(name);
                               start = comma + 1;
                           }
                           return true;
                       }});
    options.push_back(Flag("--validate-levels",
                           "check every level list and template, let each template's bot play it once",
                           g.validateLevels));
    options.push_back(Path("--gallery", "DIR", "a PNG of every template at 1 s and when won, and DIR/index.html",
                           "--gallery wants a file or folder name", g.gallery));
    options.push_back(Path("--shots", "PREFIX",
                           "with --autoplay: PREFIX_start.png 1 s into the first level, PREFIX_won.png at its win",
                           "--shots wants a file or folder name", g.shots));
    options.push_back(Flag("--dev", "reload the current level when its template file changes (F5 too)", g.dev));
    options.push_back(Path("--icon", "FILE",
                           "draw the game's icon as a square PNG (size: --icon-size N, default 256) and exit",
                           "--icon wants a file name", g.icon));
    options.push_back({"--icon-size", "N", "the icon's size in pixels, 16 to 1024",
                       [&g](const std::string& v, CommandLineOptions&, std::string& error) {
                           int n = 0;
                           // The call passes only the lower bound, so the upper one is tested
                           // here: 1024 is accepted, 1025 refused.
                           if (!CommandLine::ParseInt(v, 16, n) || n > 1024) {
                               error = "--icon-size wants a size in pixels from 16 to 1024, got '" + v + "'";
                               return false;
                           }
                           g.iconSize = n;
                           return true;
                       }});
    return options;
}

bool GameOptions::Parse(const std::vector<std::string>& args, CommandLineOptions& engine, GameOptions& game,
                        std::string& error) {
    // Declared before the table, whose handlers write into it by reference. On failure the
    // half-filled value is dropped and `game` keeps what it had.
    GameOptions parsed;
    const std::vector<CommandLineOption> table = Table(parsed);
    if (!CommandLine::Parse(args, engine, error, table)) return false;
    game = std::move(parsed);
    return true;
}

bool GameOptions::Parse(int argc, const char* const* argv, CommandLineOptions& engine, GameOptions& game,
                        std::string& error) {
    std::vector<std::string> args;
    // Starts at 1 to leave out argv[0], the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, engine, game, error);
}

std::string GameOptions::Usage() {
    GameOptions unused;
    return CommandLine::Usage(Table(unused));
}

const GameOptions& GameOptions::Current() { return Stored(); }
void GameOptions::Set(GameOptions options) { Stored() = std::move(options); }

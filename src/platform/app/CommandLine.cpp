/*
 * Turns the argument list into a CommandLineOptions by looking each argument up in a table of
 * options and running that entry's apply function. The engine's table is built on demand from the
 * application's identity, and the caller may pass a second table, which both Parse and Usage
 * accept. Parsing fills a local value and stops at the first refusal, so a failed parse leaves the
 * caller's options as they were. Parse does not store its result: Set does that, and Current
 * returns the defaults until it is called.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/app/LogFile.h"

namespace engine {

namespace {

// One instance shared by Current and Set. Current returns a reference to it, so a later Set shows
// through references already held.
CommandLineOptions& Stored() {
    static CommandLineOptions options;
    return options;
}

template <typename T>
bool ParseInteger(const std::string& text, T minimum, T& out) {
    // from_chars takes no leading space or plus sign and reports overflow as an error. The end
    // check then refuses leftovers: "12x" parses 12 but stops one character short. out is written
    // only when all tests pass.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < minimum) return false;
    out = value;
    return true;
}

bool ParseSeconds(const std::string& text, bool allowZero, float& out) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", which isfinite refuses. Zero is left to the caller: a
    // run of 0 seconds is refused, a screenshot at 0 is accepted.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || (!allowZero && value == 0))
        return false;
    out = value;
    return true;
}

using Options = CommandLineOptions;

// The empty argument text is what marks a flag: Parse then takes no value from the list, and Usage
// prints the name alone. The field is a member pointer, so one lambda serves every bool option.
CommandLineOption Flag(std::string name, std::string help, bool Options::*field) {
    return {std::move(name), "", std::move(help), [field](const std::string&, Options& o, std::string&) {
                o.*field = true;
                return true;
            }};
}

// A file or folder option: any non-empty name.
CommandLineOption Path(std::string name, std::string argument, std::string help, std::string refusal,
                       std::filesystem::path Options::*field) {
    // The lambda owns its copy of the refusal text, because it runs long after this function has
    // returned.
    return {std::move(name), std::move(argument), std::move(help),
            [field, refusal = std::move(refusal)](const std::string& v, Options& o, std::string& error) {
                // An empty value has to be refused here, since an empty path elsewhere means the
                // option was not given, as in runsHeadless with replay.
                if (v.empty()) {
                    error = refusal;
                    return false;
                }
                o.*field = v;
                return true;
            }};
}

// The engine's own options, in --help's order. Text that names the
// application is filled in from its identity.
std::vector<CommandLineOption> EngineOptions() {
    // The identity is read on each call, so it must be set before Parse or Usage for the help text
    // to name the right folders and scene.
    const AppIdentity& id = Application::identity();
    std::vector<CommandLineOption> options;
    options.push_back(
        Flag("--headless", "run without a window (null renderer and audio, fixed 1/60 s clock)", &Options::headless));
    options.push_back(Flag("--window", "with an unattended run: watch it in a window", &Options::window));
    options.push_back({"--seconds", "S", "how long a headless run lasts when nothing else ends it (default 10)",
                       [](const std::string& v, Options& o, std::string& error) {
                           // Parsed into a local because the field is an optional: it stays unset
                           // unless a valid value arrives, which keeps "not given" apart from any
                           // number.
                           float s = 0;
                           if (!ParseSeconds(v, false, s)) {
                               error = "--seconds wants a positive number of seconds, got '" + v + "'";
                               return false;
                           }
                           o.seconds = s;
                           return true;
                       }});
    options.push_back(Path("--data-dir", "DIR",
                           std::string("where the save, the event log and ") + LogFile::FileName() +
                               " live\n(default: $XDG_DATA_HOME/" + id.identifier + ")",
                           "--data-dir wants a directory", &Options::dataDir));
    options.push_back(Path("--assets", "DIR",
                           "the packaged resources (default: ../share/" + id.executable +
                               " beside the binary,\nthen the source tree's assets/)",
                           "--assets wants a directory", &Options::assetsDir));
    options.push_back({"--log-level", "LEVEL",
                       "error, warning or info (debug): what the console and the log file show\n(default: the "
                       "settings asset's level)",
                       [](const std::string& v, Options& o, std::string& error) {
                           if (v == "error") {
                               o.logLevel = LogLevel::Error;
                           } else if (v == "warning") {
                               // The level is an optional too, so leaving the option out differs
                               // from asking for any of the three levels.
                               o.logLevel = LogLevel::Warning;
                           } else if (v == "info" || v == "debug") {
                               o.logLevel = LogLevel::Info;
                           } else {
                               error = "--log-level wants error, warning, info or debug, got '" + v + "'";
                               return false;
                           }
                           return true;
                       }});
    options.push_back(Path("--screenshot", "FILE", "write a PNG of the frame at --at seconds of game time and exit",
                           "--screenshot wants a file name", &Options::screenshot));
    options.push_back({"--at", "SECONDS", "when to take the screenshot (default 1)",
                       [](const std::string& v, Options& o, std::string& error) {
                           // Can write straight into the field, which has a default of 1 and is
                           // left alone when the text is refused.
                           if (!ParseSeconds(v, true, o.at)) {
                               error = "--at wants seconds of game time (0 or more), got '" + v + "'";
                               return false;
                           }
                           return true;
                       }});
    options.push_back({"--scene", "NAME", "open Scenes/NAME instead of Scenes/" + id.defaultScene,
                       [](const std::string& v, Options& o, std::string& error) {
                           // The name becomes part of a resource path, so slashes and dots are
                           // refused: "../x" fails on its first character.
                           if (!CommandLine::IsPlainName(v)) {
                               error = "--scene wants a scene name (letters, digits, '_' or '-'), got '" + v + "'";
                               return false;
                           }
                           o.scene = v;
                           return true;
                       }});
    options.push_back(Flag("--demo-render", "a demo of the renderer and the UI toolkit", &Options::demoRender));
    options.push_back(Path("--record", "FILE",
                           "write every input event with its frame (JSON lines; fixed 1/60 s clock)",
                           "--record wants a file or folder name", &Options::record));
    options.push_back(Path("--replay", "FILE", "play a recording back on the fixed clock (headless unless --window)",
                           "--replay wants a file or folder name", &Options::replay));
    options.push_back(Flag("--version", "print the version and exit", &Options::version));
    options.push_back(Flag("--help", "this text", &Options::help));
    return options;
}

// The result points into the caller's table, which must outlive its use. With duplicate names the
// first entry wins.
const CommandLineOption* Find(std::span<const CommandLineOption> options, const std::string& name) {
    for (const CommandLineOption& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

void AppendUsage(std::string& text, std::span<const CommandLineOption> options) {
    // Help text starts at this column, and later lines are indented to match.
    constexpr size_t kColumn = 24;
    for (const CommandLineOption& option : options) {
        std::string head = "  " + option.name + (option.argument.empty() ? "" : " " + option.argument);
        // "  --at SECONDS" is 14 characters and is padded to 24. A head of 30 grows to 31 instead,
        // so at least one space always separates it from the help.
        head.resize(std::max(head.size() + 1, kColumn), ' ');
        text += head;
        // The test is "up to and including" the size so that an empty help text still runs once
        // and ends the line. For "a\nb" start goes 0, 2, 4 and the loop stops, as 4 is past the
        // size of 3.
        for (size_t start = 0; start <= option.help.size();) {
            const size_t end = std::min(option.help.find('\n', start), option.help.size());
            if (start > 0) text += std::string(kColumn, ' ');
            text += option.help.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
}

}  // namespace

std::string CommandLineOptions::sceneName() const {
    return scene.empty() ? Application::identity().defaultScene : scene;
}

// Compares character ranges directly instead of using isalnum, so the locale has no say and
// non-ASCII letters are refused.
bool CommandLine::IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool CommandLine::ParseInt(const std::string& text, int minimum, int& out) {
    return ParseInteger<int>(text, minimum, out);
}
// A minus sign is already refused by from_chars for an unsigned type, so the minimum of 0 excludes
// nothing more.
bool CommandLine::ParseUint32(const std::string& text, uint32_t& out) { return ParseInteger<uint32_t>(text, 0, out); }

bool CommandLine::Parse(const std::vector<std::string>& args, CommandLineOptions& out, std::string& error,
                        std::span<const CommandLineOption> appOptions) {
    // Kept in a local for the whole loop, because option points into it.
    const std::vector<CommandLineOption> engineOptions = EngineOptions();
    CommandLineOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The engine's table is searched first, so an application option with the same name is
        // never reached. -h is only an alias here and does not appear in the help.
        const CommandLineOption* option = Find(engineOptions, arg == "-h" ? "--help" : arg);
        if (!option) option = Find(appOptions, arg);
        if (!option) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        // Every option but the flags takes the next argument as its value.
        std::string value;
        if (!option->argument.empty()) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // Steps past the value so the loop does not read it as an option. It is taken whatever
            // it looks like, even with leading dashes.
            value = args[++i];
        }
        // Options apply in order, so a repeated one overwrites the earlier value: --at 1 --at 2
        // leaves 2.
        if (!option->apply(value, o, error)) return false;
    }
    out = std::move(o);
    return true;
}

bool CommandLine::Parse(int argc, const char* const* argv, CommandLineOptions& out, std::string& error,
                        std::span<const CommandLineOption> appOptions) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, out, error, appOptions);
}

const CommandLineOptions& CommandLine::Current() { return Stored(); }
void CommandLine::Set(CommandLineOptions options) { Stored() = std::move(options); }

std::string CommandLine::Usage(std::span<const CommandLineOption> appOptions) {
    std::string text = "usage: " + Application::identity().executable + " [options]\n";
    AppendUsage(text, appOptions);
    // The temporary table lives until the end of this statement, long enough for the span made
    // from it.
    AppendUsage(text, EngineOptions());
    text += "In the window: F11 toggles full screen, Esc quits.\n";
    return text;
}

}  // namespace engine

#include "platform/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

CommandLineOptions& Stored() {
    static CommandLineOptions options;
    return options;
}

template <typename T>
bool ParseInteger(const std::string& text, T minimum, T& out) {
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
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || (!allowZero && value == 0))
        return false;
    out = value;
    return true;
}

// The scene name becomes part of a resource path: a plain name only.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, CommandLineOptions& out, std::string& error) {
    CommandLineOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every option but the flags takes the next argument as its value.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--record" || arg == "--replay" || arg == "--shots" || arg == "--gallery") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = arg + " wants a file or folder name";
                return false;
            }
            (arg == "--record" ? o.record : arg == "--replay" ? o.replay : arg == "--shots" ? o.shots : o.gallery) = v;
        } else if (arg == "--level") {
            if (!value(v)) return false;
            o.levels.clear();
            for (size_t start = 0; start <= v.size();) {
                const size_t comma = std::min(v.find(',', start), v.size());
                const std::string name = v.substr(start, comma - start);
                if (!IsPlainName(name)) {
                    error = "--level wants level template names (letters, digits, '_' or '-', split by ','), got '" +
                            v + "'";
                    return false;
                }
                o.levels.push_back(name);
                start = comma + 1;
            }
        } else if (arg == "--validate-levels") {
            o.validateLevels = true;
        } else if (arg == "--dev") {
            o.dev = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--icon") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--icon wants a file name";
                return false;
            }
            o.icon = v;
        } else if (arg == "--icon-size") {
            int n = 0;
            if (!value(v)) return false;
            if (!ParseInteger<int>(v, 16, n) || n > 1024) {
                error = "--icon-size wants a size in pixels from 16 to 1024, got '" + v + "'";
                return false;
            }
            o.iconSize = n;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--demo-render") {
            o.demoRender = true;
        } else if (arg == "--autoplay") {
            int n = 0;
            if (!value(v)) return false;
            if (!ParseInteger(v, 1, n)) {
                error = "--autoplay wants a number of levels (1 or more), got '" + v + "'";
                return false;
            }
            o.autoplay = n;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir wants a directory";
                return false;
            }
            o.dataDir = v;
        } else if (arg == "--assets") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--assets wants a directory";
                return false;
            }
            o.assetsDir = v;
        } else if (arg == "--variant") {
            int n = 0;
            if (!value(v)) return false;
            if (!ParseInteger(v, 0, n)) {
                error = "--variant wants a variant number (0 or more), got '" + v + "'";
                return false;
            }
            o.variant = n;
        } else if (arg == "--seed") {
            uint32_t n = 0;
            if (!value(v)) return false;
            if (!ParseInteger<uint32_t>(v, 0, n)) {
                error = "--seed wants a number from 0 to 4294967295, got '" + v + "'";
                return false;
            }
            o.seed = n;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--screenshot wants a file name";
                return false;
            }
            o.screenshot = v;
        } else if (arg == "--at") {
            if (!value(v)) return false;
            if (!ParseSeconds(v, true, o.at)) {
                error = "--at wants seconds of game time (0 or more), got '" + v + "'";
                return false;
            }
        } else if (arg == "--seconds") {
            float s = 0;
            if (!value(v)) return false;
            if (!ParseSeconds(v, false, s)) {
                error = "--seconds wants a positive number of seconds, got '" + v + "'";
                return false;
            }
            o.seconds = s;
        } else if (arg == "--log-level") {
            if (!value(v)) return false;
            if (v == "error") {
                o.logLevel = LogLevel::Error;
            } else if (v == "warning") {
                o.logLevel = LogLevel::Warning;
            } else if (v == "info" || v == "debug") {
                o.logLevel = LogLevel::Info;
            } else {
                error = "--log-level wants error, warning, info or debug, got '" + v + "'";
                return false;
            }
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            if (!IsPlainName(v)) {
                error = "--scene wants a scene name (letters, digits, '_' or '-'), got '" + v + "'";
                return false;
            }
            o.scene = v;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    out = std::move(o);
    return true;
}

bool CommandLine::Parse(int argc, const char* const* argv, CommandLineOptions& out, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, out, error);
}

const CommandLineOptions& CommandLine::Current() { return Stored(); }
void CommandLine::Set(CommandLineOptions options) { Stored() = std::move(options); }

const char* CommandLine::Usage() {
    return "usage: littlechores [options]\n"
           "  --headless            run without a window (null renderer and audio, fixed 1/60 s clock)\n"
           "  --autoplay N          let the bots play N levels, one line per level (headless unless --window)\n"
           "  --window              with --autoplay: watch the bots in a window\n"
           "  --seconds S           how long a headless run lasts without --autoplay (default 10)\n"
           "  --data-dir DIR        where the save, the event log and littlechores.log live\n"
           "                        (default: $XDG_DATA_HOME/com.tavrin.littlechores)\n"
           "  --assets DIR          the packaged resources (default: ../share/littlechores beside the binary,\n"
           "                        then the source tree's assets/)\n"
           "  --variant N           force the difficulty variant (level list levels_variant_N)\n"
           "  --seed N              seed the random numbers (reproducible runs)\n"
           "  --log-level LEVEL     error, warning or info (debug): what the console and the log file show\n"
           "                        (default: the settings asset's level)\n"
           "  --screenshot FILE     write a PNG of the frame at --at seconds of game time and exit\n"
           "  --at SECONDS          when to take the screenshot (default 1)\n"
           "  --scene NAME          open Scenes/NAME instead of the game (TestAds, TestRemoteConfig)\n"
           "  --demo-render         a demo of the renderer and the UI toolkit\n"
           "  --level NAME[,NAME]   play only these level templates (Levels/Prefabs/NAME), in order\n"
           "  --validate-levels     check every level list and template, let each template's bot play it once\n"
           "  --gallery DIR         a PNG of every template at 1 s and when won, and DIR/index.html\n"
           "  --shots PREFIX        with --autoplay: PREFIX_start.png 1 s into the first level, PREFIX_won.png at its "
           "win\n"
           "  --dev                 reload the current level when its template file changes (F5 too)\n"
           "  --record FILE         write every input event with its frame (JSON lines; fixed 1/60 s clock)\n"
           "  --replay FILE         play a recording back on the fixed clock (headless unless --window)\n"
           "  --icon FILE           draw the game's icon as a square PNG (size: --icon-size N, default 256) and exit\n"
           "  --version             print the version and exit\n"
           "  --help                this text\n"
           "In the window: F11 toggles full screen, Esc quits.\n";
}

}  // namespace engine

#pragma once
// The services' log: a level, a tag and one line format for the whole game.
#include <string>
#include <string_view>

enum class VexaLogLevel { ERROR = 0, WARNING = 1, DEBUG = 2 };

class VexaLog {
public:
    static void SetLogLevel(VexaLogLevel level) { _logLevel = level; }
    static VexaLogLevel GetLogLevel() { return _logLevel; }

    // Debug lines write at DEBUG only, warnings at WARNING and DEBUG, errors
    // always. The level comes from the settings asset, or --log-level.
    static void Log(std::string_view tag, std::string_view message);
    static void LogW(std::string_view tag, std::string_view message);
    static void LogE(std::string_view tag, std::string_view message);

    // "{0} - {1}/{2}: {3}": local date and time, "Tavrin", tag, message.
    static std::string Format(std::string_view tag, std::string_view message);
    // The same line written over `out`, whose capacity is kept.
    static void FormatInto(std::string& out, std::string_view tag, std::string_view message);

private:
    static VexaLogLevel _logLevel;
};

#pragma once
// The services' log: a level, a tag and one line format for the whole game.
#include <string>

enum class VexaLogLevel { ERROR = 0, WARNING = 1, DEBUG = 2 };

class VexaLog {
public:
    static void SetLogLevel(VexaLogLevel level) { _logLevel = level; }
    static VexaLogLevel GetLogLevel() { return _logLevel; }

    // Debug lines write at DEBUG only, warnings at WARNING and DEBUG, errors
    // always. The level comes from the settings asset, or --log-level.
    static void Log(const std::string& tag, const std::string& message);
    static void LogW(const std::string& tag, const std::string& message);
    static void LogE(const std::string& tag, const std::string& message);

    // "{0} - {1}/{2}: {3}": local date and time, "Tavrin", tag, message.
    static std::string Format(const std::string& tag, const std::string& message);

private:
    static VexaLogLevel _logLevel;
};

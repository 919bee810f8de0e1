#include "services/core/VexaLog.h"

#include <ctime>

#include "platform/core/Log.h"

VexaLogLevel VexaLog::_logLevel = VexaLogLevel::DEBUG;

std::string VexaLog::Format(const std::string& tag, const std::string& message) {
    // The general date/time form: "12/23/2026 3:40:37 PM".
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return std::string(stamp) + " - Tavrin/" + tag + ": " + message;
}

void VexaLog::Log(const std::string& tag, const std::string& message) {
    if (_logLevel != VexaLogLevel::DEBUG) return;
    engine::Log::Info(Format(tag, message));
}

void VexaLog::LogW(const std::string& tag, const std::string& message) {
    if (_logLevel == VexaLogLevel::ERROR) return;
    engine::Log::Warning(Format(tag, message));
}

void VexaLog::LogE(const std::string& tag, const std::string& message) { engine::Log::Error(Format(tag, message)); }

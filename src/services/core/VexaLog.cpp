#include "services/core/VexaLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"

VexaLogLevel VexaLog::_logLevel = VexaLogLevel::DEBUG;

namespace {
// Each thread formats its lines in one buffer that keeps its size, so a line
// costs no heap block once the longest has been seen. A sink that logs while
// the buffer's line is being written gets a line of its own.
thread_local std::string lineBuffer;
thread_local bool lineBufferInUse = false;

void Write(engine::LogLevel level, std::string_view tag, std::string_view message) {
    if (lineBufferInUse) {
        engine::Log::Write(level, VexaLog::Format(tag, message));
        return;
    }
    lineBufferInUse = true;
    struct Release {
        ~Release() { lineBufferInUse = false; }
    } release;
    VexaLog::FormatInto(lineBuffer, tag, message);
    engine::Log::Write(level, lineBuffer);
}
}  // namespace

void VexaLog::FormatInto(std::string& out, std::string_view tag, std::string_view message) {
    // The general date/time form: "12/23/2026 3:40:37 PM".
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char stamp[48];
    const int length =
        std::snprintf(stamp, sizeof stamp, "%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                      local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    out.assign(stamp, static_cast<size_t>(std::max(length, 0)));
    out += " - Tavrin/";
    out += tag;
    out += ": ";
    out += message;
}

std::string VexaLog::Format(std::string_view tag, std::string_view message) {
    std::string line;
    FormatInto(line, tag, message);
    return line;
}

void VexaLog::Log(std::string_view tag, std::string_view message) {
    if (_logLevel != VexaLogLevel::DEBUG) return;
    Write(engine::LogLevel::Info, tag, message);
}

void VexaLog::LogW(std::string_view tag, std::string_view message) {
    if (_logLevel == VexaLogLevel::ERROR) return;
    Write(engine::LogLevel::Warning, tag, message);
}

void VexaLog::LogE(std::string_view tag, std::string_view message) { Write(engine::LogLevel::Error, tag, message); }

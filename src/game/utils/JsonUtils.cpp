/*
 * Reads JSON without throwing on malformed text and converts date-times to and from fixed-width
 * UTC text. Parse logs bad input through ReportError and strips nulls from what it accepts, so the
 * typed readers built on it see a null member as an absent one.
 */
#include "game/utils/JsonUtils.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"

std::optional<nlohmann::json> JsonUtils::Parse(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        ReportError(text, "not well-formed JSON");
        return std::nullopt;
    }
    RemoveNulls(j);
    return j;
}

void JsonUtils::RemoveNulls(nlohmann::json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (it->is_null()) {
                // erase returns the next element, so only the other branch advances the iterator.
                it = j.erase(it);
            } else {
                RemoveNulls(*it);
                ++it;
            }
        }
    } else if (j.is_array()) {
        // Nulls directly inside an array stay, so the other items keep their positions; only
        // objects within it are cleaned.
        for (auto& item : j) RemoveNulls(item);
    }
}

void JsonUtils::ReportError(std::string_view text, const char* what) {
    // Only the start of the text: stored blobs can be long.
    constexpr size_t kShown = 80;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    engine::Log::Error(std::string("JsonUtils: cannot read '") + shown + "': " + what);
}

std::string JsonUtils::FormatDateTime(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

std::optional<std::chrono::system_clock::time_point> JsonUtils::ParseDateTime(std::string_view text) {
    if (text.size() != 19) return std::nullopt;
    const std::string s(text);
    int y, mo, d, h, mi, se;
    char tail;
    // The final %c catches leftover text: a seventh conversion means something followed the
    // seconds, so exactly 6 is required.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return std::nullopt;
    // sscanf also accepts shorter numbers and extra spaces, so the separators must stand at their
    // fixed positions too.
    if (s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                           std::chrono::day(static_cast<unsigned>(d))};
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(se);
}

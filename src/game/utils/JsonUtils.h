#pragma once
// The one JSON setting used for every stored or loaded JSON text: compact
// (no indentation, "[3,0]"), nulls left out when writing and skipped when
// reading, date-times as "yyyy-MM-dd HH:mm:ss" (UTC). Bad input is logged and
// comes back as an empty optional, never as an exception.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class JsonUtils {
public:
    template <typename T>
    static std::string SerializeObject(const T& value) {
        nlohmann::json j = value;
        RemoveNulls(j);
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    template <typename T>
    static std::optional<T> DeserializeObject(std::string_view text) {
        auto j = Parse(text);
        if (!j) return std::nullopt;
        try {
            return j->template get<T>();
        } catch (const std::exception& ex) {
            ReportError(text, ex.what());
            return std::nullopt;
        }
    }
    // The same, into `out`; false (out untouched) on bad input.
    template <typename T>
    static bool DeserializeObject(std::string_view text, T& out) {
        auto value = DeserializeObject<T>(text);
        if (!value) return false;
        out = std::move(*value);
        return true;
    }

    // Parsed with nulls taken out of objects; nullopt (logged) when ill-formed.
    static std::optional<nlohmann::json> Parse(std::string_view text);
    static void RemoveNulls(nlohmann::json& j);

    static std::string FormatDateTime(std::chrono::system_clock::time_point at);
    static std::optional<std::chrono::system_clock::time_point> ParseDateTime(std::string_view text);

private:
    static void ReportError(std::string_view text, const char* what);
};

// Date-times in the game's stored format.
namespace nlohmann {
template <>
struct adl_serializer<std::chrono::system_clock::time_point> {
    static void to_json(json& j, const std::chrono::system_clock::time_point& at) { j = JsonUtils::FormatDateTime(at); }
    static void from_json(const json& j, std::chrono::system_clock::time_point& at) {
        const auto parsed = JsonUtils::ParseDateTime(j.get<std::string>());
        if (!parsed) throw std::invalid_argument("not a \"yyyy-MM-dd HH:mm:ss\" date-time: " + j.get<std::string>());
        at = *parsed;
    }
};
}  // namespace nlohmann

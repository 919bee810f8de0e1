/*
 * Turns a JSON document into text values and layers them over defaults. ParseRemoteConfig yields a
 * map that a caller can hand to SetFetched; the values stay invisible to reads until Activate
 * makes them active. Reads go through Find, which prefers an active value to a default, and
 * GetLong parses the text on each call.
 */
#include "platform/sdk/remoteconfig/RemoteConfigValues.h"

#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

RemoteConfigDocument ParseRemoteConfig(std::string_view json) {
    RemoteConfigDocument doc;
    const auto parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_discarded()) {
        doc.error = "not valid JSON";
        return doc;
    }
    if (!parsed.is_object()) {
        doc.error = std::string("expected a JSON object of keys, got ") + parsed.type_name();
        return doc;
    }
    for (const auto& [key, value] : parsed.items()) {
        if (value.is_string()) {
            doc.values[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            doc.values[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            // Numbers keep their JSON spelling: 5 becomes "5", but 5.0 becomes "5.0", which
            // ParseInt64 later refuses.
            doc.values[key] = value.dump();
        } else {
            doc.skipped.push_back(key + ": " + value.type_name() + " is not a number, string or boolean");
        }
    }
    doc.ok = true;
    return doc;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first unusable character, so "12a" fails on ptr != end; overflow and
    // a leading space or plus set ec.
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::string ToText(const RemoteValue& value) {
    struct Visitor {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return nlohmann::json(v).dump(); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

void RemoteConfigValues::SetDefaults(const RemoteDefaults& defaults) {
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = ToText(value);
}

// Replaces the whole active map, so a key missing from the new document falls back to its default.
// A second call without a new SetFetched returns false.
bool RemoteConfigValues::Activate() {
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
}

const std::string* RemoteConfigValues::Find(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return &it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
    return nullptr;
}

// An active value that is not an integer gives nullopt; the default is not tried instead.
std::optional<std::int64_t> RemoteConfigValues::GetLong(const std::string& key) const {
    const std::string* text = Find(key);
    return text ? ParseInt64(*text) : std::nullopt;
}

std::optional<std::string> RemoteConfigValues::GetString(const std::string& key) const {
    const std::string* text = Find(key);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::vector<std::string> RemoteConfigValues::Keys() const {
    std::set<std::string> keys;
    for (const auto& [k, v] : defaults_) keys.insert(k);
    for (const auto& [k, v] : active_) keys.insert(k);
    return {keys.begin(), keys.end()};
}

}  // namespace engine

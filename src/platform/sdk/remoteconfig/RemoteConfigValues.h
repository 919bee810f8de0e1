#pragma once
// Defaults, fetched and active values of the remote configuration, kept as
// text the way the service delivers them; typed reads parse on access.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

namespace engine {

struct RemoteConfigDocument {
    bool ok = false;
    std::map<std::string, std::string> values;
    std::string error;                 // why the whole document was refused
    std::vector<std::string> skipped;  // "key: reason" for values of an unusable type
};

// A flat JSON object of numbers, strings and booleans. Other value types
// (objects, arrays, null) are skipped and reported; anything that is not a
// JSON object is refused.
RemoteConfigDocument ParseRemoteConfig(std::string_view json);

// Strict: the whole text must be a decimal 64-bit integer.
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::string ToText(const RemoteValue& value);

class RemoteConfigValues {
public:
    void SetDefaults(const RemoteDefaults& defaults);
    void SetFetched(std::map<std::string, std::string> values) { fetched_ = std::move(values); }
    bool Activate();

    std::optional<std::int64_t> GetLong(const std::string& key) const;
    std::optional<std::string> GetString(const std::string& key) const;
    std::vector<std::string> Keys() const;

private:
    const std::string* Find(const std::string& key) const;

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
};

}  // namespace engine

/*
 * Turns the settings JSON into a VexaGameConfig that begins with its defaults and is overwritten
 * field by field. The Read helpers share one pattern: an absent or null key returns quietly, an
 * unsuitable value is reported through Bad, and otherwise the out parameter is replaced. One
 * faulty field therefore does not cost the others. FromJson also takes JSON parsed elsewhere, as
 * VexaBehaviour does, while LoadFile reads and parses a file first. Two page addresses go to
 * static members instead of the returned object.
 */
#include "services/core/VexaGameConfig.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"

namespace {

constexpr const char* kTag = "VexaGameConfig";

using nlohmann::json;

void Bad(const std::string& source, const std::string& field, const char* expected) {
    VexaLog::LogE(kTag, source + ": field '" + field + "' must be " + expected + "; keeping the default");
}

// The prefix only serves the error line: a bad key inside the nested object is reported as
// "Mediation.IOSAppKey", while the lookup still uses the bare key.
void ReadString(const json& j, const char* key, std::string& out, const std::string& source,
                const std::string& prefix = "") {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) return Bad(source, prefix + key, "a string");
    out = it->get<std::string>();
}

void ReadInt(const json& j, const char* key, int& out, const std::string& source) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // The range is checked on the 64-bit value, before narrowing. For example, 3000000000 is a
    // valid JSON integer but does not fit an int, so it is reported and the default stays.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
        return Bad(source, key, "a 32-bit integer");
    out = it->get<int>();
}

void ReadBool(const json& j, const char* key, bool& out, const std::string& source) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_boolean()) return Bad(source, key, "true or false");
    out = it->get<bool>();
}

// Names must match exactly, so "Debug" falls through to the error at the end, as does the number
// 3. The cast for 0 to 2 relies on the numbering of VexaLogLevel, so reordering that enum would
// change what existing files mean.
void ReadLogLevel(const json& j, const char* key, VexaLogLevel& out, const std::string& source) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_string()) {
        const auto text = it->get<std::string>();
        if (text == "ERROR") return void(out = VexaLogLevel::ERROR);
        if (text == "WARNING") return void(out = VexaLogLevel::WARNING);
        if (text == "DEBUG") return void(out = VexaLogLevel::DEBUG);
    } else if (it->is_number_integer()) {
        const auto value = it->get<int64_t>();
        if (value >= 0 && value <= 2) return void(out = static_cast<VexaLogLevel>(value));
    }
    Bad(source, key, "ERROR, WARNING or DEBUG (or 0 to 2)");
}

void ReadPositiveSeconds(const json& j, const char* key, float& out, const std::string& source) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Anything that is not a number becomes 0, which the range test below rejects, so one message
    // covers both cases. 3600 is accepted and 0 is not.
    const double value = it->is_number() ? it->get<double>() : 0.0;
    if (!(value > 0 && value <= 3600)) return Bad(source, key, "a number of seconds above 0 and up to 3600");
    out = static_cast<float>(value);
}

void ReadPageUrl(const json& j, const char* key, std::string& out, const std::string& source) {
    // Reads into a local so that a refused address never reaches out. An empty string also leaves
    // out alone, which means a file cannot blank a default address. A value of the wrong type is
    // logged once, by ReadString.
    std::string url;
    ReadString(j, key, url, source);
    if (url.empty()) return;
    if (!engine::Application::IsSafeUrl(url)) return Bad(source, key, "an http or https address");
    out = url;
}

}  // namespace

VexaGameConfig VexaGameConfig::FromJson(const json& j, const std::string& source) {
    VexaGameConfig config;
    if (!j.is_object()) {
        VexaLog::LogE(kTag, source + ": the settings must be a JSON object; using the defaults");
        return config;
    }
    // An absent or null section keeps its defaults without a message. Inside the object each key
    // is still checked separately, so one bad key does not discard the other.
    if (auto it = j.find("Mediation"); it != j.end() && !it->is_null()) {
        if (it->is_object()) {
            ReadString(*it, "IOSAppKey", config.Mediation.IOSAppKey, source, "Mediation.");
            ReadString(*it, "AndroidAppKey", config.Mediation.AndroidAppKey, source, "Mediation.");
        } else {
            Bad(source, "Mediation", "an object");
        }
    }
    if (auto it = j.find("LocalAdNetwork"); it != j.end() && !it->is_null()) {
        std::vector<std::string> errors;
        config.LocalAdNetwork = engine::LocalAdNetworkSettings::FromJson(*it, &errors);
        for (const auto& error : errors) VexaLog::LogE(kTag, source + ": " + error + "; keeping the default");
    }
    ReadString(j, "ItuneAppId", config.ItuneAppId, source);
    ReadInt(j, "AppRaterDelayAfterLaunchInSeconds", config.AppRaterDelayAfterLaunchInSeconds, source);
    ReadInt(j, "AppRaterPostponeCooldownInSeconds", config.AppRaterPostponeCooldownInSeconds, source);
    ReadInt(j, "AppRaterMinimumNumberOfGamesPlayed", config.AppRaterMinimumNumberOfGamesPlayed, source);
    ReadInt(j, "MaxGamesBetweenInterstitialAds", config.MaxGamesBetweenInterstitialAds, source);
    ReadPositiveSeconds(j, "AdShowSafetyTimeoutSeconds", config.AdShowSafetyTimeoutSeconds, source);
    ReadString(j, "AnalyticsIOSGameKey", config.AnalyticsIOSGameKey, source);
    ReadString(j, "AnalyticsIOSSecretKey", config.AnalyticsIOSSecretKey, source);
    ReadString(j, "AnalyticsAndroidGameKey", config.AnalyticsAndroidGameKey, source);
    ReadString(j, "AnalyticsAndroidSecretKey", config.AnalyticsAndroidSecretKey, source);
    ReadBool(j, "EnableCrossPromo", config.EnableCrossPromo, source);
    ReadLogLevel(j, "VexaLogLevelInEditor", config.VexaLogLevelInEditor, source);
    ReadPageUrl(j, "RemoteConfigUrl", config.RemoteConfigUrl, source);
    ReadPageUrl(j, "AnalyticsCollectorUrl", config.AnalyticsCollectorUrl, source);
    ReadPositiveSeconds(j, "AnalyticsCollectorIntervalSeconds", config.AnalyticsCollectorIntervalSeconds, source);
    // These two write static members, not config. Reading another file changes them for the whole
    // process, and a key missing there keeps the address from the earlier read.
    ReadPageUrl(j, "PhotoPageURL", PhotoPageURL, source);
    ReadPageUrl(j, "SocialPageURL", SocialPageURL, source);
    return config;
}

VexaGameConfig VexaGameConfig::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        VexaLog::LogE(kTag, "Settings asset " + file.string() + " is missing; using the defaults");
        return {};
    }
    // An empty or malformed file gives a discarded value instead of an exception. Valid JSON that
    // is not an object passes this test and is turned away in FromJson.
    const json parsed = json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        VexaLog::LogE(kTag, "Settings asset " + file.string() + " is not valid JSON; using the defaults");
        return {};
    }
    return FromJson(parsed, file.string());
}

/*
 * Reads the cross-promotion settings from the game's JSON asset once and keeps them for the whole
 * process. Current loads on first use through LoadFile and FromJson, while Set and Reset replace
 * or drop the kept copy. Bad input never stops the load: a field that can't be used keeps its
 * default, and a doubtful value is only logged.
 */
#include "services/crosspromo/CrossPromoSettings.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "services/core/VexaGameConfig.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CrossPromoInfo.h"

namespace {

std::optional<CrossPromoSettings>& Loaded() {
    // Empty means not loaded yet, which differs from loaded with nothing but defaults.
    static std::optional<CrossPromoSettings> settings;
    return settings;
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out, const std::string& source) {
    const auto it = j.find(key);
    // A missing or null field keeps the default silently; only a wrong type is logged. An empty
    // string is accepted and replaces the default.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) {
        VexaLog::LogE(CROSS_PROMO_TAG, source + ": field '" + key + "' must be a string; keeping the default");
        return;
    }
    out = it->get<std::string>();
}

bool IsServiceToken(const std::string& token) {
    return token.size() == 40 && std::all_of(token.begin(), token.end(),
                                             [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// Trailing slashes are stripped because RequestUrl appends "/?bundleId=" itself: a base ending in
// "/api//" becomes "/api" and the request gets a single slash.
CrossPromoSettings CrossPromoSettings::FromJson(const nlohmann::json& j, const std::string& source) {
    CrossPromoSettings settings;
    if (!j.is_object()) return settings;
    ReadString(j, BaseUrlKey, settings.baseUrl, source);
    ReadString(j, TokenKey, settings.token, source);
    ReadString(j, StoreHostKey, settings.storeHost, source);
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    while (!settings.storeHost.empty() && settings.storeHost.back() == '/') settings.storeHost.pop_back();
    // Say what is wrong with the token, never what it is.
    if (!IsServiceToken(settings.token))
        VexaLog::LogW(CROSS_PROMO_TAG, source + ": '" + TokenKey + "' is not 40 lower-case hexadecimal digits (" +
                                           std::to_string(settings.token.size()) + " characters)");
    // The address is kept even when this check fails; the warning is the only effect.
    if (!engine::Application::IsSafeUrl(settings.baseUrl))
        VexaLog::LogW(CROSS_PROMO_TAG, source + ": '" + BaseUrlKey + "' is not an http(s) address");
    if (!engine::Application::IsSafeUrl(settings.storeHost))
        VexaLog::LogW(CROSS_PROMO_TAG, source + ": '" + StoreHostKey + "' is not an http(s) address");
    return settings;
}

CrossPromoSettings CrossPromoSettings::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    // With exceptions off, malformed JSON comes back as a discarded value, tested below.
    const auto parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    // The services root reports an unreadable asset already.
    if (parsed.is_discarded()) return {};
    return FromJson(parsed, file.string());
}

const CrossPromoSettings& CrossPromoSettings::Current() {
    // Defaults from a missing or malformed file are kept too, so the disk is not tried again until
    // Reset.
    if (!Loaded())
        Loaded() = LoadFile(engine::Application::assetsPath() / (std::string(VexaGameConfig::AssetName) + ".json"));
    return *Loaded();
}

void CrossPromoSettings::Set(CrossPromoSettings settings) { Loaded() = std::move(settings); }

// References handed out by Current end here; the next Current call reads the file again.
void CrossPromoSettings::Reset() { Loaded().reset(); }

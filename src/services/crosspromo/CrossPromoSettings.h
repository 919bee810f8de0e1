#pragma once
// The cross promotion's own keys of the "VexaSettings" asset: where the
// service is, the token it wants, and the store whose product page a tap
// opens. The token is sent as a header only; no log line ever carries it.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct CrossPromoSettings {
    std::string baseUrl = "http://127.0.0.1:8088/api";
    std::string token;
    std::string storeHost = "https://play.google.com";

    static constexpr const char* BaseUrlKey = "CrossPromoBaseUrl";
    static constexpr const char* TokenKey = "CrossPromoToken";
    static constexpr const char* StoreHostKey = "CrossPromoStoreHost";

    // Keys missing from `json` keep the defaults; wrong types are logged.
    static CrossPromoSettings FromJson(const nlohmann::json& json, const std::string& source);
    // Application::assetsPath()/VexaSettings.json; the defaults when unreadable.
    static CrossPromoSettings LoadFile(const std::filesystem::path& file);

    // Loaded from the packaged asset on first use, unless a test set them.
    static const CrossPromoSettings& Current();
    static void Set(CrossPromoSettings settings);
    static void Reset();  // the next Current() reads the asset again
};

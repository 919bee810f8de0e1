#pragma once
// The services' settings asset "VexaSettings" and the game-economy constants.
// Loaded once by the services root; fields missing from the file keep the
// defaults below, fields of the wrong type are logged and ignored.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/sdk/ads/LocalAdNetwork.h"
#include "services/core/VexaLog.h"

struct MediationConfig {
    std::string IOSAppKey;
    std::string AndroidAppKey;
};

class VexaGameConfig {
public:
    MediationConfig Mediation;
    // Our addition beside Mediation: how the built-in test ad network behaves.
    engine::LocalAdNetworkSettings LocalAdNetwork;
    std::string ItuneAppId;
    int AppRaterDelayAfterLaunchInSeconds = 60;
    int AppRaterPostponeCooldownInSeconds = 86400;
    int AppRaterMinimumNumberOfGamesPlayed = 10;
    int MaxGamesBetweenInterstitialAds = 3;
    // Real seconds a displayed ad may stay up before its caller moves on.
    float AdShowSafetyTimeoutSeconds = 120.0f;
    std::string AnalyticsIOSGameKey;
    std::string AnalyticsIOSSecretKey;
    std::string AnalyticsAndroidGameKey;
    std::string AnalyticsAndroidSecretKey;
    bool EnableCrossPromo = true;
    VexaLogLevel VexaLogLevelInEditor = VexaLogLevel::DEBUG;
    // Where the A/B values are fetched from at start-up (http or https);
    // empty: no server, remote_config.json in the data directory if present.
    std::string RemoteConfigUrl;
    // Where the analytics events are sent in batches (http or https); empty:
    // they stay in events.jsonl only. Looked at again this many seconds after
    // the queue was emptied.
    std::string AnalyticsCollectorUrl;
    float AnalyticsCollectorIntervalSeconds = 30.0f;

    static constexpr int ShopUnlockItemPrice = 300;
    static constexpr int RewardedVideoRewardsAmount = 2000;
    static constexpr int RewardsPerLevel = 200;
    // The publisher's pages, opened from the pause popup. Process-wide: the
    // asset's "PhotoPageURL" and "SocialPageURL" replace them when it is read
    // (http and https addresses only).
    static inline std::string PhotoPageURL = "https://www.picturegram.app/tavringames";
    static inline std::string SocialPageURL = "https://www.friendbook.social/tavringames";

    static constexpr const char* AssetName = "VexaSettings";

    // `source` names the file in error lines.
    static VexaGameConfig FromJson(const nlohmann::json& json, const std::string& source);
    // Reads a JSON file; a missing or unreadable file gives the defaults with an error line.
    static VexaGameConfig LoadFile(const std::filesystem::path& file);
};

#include "services/abtest/VexaABTest.h"

#include "platform/app/Application.h"
#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "VexaABTest";

engine::RemoteConfigSdk& RemoteConfig() { return engine::RemoteConfigSdk::Instance(); }

std::int64_t ReadLong(const char* key, std::int64_t fallback) { return RemoteConfig().GetLong(key).value_or(fallback); }
}  // namespace

std::int64_t VexaABTest::Difficulty() { return ReadLong(DifficultyKey, DefaultDifficulty); }
std::int64_t VexaABTest::LevelsPlayedToShowUnlock() {
    return ReadLong(LevelsPlayedToShowUnlockKey, DefaultLevelsPlayedToShowUnlock);
}
std::int64_t VexaABTest::LevelsPlayedToShowOffer() {
    return ReadLong(LevelsPlayedToShowOfferKey, DefaultLevelsPlayedToShowOffer);
}

bool VexaABTest::SetRemoteConfigUrl(const std::string& url) {
    if (!url.empty() && !engine::Application::IsSafeUrl(url)) {
        VexaLog::LogE(kTag, "Remote config address refused, only http and https are allowed");
        return false;
    }
    engine::LocalRemoteConfig::SetSourceUrl(url);
    return true;
}

void VexaABTest::ApplyPacingText(const std::string& text) {
    if (!onPacingText) {
        VexaLog::LogW(kTag, "No receiver for the interstitial pacing text, not applied: " + text);
        return;
    }
    onPacingText(text);
}

void VexaABTest::InitABTest() {
    if (started_) {
        VexaLog::LogW(kTag, "A/B test already initialising, ignored");
        return;
    }
    started_ = true;
    VexaLog::Log(kTag, "Initializing A/B test default values");
    RemoteConfig().CheckAndFixDependencies([](engine::DependencyStatus status) {
        if (status != engine::DependencyStatus::Available) {
            VexaLog::LogE(kTag, std::string("Could not resolve all remote config dependencies: ") + engine::ToString(status));
            return;
        }
        const engine::RemoteDefaults defaults = {
            {DifficultyKey, DefaultDifficulty},
            {LevelsPlayedToShowUnlockKey, DefaultLevelsPlayedToShowUnlock},
            {LevelsPlayedToShowOfferKey, DefaultLevelsPlayedToShowOffer},
            {InterstitialAdsDisplayConditionsKey, std::string(DefaultInterstitialAdsDisplayConditions)},
        };
        ApplyPacingText(DefaultInterstitialAdsDisplayConditions);
        RemoteConfig().SetDefaults(defaults);
        RemoteConfig().Fetch(0, [](engine::FetchTask task) { OnRemoteConfigFetched(task); });
    });
}

void VexaABTest::OnRemoteConfigFetched(const engine::FetchTask& task) {
    VexaLog::Log(kTag, "Remote config asynchronous fetch finished");
    if (task.IsCompletedSuccessfully()) {
        RemoteConfig().Activate();
        ApplyPacingText(RemoteConfig().GetString(InterstitialAdsDisplayConditionsKey)
                            .value_or(DefaultInterstitialAdsDisplayConditions));
    }
    isInitialized_ = true;
}

void VexaABTest::ResetForTests() {
    isInitialized_ = false;
    started_ = false;
}

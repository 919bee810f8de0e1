/*
 * Supplies remotely tuned numbers and an interstitial pacing text, with built-in defaults behind
 * them. InitABTest checks the dependencies, applies the default pacing, registers the defaults and
 * starts the fetch; OnRemoteConfigFetched then activates the result and applies the fetched
 * pacing. The number getters go through ReadNonNegative on each call, so they follow whatever the
 * SDK currently holds. The pacing is pushed to onPacingText instead, so that receiver has to be
 * set before InitABTest runs.
 */
#include "services/abtest/VexaABTest.h"

#include <map>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "VexaABTest";

engine::RemoteConfigSdk& RemoteConfig() { return engine::RemoteConfigSdk::Instance(); }

// The last refused value per key, so a bad remote value is reported once and
// not on every read.
std::map<std::string, std::int64_t, std::less<>>& RefusedValues() {
    static std::map<std::string, std::int64_t, std::less<>> refused;
    return refused;
}

// A variant index or a count of levels: a negative one cannot be meant.
std::int64_t ReadNonNegative(const char* key, std::int64_t fallback) {
    const std::optional<std::int64_t> value = RemoteConfig().GetLong(key);
    if (!value) return fallback;
    if (*value >= 0) return *value;
    auto& refused = RefusedValues();
    const auto it = refused.find(key);
    if (it == refused.end() || it->second != *value) {
        refused[key] = *value;
        VexaLog::LogW(kTag, std::string("Remote value ") + key + " = " + std::to_string(*value) +
                                " is negative; using the default " + std::to_string(fallback));
    }
    return fallback;
}
}  // namespace

std::int64_t VexaABTest::Difficulty() { return ReadNonNegative(DifficultyKey, DefaultDifficulty); }
std::int64_t VexaABTest::LevelsPlayedToShowUnlock() {
    return ReadNonNegative(LevelsPlayedToShowUnlockKey, DefaultLevelsPlayedToShowUnlock);
}
std::int64_t VexaABTest::LevelsPlayedToShowOffer() {
    return ReadNonNegative(LevelsPlayedToShowOfferKey, DefaultLevelsPlayedToShowOffer);
}

// An empty address skips the check and is passed on, since it selects the local file. A refused
// address leaves the earlier source in place.
bool VexaABTest::SetRemoteConfigUrl(const std::string& url) {
    if (!url.empty() && !engine::Application::IsSafeUrl(url)) {
        VexaLog::LogE(kTag, "Remote config address refused, only http and https are allowed");
        return false;
    }
    engine::LocalRemoteConfig::SetSourceUrl(url);
    return true;
}

// Without a receiver the text is dropped, not queued, so a receiver set later does not get it.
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
    // Set before the dependency check begins, so a second call made while the check or fetch is
    // still running cannot start another fetch.
    started_ = true;
    VexaLog::Log(kTag, "Initializing A/B test default values");
    RemoteConfig().CheckAndFixDependencies([](engine::DependencyStatus status) {
        if (status != engine::DependencyStatus::Available) {
            VexaLog::LogE(kTag,
                          std::string("Could not resolve all remote config dependencies: ") + engine::ToString(status));
            return;
        }
        const engine::RemoteDefaults defaults = {
            {DifficultyKey, DefaultDifficulty},
            {LevelsPlayedToShowUnlockKey, DefaultLevelsPlayedToShowUnlock},
            {LevelsPlayedToShowOfferKey, DefaultLevelsPlayedToShowOffer},
            {InterstitialAdsDisplayConditionsKey, std::string(DefaultInterstitialAdsDisplayConditions)},
        };
        // Applied before the fetch so that interstitials already have a pacing while the request
        // is under way, and keep it if the fetch fails.
        ApplyPacingText(DefaultInterstitialAdsDisplayConditions);
        RemoteConfig().SetDefaults(defaults);
        RemoteConfig().Fetch(0, [](engine::FetchTask task) { OnRemoteConfigFetched(task); });
    });
}

void VexaABTest::OnRemoteConfigFetched(const engine::FetchTask& task) {
    VexaLog::Log(kTag, "Remote config asynchronous fetch finished");
    // After a failed fetch nothing is activated and the pacing applied earlier stays in force.
    if (task.IsCompletedSuccessfully()) {
        RemoteConfig().Activate();
        ApplyPacingText(RemoteConfig()
                            .GetString(InterstitialAdsDisplayConditionsKey)
                            .value_or(DefaultInterstitialAdsDisplayConditions));
    }
    // Comes last and on both outcomes: whoever waits on IsInitialized is released even without a
    // network, and after a good fetch finds the new pacing already handed over.
    isInitialized_ = true;
}

void VexaABTest::ResetForTests() {
    RefusedValues().clear();
    isInitialized_ = false;
    started_ = false;
}

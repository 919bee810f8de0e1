/*
 * Passes game calls on to the ads, analytics, attribution, cross-promotion and rating classes, and
 * keeps no state beyond one stored vibration preference. Callbacks come in by value and are moved
 * onward. Most entry points are a single call. The exceptions parse pacing text before using it,
 * check the preference before a haptic, or unwrap a promoted asset before the game sees it.
 */
#include "services/core/Tavrin.h"

#include <string>

#include "platform/sdk/haptics/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/InterstitialAdDisplayConditions.h"
#include "services/ads/VexaAds.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/TavrinForwarders.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "services/rating/VexaAppRater.h"

void Tavrin::OnGameFinished(int level, bool levelComplete, float score) {
    VexaAnalyticsForward::OnGameFinished(level, levelComplete, score);
    VexaAds::OnGamePlayed();
}

void Tavrin::ShowBanner(std::function<void(float)> onBannerDisplayed) {
    VexaAds::ShowBanner(std::move(onBannerDisplayed));
}

void Tavrin::HideBanner() { VexaAds::HideBanner(); }

void Tavrin::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions) {
    VexaAds::ShowInterstitial(std::move(onComplete), ignoreConditions);
}

bool Tavrin::IsInterstitialAvailable() { return VexaAds::IsInterstitialAvailable(); }

void Tavrin::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    VexaAds::ShowRewardedVideo(std::move(onComplete));
}

bool Tavrin::IsRewardedVideoAvailable() { return VexaAds::IsRewardedVideoAvailable(); }

void Tavrin::SetInterstitialAdsDisplayConditions(int first, int between, int games) {
    VexaAds::SetInterstitialAdsDisplayConditions(first, between, games);
}

// The zeros are only placeholders: they reach the ads only if TryParse accepts the text. For
// example, "30;60;3" becomes first 30, between 60 and games 3, passed to the overload above.
void Tavrin::SetInterstitialAdsDisplayConditions(const std::string& adConfig) {
    int first = 0, between = 0, games = 0;
    if (InterstitialAdDisplayConditions::TryParse(adConfig, first, between, games))
        SetInterstitialAdsDisplayConditions(first, between, games);
}

// A player who has never touched the switch gets the default 1, so vibration starts on. Any stored
// value other than 1 reads as off.
bool Tavrin::GetVibration() { return engine::SettingsStore::GetInt(PrefsVibration, 1) == 1; }

void Tavrin::SetVibration(bool isOn) { engine::SettingsStore::SetInt(PrefsVibration, isOn ? 1 : 0); }

void Tavrin::PlayHaptic() {
    if (!GetVibration()) return;
    engine::Haptics::Play(engine::HapticType::MediumImpact, /*fallbackToVibration=*/false);
}

// The rows that belong to analytics, attribution, cross-promotion and the
// rating prompt.
void Tavrin::OnGameStarted(int level) { VexaAnalytics::OnGameStarted(level); }

void Tavrin::TrackCustomEvent(const std::string& eventName) { VexaAnalytics::TrackCustomEvent(eventName); }

void Tavrin::TrackAttributionEvent(const std::string& eventName) {
    AttributionWrapper::TrackAttributionEvent(eventName);
}

// The wrapper turns the service's AssetRef into the plain reference the game expects. It tests
// both the asset and the callback first, because dereferencing an empty asset or calling an empty
// std::function would fail.
void Tavrin::ShowCrossPromo(std::function<void(const AssetModel&)> onSuccess, std::function<void()> onFailure) {
    VexaCrossPromo::Show(
        [onSuccess = std::move(onSuccess)](const AssetRef& asset) {
            if (asset && onSuccess) onSuccess(*asset);
        },
        std::move(onFailure));
}

void Tavrin::HideCrossPromo() { VexaCrossPromo::Hide(); }

void Tavrin::TryToShowAppRater() { VexaAppRater::TryToShow(); }

/*
 * Forwards banner calls to the mediation SDK and routes the SDK's banner events back into the base
 * callbacks. Construction hands over the ad unit first and then subscribes, and SDK calls are
 * skipped when none is installed.
 */
#include "services/ads/MediationBanner.h"

#include "platform/sdk/ads/MediationSdk.h"
#include "services/ads/MediationWrapper.h"

MediationBanner::MediationBanner(const std::string& appKey, const std::string& adUnit) : BannerAd(adUnit) {
    MediationWrapper::LoadBannerPluginsForAdUnits(appKey, adUnit);
    RegisterEvents();
}

void MediationBanner::Show() {
    BannerAd::Show();
    if (auto* sdk = MediationWrapper::Sdk())
        sdk->LoadBanner(engine::BannerSize::Banner, engine::BannerPosition::Bottom);
}

void MediationBanner::Hide() {
    // IsShowing is tested before the base Hide runs, so the SDK hears only of a banner that
    // counted as showing on entry.
    if (IsShowing) {
        if (auto* sdk = MediationWrapper::Sdk()) sdk->HideBanner();
    }
    BannerAd::Hide();
}

void MediationBanner::Destroy() {
    if (IsShowing) {
        if (auto* sdk = MediationWrapper::Sdk()) sdk->DestroyBanner();
    }
    BannerAd::Destroy();
}

void MediationBanner::RegisterEvents() {
    BannerAd::RegisterEvents();
    auto* sdk = MediationWrapper::Sdk();
    if (!sdk) return;
    // Each handler captures this and stays connected until UnregisterEvents cuts it.
    loaded_ = sdk->onBannerLoaded.Connect([this] { OnAdLoadedCallback(kBannerHeight); });
    failed_ = sdk->onBannerLoadFailed.Connect([this](const engine::AdError& e) { OnAdFailedCallback(e.description); });
    clicked_ = sdk->onBannerClicked.Connect([this] { OnAdClickedCallback(); });
}

void MediationBanner::UnregisterEvents() {
    BannerAd::UnregisterEvents();
    loaded_.Disconnect();
    failed_.Disconnect();
    clicked_.Disconnect();
}

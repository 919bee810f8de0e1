/*
 * Keeps a banner's wanted state and passes load, failure and click reports on to its callers. Show
 * and Hide only record the wish and, for Hide, announce it; the showing event waits until an ad
 * has loaded. The two static events serve all banners together, while the callback lists belong to
 * one banner.
 */
#include "services/ads/BannerAd.h"

#include <sstream>

#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "BannerAd";
}

engine::Event<> BannerAd::OnBannerShowing;
engine::Event<> BannerAd::OnBannerHiding;

BannerAd::BannerAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
    VexaLog::Log(kTag, "Creating banner for ad unit " + _adUnit);
}

void BannerAd::Show() {
    DebugLog("Show");
    IsShowing = true;
}

void BannerAd::Hide() {
    DebugLog("Hide");
    IsShowing = false;
    OnBannerHiding.Invoke();
}

void BannerAd::Destroy() {
    DebugLog("Destroy");
    IsShowing = false;
    // Clears this banner's own callback lists only; the static hiding event below still reaches
    // its listeners.
    UnregisterEvents();
    OnBannerHiding.Invoke();
}

void BannerAd::RegisterEvents() { DebugLog("RegisterEvents"); }

void BannerAd::UnregisterEvents() {
    DebugLog("UnregisterEvents");
    OnAdShown.Clear();
    OnAdClicked.Clear();
    OnAdFailed.Clear();
}

void BannerAd::OnAdLoadedCallback(float height) {
    std::ostringstream text;
    text << "OnAdLoadedCallback, height: " << height;
    DebugLog(text.str());
    OnAdShown.InvokeAndClear(height);
    // A load can finish after Hide, so the flag decides. It is read after the callbacks, so one
    // that hides the banner also prevents the showing event.
    if (IsShowing) OnBannerShowing.Invoke();
}

void BannerAd::OnAdFailedCallback(const std::string& errorMsg) {
    DebugLog("OnAdFailedCallback, error: " + errorMsg);
    OnAdFailed.Invoke();
    OnBannerHiding.Invoke();
}

void BannerAd::OnAdClickedCallback() {
    DebugLog("OnAdClickedCallback");
    OnAdClicked.Invoke();
}

void BannerAd::DebugLog(const std::string& message) const {
    VexaLog::Log(kTag, std::string(kTag) + " - AdUnit: " + _adUnit + " - " + message);
}

/*
 * Keeps the list of ad units already handed to the mediation SDK and forwards consent and pause to
 * it. The banner, interstitial and rewarded loaders share LoadPlugins, which starts the SDK for a
 * new unit and refuses a repeated one. The list and the init flag are static and last until Reset.
 */
#include "services/ads/MediationWrapper.h"

#include <algorithm>

#include "platform/sdk/ads/MediationSdk.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "MediationWrapper";
}

std::vector<std::string> MediationWrapper::loadedAdUnits;
bool MediationWrapper::isInit = false;

engine::MediationSdk* MediationWrapper::Sdk() {
    engine::MediationSdk* sdk = engine::MediationSdk::Current();
    if (!sdk) VexaLog::LogE(kTag, "No ad-mediation SDK is installed");
    return sdk;
}

bool MediationWrapper::LoadPlugins(const std::string& appKey, const std::string& adUnit, const char* kind) {
    if (ContainsAdUnit(adUnit)) {
        VexaLog::LogW(kTag, std::string("Ad unit for ") + kind + " " + adUnit + " has already been loaded.");
        return false;
    }
    if (engine::MediationSdk* sdk = Sdk()) sdk->Init(appKey, {adUnit});
    // Recorded whether or not an SDK was found, so a second call for the same unit returns false
    // until Reset.
    loadedAdUnits.push_back(adUnit);
    return true;
}

void MediationWrapper::LoadBannerPluginsForAdUnits(const std::string& appKey, const std::string& adUnit) {
    // Only a new banner unit raises the flag; the other loaders leave it alone. VexaAds reads it
    // to choose between showing a banner and storing the request.
    if (LoadPlugins(appKey, adUnit, "banner")) isInit = true;
}

void MediationWrapper::LoadInterstitialPluginsForAdUnits(const std::string& appKey, const std::string& adUnit) {
    LoadPlugins(appKey, adUnit, "interstitial");
}

void MediationWrapper::LoadRewardedVideoPluginsForAdUnits(const std::string& appKey, const std::string& adUnit) {
    LoadPlugins(appKey, adUnit, "rewarded video");
}

bool MediationWrapper::ContainsAdUnit(const std::string& adUnit) {
    return std::find(loadedAdUnits.begin(), loadedAdUnits.end(), adUnit) != loadedAdUnits.end();
}

void MediationWrapper::SetConsent(bool consent) {
    if (engine::MediationSdk* sdk = Sdk()) sdk->SetConsent(consent);
}

void MediationWrapper::AppPause(bool pauseStatus) {
    if (engine::MediationSdk* sdk = Sdk()) sdk->OnApplicationPause(pauseStatus);
}

void MediationWrapper::Reset() {
    loadedAdUnits.clear();
    isInit = false;
}

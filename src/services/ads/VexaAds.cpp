/*
 * Owns the game's banner, interstitial and rewarded video and decides whether a show request
 * reaches them. Init picks the app key, installs a test network where no SDK exists, hands over
 * stored consent and starts a routine that builds the ads over several frames. A refused
 * interstitial or video request still calls its completion callback at once, so the caller can go
 * on. Both full-screen kinds report their ends to one display rule. The state is static and lives
 * until Reset.
 */
#include "services/ads/VexaAds.h"

#include <optional>

#include "platform/app/Application.h"
#include "platform/sdk/ads/HeadlessAdPresenter.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/sdk/ads/MediationSdk.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "services/ads/MediationBanner.h"
#include "services/ads/MediationInterstitial.h"
#include "services/ads/MediationRewardedVideo.h"
#include "services/ads/MediationWrapper.h"
#include "services/core/ServicesRoutines.h"
#include "services/core/TavrinForwarders.h"
#include "services/core/VexaGameConfig.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "VexaAds";

// Consent given before an SDK exists is handed over when one is installed.
std::optional<bool> pendingConsent;
}  // namespace

MediationType VexaAds::mediationType = MediationType::Primary;
std::shared_ptr<BannerAd> VexaAds::bannerAd;
std::shared_ptr<InterstitialAd> VexaAds::interstitialAd;
std::shared_ptr<RewardedVideoAd> VexaAds::rewardedVideoAd;
AdUnits VexaAds::adUnits;
std::string VexaAds::appKey;
// A banner request made before the SDK is initialised is kept in this flag and the callback below,
// then replayed once the banner exists.
bool VexaAds::bannerShouldShow = false;
std::function<void(float)> VexaAds::bannerCallback;
std::shared_ptr<InterstitialAdDisplayConditions> VexaAds::_conditions;

std::shared_ptr<InterstitialAdDisplayConditions> VexaAds::interstitialAdDisplayConditions() {
    // Made on first use rather than at static initialisation: the rule reads
    // the settings store and logs, neither of which exists that early.
    if (!_conditions) _conditions = std::make_shared<InterstitialAdDisplayConditions>();
    return _conditions;
}

void VexaAds::Init(const VexaGameConfig& config) {
    showSafetyTimeoutSeconds = config.AdShowSafetyTimeoutSeconds;
    // Only the Primary type fills in the units and key; with another type, whatever adUnits and
    // appKey already hold is used.
    if (mediationType == MediationType::Primary) {
        adUnits = AdUnits{engine::MediationSdk::kBannerUnit, engine::MediationSdk::kInterstitialUnit,
                          engine::MediationSdk::kRewardedVideoUnit};
        switch (engine::Application::platform()) {
            case engine::RuntimePlatform::IPhonePlayer:
                appKey = config.Mediation.IOSAppKey;
                break;
            case engine::RuntimePlatform::Android:
                appKey = config.Mediation.AndroidAppKey;
                break;
            default:
                appKey.clear();
                break;
        }
    }
    VexaLog::Log(kTag, "Initializing Ads with: " + adUnits.BannerAdUnit + ", " + adUnits.InterstitialAdUnit + ", " +
                           adUnits.RewardedVideoAdUnit);
    // Has to come before the consent hand-over and the ad requests, which both need a current SDK.
    if (!engine::MediationSdk::Current()) {
        // No store SDK on this platform: the built-in test network serves. In
        // the window its ads are drawn and closed by the player; headless runs
        // have nobody to press close, so their ads close by themselves.
        std::unique_ptr<engine::AdPresenter> presenter;
        if (engine::Application::isHeadless()) {
            presenter = std::make_unique<engine::HeadlessAdPresenter>(config.LocalAdNetwork.headlessCloseAfterSeconds);
        } else {
            presenter = std::make_unique<engine::UiAdPresenter>();
        }
        engine::LocalAdNetwork::InstallInRuntime(config.LocalAdNetwork, std::move(presenter));
    }
    // Handed over before the ad requests start, so the SDK has the choice before this Init's units
    // are set up. The optional keeps "not set" apart from a refusal, which is a stored false.
    if (pendingConsent) {
        MediationWrapper::SetConsent(*pendingConsent);
        pendingConsent.reset();
    }
    StartAdRequests();
}

void VexaAds::StartAdRequests() { ServicesRoutines::InvokeRoutine(AdRequestSequence()); }

// Waits one frame before each unit that is not empty: with no banner unit, the interstitial is
// built after one frame and the rewarded video after two. The key and units are copied first, so a
// change to the statics during the waits cannot mix two configurations.
engine::Routine VexaAds::AdRequestSequence() {
    const std::string key = appKey;
    const AdUnits units = adUnits;
    if (units.BannerAdUnit.empty()) {
        VexaLog::Log(kTag, "Banner ad unit is empty, no banners will be fetched or displayed.");
    } else {
        co_await engine::Wait::NextFrame();
        if (bannerAd) bannerAd->Destroy();
        bannerAd = std::make_shared<MediationBanner>(key, units.BannerAdUnit);
        bannerAd->OnAdClicked.Add(VexaAnalyticsForward::OnBNClicked);
        if (bannerShouldShow) {
            VexaLog::Log(kTag, "Showing banner called before initialization ...");
            // Constructing the banner with a new unit has raised the init flag, so this call goes
            // on to the real show instead of storing the request again. The stored request is
            // cleared afterwards and so replayed once.
            ShowBanner(bannerCallback);
            bannerShouldShow = false;
            bannerCallback = nullptr;
        }
    }
    if (units.InterstitialAdUnit.empty()) {
        VexaLog::Log(kTag, "Interstitial ad unit is empty, no interstitial ad will be fetched or displayed.");
    } else {
        co_await engine::Wait::NextFrame();
        if (interstitialAd) interstitialAd->Destroy();
        interstitialAd = std::make_shared<MediationInterstitial>(key, units.InterstitialAdUnit);
        interstitialAd->OnAdClicked.Add(VexaAnalyticsForward::OnFSClicked);
    }
    if (units.RewardedVideoAdUnit.empty()) {
        VexaLog::Log(kTag, "Rewarded video ad unit is empty, no rewarded video ad will be fetched or displayed.");
        co_return;
    }
    co_await engine::Wait::NextFrame();
    // Destroy ends a video still on screen as not rewarded and cuts its SDK connections before the
    // replacement makes its own.
    if (rewardedVideoAd) rewardedVideoAd->Destroy();
    rewardedVideoAd = std::make_shared<MediationRewardedVideo>(key, units.RewardedVideoAdUnit);
    rewardedVideoAd->OnAdClicked.Add(VexaAnalyticsForward::OnRVClicked);
}

void VexaAds::SetConsent(bool consent) {
    if (!engine::MediationSdk::Current()) {
        // A later call overwrites an earlier one, so only the last choice is handed over.
        pendingConsent = consent;
        return;
    }
    MediationWrapper::SetConsent(consent);
}

void VexaAds::AppPause(bool pauseStatus) {
    // Checked here so that a pause before an SDK exists does not log the missing-SDK error.
    if (engine::MediationSdk::Current()) MediationWrapper::AppPause(pauseStatus);
}

void VexaAds::SetInterstitialAdsDisplayConditions(int maxGamesBetweenInterstitialAds) {
    _conditions = std::make_shared<InterstitialAdDisplayConditions>(maxGamesBetweenInterstitialAds);
}

void VexaAds::SetInterstitialAdsDisplayConditions(int first, int between, int games) {
    _conditions = std::make_shared<InterstitialAdDisplayConditions>(first, between, games);
}

// Before initialisation the last request wins, and its callback replaces an earlier one. When no
// banner exists or one is already showing, the callback is dropped without being called, unlike in
// the full-screen shows.
void VexaAds::ShowBanner(std::function<void(float)> onBannerDisplayed) {
    if (!MediationWrapper::IsSdkInitialized()) {
        VexaLog::Log(kTag, "Banner will show after Ads SDK init");
        bannerShouldShow = true;
        bannerCallback = std::move(onBannerDisplayed);
        return;
    }
    if (!bannerAd) {
        VexaLog::Log(kTag, "No registered banner ad unit.");
        return;
    }
    if (bannerAd->IsShowing) {
        VexaLog::Log(kTag, "Banner is already showing");
        return;
    }
    VexaLog::Log(kTag, "Showing banner ...");
    // Added before Show, so a shown event raised during that call is not missed.
    if (onBannerDisplayed) bannerAd->OnAdShown.Add(std::move(onBannerDisplayed));
    bannerAd->Show();
}

void VexaAds::HideBanner() {
    if (!MediationWrapper::IsSdkInitialized()) {
        // Withdraws the stored request: a show followed by a hide before initialisation leaves
        // nothing to replay.
        VexaLog::Log(kTag, "Banner will no longer show after Ads SDK init");
        bannerShouldShow = false;
        bannerCallback = nullptr;
        return;
    }
    if (!bannerAd) {
        VexaLog::Log(kTag, "No registered banner ad unit.");
        return;
    }
    if (!bannerAd->IsShowing) {
        VexaLog::Log(kTag, "Banner is not displayed");
        return;
    }
    VexaLog::Log(kTag, "Hiding banner ...");
    bannerAd->Hide();
}

// Tells only whether an ad is loaded. The display rule is not asked, so ShowInterstitial can still
// refuse after a true here.
bool VexaAds::IsInterstitialAvailable() { return interstitialAd && interstitialAd->IsLoaded(); }

void VexaAds::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions) {
    // Doubles as the verdict: it stays null only if an ad is registered, the rule agrees or is
    // ignored, and the ad is loaded. ignoreConditions skips just the rule, so an ad that is not
    // loaded is still refused.
    const char* message = nullptr;
    const auto rule = interstitialAdDisplayConditions();
    if (!interstitialAd) {
        message = "No registered interstitial ad unit.";
    } else if (!ignoreConditions && !rule->AreConditionsMet()) {
        message = "Interstitial ad display conditions not met.";
    } else if (!interstitialAd->IsLoaded()) {
        message = "Interstitial ad is not loaded yet.";
    }
    if (message) {
        VexaLog::Log(kTag, message);
        if (onComplete) onComplete();
        return;
    }
    VexaLog::Log(kTag, "Displaying an interstitial ad ...");
    // Listeners go on before Show, because a show that fails inside that call would otherwise end
    // unheard. The shared pointer makes the end count for the rule this show was judged by, even
    // if the conditions are replaced meanwhile.
    interstitialAd->OnComplete.Add([rule] { rule->InterstitialDisplayed(); });
    if (onComplete) interstitialAd->OnComplete.Add(std::move(onComplete));
    VexaAnalyticsForward::OnFsShown();
    interstitialAd->Show();
}

// IsLoaded is false while a video is on screen, so a second request during it is refused as well.
bool VexaAds::IsRewardedVideoAvailable() { return rewardedVideoAd && rewardedVideoAd->IsLoaded(); }

void VexaAds::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    if (rewardedVideoAd && rewardedVideoAd->IsLoaded()) {
        VexaLog::Log(kTag, "Displaying a rewarded video ad ...");
        const auto rule = interstitialAdDisplayConditions();
        rewardedVideoAd->OnComplete.Add([rule](bool completed) { rule->RewardedVideoDisplayed(completed); });
        if (onComplete) rewardedVideoAd->OnComplete.Add(std::move(onComplete));
        VexaAnalyticsForward::OnRvShown();
        rewardedVideoAd->Show();
        return;
    }
    VexaLog::Log(kTag,
                 rewardedVideoAd ? "Rewarded video ad is not loaded yet." : "No registered rewarded video ad unit.");
    // A refusal answers false at once and leaves the display rule untouched, since no video was
    // shown.
    if (onComplete) onComplete(false);
}

void VexaAds::OnGamePlayed() { interstitialAdDisplayConditions()->GamePlayed(); }

void VexaAds::Reset() {
    if (bannerAd) bannerAd->UnregisterEvents();
    // Forgotten, not completed: whoever waited on a show is gone with the
    // state being reset.
    if (interstitialAd) {
        interstitialAd->UnregisterEvents();
        interstitialAd->Destroy();
    }
    if (rewardedVideoAd) {
        // Emptying the listeners first means the Complete(false) that Destroy runs for a video on
        // screen calls nobody back. The reverse order would call the waiting callers.
        rewardedVideoAd->UnregisterEvents();
        rewardedVideoAd->Destroy();
    }
    showSafetyTimeoutSeconds = kDefaultShowSafetyTimeoutSeconds;
    bannerAd.reset();
    interstitialAd.reset();
    rewardedVideoAd.reset();
    adUnits = {};
    appKey.clear();
    bannerShouldShow = false;
    bannerCallback = nullptr;
    _conditions.reset();
    pendingConsent.reset();
    mediationType = MediationType::Primary;
    // Forgets the loaded units too; otherwise LoadPlugins would refuse the same unit names at the
    // next Init and the banner flag would stay down.
    MediationWrapper::Reset();
    MediationRewardedVideo::reward.reset();
}

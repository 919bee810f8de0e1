/*
 * Tracks one rewarded video through fetching, loaded and showing, and gives callers one result per
 * show. Subclasses extend these methods and feed SDK events into the callbacks. Failure to play,
 * close and reward all end in Complete, which drops the show flag, fires the listeners and asks
 * for the next fetch.
 */
#include "services/ads/RewardedVideoAd.h"

#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "RewardedVideoAd";
}

RewardedVideoAd::RewardedVideoAd(std::string adUnit, bool autofetch)
    : _autofetch(autofetch), _adUnit(std::move(adUnit)) {
    VexaLog::Log(kTag, "Creating an rewarded video for ad unit " + _adUnit);
    // The retry action calls Fetch virtually, so it reaches a subclass's own load.
    _backoff = ExponentialBackoff::CreateExpBackoff([this] { Fetch(); }, "RewardedVideoAd");
}

void RewardedVideoAd::Fetch() {
    DebugLog("Fetch");
    IsFetching = true;
    _loaded = false;
}

void RewardedVideoAd::Show() {
    DebugLog("Show");
    _loaded = false;
    _showInProgress = true;
    // A new number per show lets delayed work started for an older show see that it is stale.
    ++_showId;
}

void RewardedVideoAd::AutoFetch() {
    if (_autofetch) {
        _backoff->Start();
        return;
    }
    DebugLog("AUTOFETCH IS DISABLED. IF THIS IS FOR TEST PURPOSES, IGNORE THIS MESSAGE");
}

void RewardedVideoAd::Complete(bool complete) {
    if (!_showInProgress) {
        DebugLog(std::string("Complete(") + (complete ? "True" : "False") +
                 ") ignored: no rewarded video is being shown");
        return;
    }
    // Dropped before the listeners run, so a nested Complete from one of them stops at the check
    // above.
    _showInProgress = false;
    _loaded = false;
    OnComplete.InvokeAndClear(complete);
    AutoFetch();
}

void RewardedVideoAd::Destroy() {
    DebugLog("Destroy");
    // The caller of a video on screen is waiting for its end: it hears it
    // now (not rewarded), not never.
    if (_showInProgress) Complete(false);
    UnregisterEvents();
    // Stopped last, because Complete above may have started it again through AutoFetch.
    _backoff->Stop();
}

void RewardedVideoAd::RegisterEvents() { DebugLog("RegisterEvents"); }

void RewardedVideoAd::UnregisterEvents() {
    DebugLog("UnregisterEvents");
    // From here on, the end of a show reaches no listener added earlier.
    OnComplete.Clear();
    OnAdLoaded.Clear();
    OnAdFailed.Clear();
    OnAdClicked.Clear();
}

void RewardedVideoAd::OnAdLoadedCallback() {
    DebugLog("OnAdLoadedCallback");
    _loaded = true;
    _backoff->Reset();
    IsFetching = false;
    OnAdLoaded.Invoke();
}

void RewardedVideoAd::OnAdFailedCallback(const std::string& errorMsg) {
    DebugLog("OnAdFailedCallback, error: " + errorMsg);
    // Cleared before AutoFetch, since a fetch started there sets it to true again.
    IsFetching = false;
    AutoFetch();
    OnAdFailed.Invoke();
}

void RewardedVideoAd::OnAdFailedToPlayCallback(const std::string& errorMsg) {
    DebugLog("OnAdFailedToPlayCallback, error: " + errorMsg);
    Complete(false);
}

void RewardedVideoAd::OnAdExpiredCallback() {
    DebugLog("OnAdExpiredCallback");
    AutoFetch();
}

void RewardedVideoAd::OnAdClosedCallback() {
    DebugLog("OnAdClosedCallback");
    Complete(false);
}

void RewardedVideoAd::OnAdClickedCallback() {
    DebugLog("OnAdClickedCallback");
    OnAdClicked.Invoke();
}

void RewardedVideoAd::OnAdReceivedRewardCallback() {
    DebugLog("OnAdReceivedRewardCallback");
    Complete(true);
}

void RewardedVideoAd::DebugLog(const std::string& message) const {
    VexaLog::Log(kTag, std::string(kTag) + " - AdUnit: " + _adUnit + " - " + message);
}

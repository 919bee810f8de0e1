/*
 * Tracks one interstitial from fetch through load and show to completion, and schedules the next
 * fetch. Closing leads to Complete, which informs the caller and then calls AutoFetch; expiry and
 * failure go to AutoFetch directly. The backoff's callback is the virtual Fetch, so a subclass's
 * override runs, and a successful load resets the delays.
 */
#include "services/ads/InterstitialAd.h"

#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "InterstitialAd";
}

InterstitialAd::InterstitialAd(std::string adUnit, bool autofetch) : _adUnit(std::move(adUnit)), _autofetch(autofetch) {
    VexaLog::Log(kTag, "Creating an interstitial for ad unit " + _adUnit);
    _backoff = ExponentialBackoff::CreateExpBackoff([this] { Fetch(); }, "InterstitialAd");
}

void InterstitialAd::Fetch() {
    DebugLog("Fetch");
    _loaded = false;
}

void InterstitialAd::Show() {
    DebugLog("Show");
    _showInProgress = true;
    ++_showId;
}

void InterstitialAd::AutoFetch() {
    if (_autofetch) {
        _backoff->Start();
        return;
    }
    DebugLog("AUTOFETCH IS DISABLED. IF THIS IS FOR TEST PURPOSES, IGNORE THIS MESSAGE");
}

void InterstitialAd::Complete() {
    if (!_showInProgress) {
        DebugLog("Complete ignored: no interstitial is being shown");
        return;
    }
    // Cleared before the callbacks run, so a close reported from inside one of them is ignored
    // instead of completing the same show twice.
    _showInProgress = false;
    _loaded = false;
    OnComplete.InvokeAndClear();
    AutoFetch();
}

void InterstitialAd::Destroy() {
    DebugLog("Destroy");
    // The caller of an ad on screen is waiting for its end: it hears it now,
    // not never.
    if (_showInProgress) Complete();
    UnregisterEvents();
    // Must follow Complete, which may have just scheduled a new fetch through AutoFetch.
    _backoff->Stop();
}

void InterstitialAd::RegisterEvents() { DebugLog("RegisterEvents"); }

void InterstitialAd::UnregisterEvents() {
    DebugLog("UnregisterEvents");
    OnComplete.Clear();
    OnAdClicked.Clear();
    OnAdLoaded.Clear();
    OnAdFailed.Clear();
}

void InterstitialAd::OnAdLoadedCallback() {
    DebugLog("OnAdLoadedCallback");
    _backoff->Reset();
    _loaded = true;
    OnAdLoaded.Invoke();
}

void InterstitialAd::OnAdClickedCallback() {
    DebugLog("OnAdClickedCallback");
    OnAdClicked.Invoke();
}

void InterstitialAd::OnAdClosedCallback() {
    DebugLog("OnAdClosedCallback");
    Complete();
}

void InterstitialAd::OnAdExpiredCallback() {
    DebugLog("OnAdExpiredCallback");
    AutoFetch();
}

void InterstitialAd::OnAdFailedCallback() {
    DebugLog("OnAdFailedCallback");
    // While a wait is already running this changes nothing, so repeated failures do not stack up
    // fetches or lengthen the delay.
    AutoFetch();
    OnAdFailed.Invoke();
}

void InterstitialAd::DebugLog(const std::string& message) const {
    VexaLog::Log(kTag, std::string(kTag) + " - AdUnit: " + _adUnit + " - " + message);
}

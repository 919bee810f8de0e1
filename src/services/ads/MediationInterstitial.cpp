/*
 * Runs an interstitial on the mediation SDK's events, with two real-time waits as a backstop. Show
 * starts a 5 s wait for the display report, and the first such report starts the longer safety
 * wait. Both waits carry the show's number and a weak lifetime, so one left over from an earlier
 * show or a destroyed object does nothing.
 */
#include "services/ads/MediationInterstitial.h"

#include <string>

#include "platform/sdk/ads/MediationSdk.h"
#include "services/ads/AdShowSafety.h"
#include "services/ads/MediationWrapper.h"
#include "services/core/ServicesRoutines.h"

MediationInterstitial::MediationInterstitial(const std::string& appKey, const std::string& adUnit)
    : InterstitialAd(adUnit, true) {
    // Started directly, not through MediationWrapper: the interstitial unit is
    // initialised with the SDK's own name whatever unit the game passes.
    if (auto* sdk = MediationWrapper::Sdk()) sdk->Init(appKey, {engine::MediationSdk::kInterstitialUnit});
    // Handlers are connected before AutoFetch, so a load result cannot arrive unheard.
    RegisterEvents();
    AutoFetch();
}

void MediationInterstitial::Fetch() {
    InterstitialAd::Fetch();
    if (auto* sdk = MediationWrapper::Sdk()) sdk->LoadInterstitial();
}

void MediationInterstitial::Show() {
    InterstitialAd::Show();
    // Cleared before the SDK call, because a success event raised inside ShowInterstitial sets it
    // again and the timeout must see that.
    _shown = false;
    if (auto* sdk = MediationWrapper::Sdk()) sdk->ShowInterstitial();
    ServicesRoutines::InvokeRoutine(TimeoutRoutine(_lifetime, this, _showId));
}

// Static, with the lifetime passed by value: the object may be gone after the wait, so self is
// touched only once lifetime shows it is alive.
engine::Routine MediationInterstitial::TimeoutRoutine(std::weak_ptr<int> lifetime, MediationInterstitial* self,
                                                      uint64_t showId) {
    co_await engine::Wait::Realtime(kShowTimeoutSeconds);
    // Only the show that started this wait may be timed out by it.
    if (lifetime.expired() || self->_showId != showId || !self->_showInProgress) co_return;
    self->ShowTimeout();
}

engine::Routine MediationInterstitial::SafetyTimeoutRoutine(std::weak_ptr<int> lifetime, MediationInterstitial* self,
                                                            uint64_t showId) {
    co_await engine::Wait::Realtime(AdShowSafety::timeoutSeconds);
    if (lifetime.expired() || self->_showId != showId || !self->_showInProgress) co_return;
    self->DebugLog("Interstitial still on screen after " + std::to_string(AdShowSafety::timeoutSeconds) +
                   " s; completed by the safety timeout");
    self->Complete();
}

void MediationInterstitial::ShowTimeout() {
    // The log prints the negation of _shown, so "True" means no display was reported in time.
    DebugLog(std::string("Interstitial show timeout: ") + (_shown ? "False" : "True"));
    if (_shown) return;
    DebugLog("Interstitial forced to complete after timeout");
    Complete();
}

void MediationInterstitial::RegisterEvents() {
    InterstitialAd::RegisterEvents();
    auto* sdk = MediationWrapper::Sdk();
    if (!sdk) return;
    ready_ = sdk->onInterstitialReady.Connect([this] { OnAdLoadedCallback(); });
    // A failed load goes through the expiry callback; the failure callback is used for a failed
    // show.
    loadFailed_ = sdk->onInterstitialLoadFailed.Connect([this](const engine::AdError&) { OnAdExpiredCallback(); });
    showSucceeded_ = sdk->onInterstitialShowSucceeded.Connect([this] {
        DebugLog("InterstitialAdShowSucceededEvent");
        // From the first display report on, only the safety timeout bounds the show.
        if (_showInProgress && !_shown) ServicesRoutines::InvokeRoutine(SafetyTimeoutRoutine(_lifetime, this, _showId));
        // Set after the test above, which needs the old value so that repeated reports start just
        // one safety wait per show.
        _shown = true;
    });
    showFailed_ = sdk->onInterstitialShowFailed.Connect([this](const engine::AdError&) { OnAdFailedCallback(); });
    clicked_ = sdk->onInterstitialClicked.Connect([this] { OnAdClickedCallback(); });
    closed_ = sdk->onInterstitialClosed.Connect([this] { OnAdClosedCallback(); });
}

void MediationInterstitial::UnregisterEvents() {
    InterstitialAd::UnregisterEvents();
    ready_.Disconnect();
    loadFailed_.Disconnect();
    showSucceeded_.Disconnect();
    showFailed_.Disconnect();
    clicked_.Disconnect();
    closed_.Disconnect();
}

/*
 * Plays rewarded videos through the mediation SDK and settles whether the reward was earned. The
 * reward event only stores its placement in a static slot; the close event waits briefly for that
 * slot to fill and then completes the show. A failed show and the safety wait complete it
 * unrewarded. Autofetch is off, and availability is asked of the SDK.
 */
#include "services/ads/MediationRewardedVideo.h"

#include <string>

#include "services/ads/AdShowSafety.h"
#include "services/ads/MediationWrapper.h"
#include "services/core/ServicesRoutines.h"

std::optional<engine::AdPlacement> MediationRewardedVideo::reward;

MediationRewardedVideo::MediationRewardedVideo(const std::string& appKey, const std::string& adUnit)
    : RewardedVideoAd(adUnit, false) {
    MediationWrapper::LoadRewardedVideoPluginsForAdUnits(appKey, adUnit);
    RegisterEvents();
}

void MediationRewardedVideo::Show() {
    RewardedVideoAd::Show();
    // Emptied before the SDK call, so a reward left from the previous show cannot count for this
    // one.
    reward.reset();
    if (auto* sdk = MediationWrapper::Sdk()) sdk->ShowRewardedVideo();
    // The SDK reports no display for a video: the bound runs from the show.
    if (_showInProgress) ServicesRoutines::InvokeRoutine(SafetyTimeoutRoutine(_lifetime, this, _showId));
}

// Not started if the SDK call already ended the show. A wait begun for show 4 that wakes during
// show 5 compares 5 with 4 and leaves the newer show alone.
engine::Routine MediationRewardedVideo::SafetyTimeoutRoutine(std::weak_ptr<int> lifetime, MediationRewardedVideo* self,
                                                             uint64_t showId) {
    co_await engine::Wait::Realtime(AdShowSafety::timeoutSeconds);
    if (lifetime.expired() || self->_showId != showId || !self->_showInProgress) co_return;
    self->DebugLog("Rewarded video still on screen after " + std::to_string(AdShowSafety::timeoutSeconds) +
                   " s; completed, not rewarded, by the safety timeout");
    self->Complete(false);
}

bool MediationRewardedVideo::IsLoaded() {
    if (_showInProgress) return false;
    // Asks Current() directly, because MediationWrapper::Sdk() would log an error on each query
    // without an SDK.
    const auto* sdk = engine::MediationSdk::Current();
    return sdk && sdk->IsRewardedVideoAvailable();
}

// Covers both event orders. With the reward first, the condition already holds; with the close
// first, the wait ends when the reward arrives, or after 1 s with the slot still empty, which
// counts as not earned.
void MediationRewardedVideo::HandleClosed() {
    const std::weak_ptr<int> lifetime = _lifetime;
    const uint64_t showId = _showId;
    ServicesRoutines::InvokeCondition([] { return reward.has_value(); },
                                      [this, lifetime, showId] {
                                          // A repeated or late close must not end a newer show.
                                          if (lifetime.expired() || _showId != showId || !_showInProgress) return;
                                          if (reward) {
                                              OnAdReceivedRewardCallback();
                                          } else {
                                              OnAdClosedCallback();
                                          }
                                      },
                                      0.0f, kRewardWaitSeconds);
}

void MediationRewardedVideo::RegisterEvents() {
    RewardedVideoAd::RegisterEvents();
    auto* sdk = MediationWrapper::Sdk();
    if (!sdk) return;
    showFailed_ = sdk->onRewardedVideoShowFailed.Connect(
        [this](const engine::AdError& e) { OnAdFailedToPlayCallback(e.description); });
    clicked_ = sdk->onRewardedVideoClicked.Connect([this](const engine::AdPlacement&) { OnAdClickedCallback(); });
    rewarded_ = sdk->onRewardedVideoRewarded.Connect([](const engine::AdPlacement& placement) { reward = placement; });
    closed_ = sdk->onRewardedVideoClosed.Connect([this] { HandleClosed(); });
}

void MediationRewardedVideo::UnregisterEvents() {
    RewardedVideoAd::UnregisterEvents();
    showFailed_.Disconnect();
    clicked_.Disconnect();
    rewarded_.Disconnect();
    closed_.Disconnect();
}

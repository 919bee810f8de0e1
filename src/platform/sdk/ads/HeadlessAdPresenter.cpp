/*
 * Plays the player's part without drawing: showing an ad restarts a clock, and Advance presses
 * close once the delay has passed and closing is available.
 */
#include "platform/sdk/ads/HeadlessAdPresenter.h"

namespace engine {

void HeadlessAdPresenter::ShowInterstitial(const std::string& label) {
    showing_ = true;
    closeAvailable_ = false;
    elapsed_ = 0;
    countdown_ = 0;
    label_ = label;
}

void HeadlessAdPresenter::ShowRewarded(const std::string& label, float countdownSeconds) {
    ShowInterstitial(label);
    countdown_ = countdownSeconds;
}

void HeadlessAdPresenter::ShowBanner(const std::string& label, float heightPixels) {
    bannerShown_ = true;
    bannerHeight_ = heightPixels;
    label_ = label;
}

void HeadlessAdPresenter::Advance(float unscaledDeltaTime) {
    if (!showing_) return;
    elapsed_ += unscaledDeltaTime;
    // The tolerance absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    if (elapsed_ + 1e-4f >= closeAfter_ && closeAvailable_ && onClosePressed) onClosePressed();
}

}  // namespace engine

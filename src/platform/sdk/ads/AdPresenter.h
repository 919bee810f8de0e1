#pragma once
// How the local ad network puts its ads on screen. The network owns the
// rules (when the close button appears, the countdown, the reward); a
// presenter only draws and reports the player's presses back through the
// handlers. The headless presenter stands in for the player.
#include <functional>
#include <string>

namespace engine {

class AdPresenter {
public:
    virtual ~AdPresenter() = default;

    // Full-screen ads; one at a time.
    virtual void ShowInterstitial(const std::string& label) = 0;
    virtual void ShowRewarded(const std::string& label, float countdownSeconds) = 0;
    virtual void SetCountdown(float remainingSeconds) = 0;
    virtual void SetCloseAvailable(bool available) = 0;
    virtual void Close() = 0;

    // The strip at the bottom of the screen.
    virtual void ShowBanner(const std::string& label, float heightPixels) = 0;
    virtual void HideBanner() = 0;

    // Called by the network every frame with unscaled time, so a presenter
    // that acts on its own (headless) needs no clock of its own.
    virtual void Advance(float /*unscaledDeltaTime*/) {}

    // Set by the network.
    std::function<void()> onClosePressed;
    std::function<void()> onAdClicked;
    std::function<void()> onBannerClicked;
};

}  // namespace engine

#pragma once
// Presenter for headless runs: nothing is drawn; a full-screen ad is closed
// `closeAfterSeconds` after it appeared, as soon as its close button allows.
// A rewarded video closed before its countdown ends earns nothing, so the
// delay decides whether headless runs are rewarded.
#include "platform/sdk/ads/AdPresenter.h"

namespace engine {

class HeadlessAdPresenter final : public AdPresenter {
public:
    explicit HeadlessAdPresenter(float closeAfterSeconds) : closeAfter_(closeAfterSeconds) {}

    void ShowInterstitial(const std::string& label) override;
    void ShowRewarded(const std::string& label, float countdownSeconds) override;
    void SetCountdown(float remainingSeconds) override { countdown_ = remainingSeconds; }
    void SetCloseAvailable(bool available) override { closeAvailable_ = available; }
    void Close() override { showing_ = false; }
    void ShowBanner(const std::string& label, float heightPixels) override;
    void HideBanner() override { bannerShown_ = false; }
    void Advance(float unscaledDeltaTime) override;

    bool fullScreenShown() const { return showing_; }
    bool bannerShown() const { return bannerShown_; }
    float bannerHeight() const { return bannerHeight_; }
    float countdown() const { return countdown_; }
    const std::string& label() const { return label_; }

private:
    float closeAfter_;
    bool showing_ = false;
    bool closeAvailable_ = false;
    float elapsed_ = 0;
    float countdown_ = 0;
    std::string label_;
    bool bannerShown_ = false;
    float bannerHeight_ = 0;
};

}  // namespace engine

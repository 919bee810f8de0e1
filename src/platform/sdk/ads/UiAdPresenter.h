#pragma once
// Presenter for the game window: the local network's ads drawn with our own
// UI on canvases above everything else. A full-screen ad is a dark backdrop
// (it swallows every press, so the game underneath cannot be played through
// it) with a panel labelled "Test advertisement", a close button that the
// network switches on, and for rewarded videos a countdown line. The banner
// is a strip of exactly kBannerHeight pixels at the bottom, on a canvas of
// its own that does not scale with the screen.
//
// The widgets are built on first use in the current Runtime and survive
// scene changes; they are rebuilt if something destroyed them.
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/sdk/ads/AdPresenter.h"

namespace engine {

class GameObject;
class Text;

class UiAdPresenter final : public AdPresenter {
public:
    // Object names, so tests and bots can press the buttons by path.
    static constexpr const char* kCanvasName = "LocalAdNetworkCanvas";
    static constexpr const char* kBannerCanvasName = "LocalAdNetworkBannerCanvas";
    // Draw order of the two canvases: above any screen the game builds.
    static constexpr int kSortingOrder = 32000;

    UiAdPresenter() = default;
    ~UiAdPresenter() override;
    UiAdPresenter(const UiAdPresenter&) = delete;
    UiAdPresenter& operator=(const UiAdPresenter&) = delete;

    void ShowInterstitial(const std::string& label) override;
    void ShowRewarded(const std::string& label, float countdownSeconds) override;
    void SetCountdown(float remainingSeconds) override;
    void SetCloseAvailable(bool available) override;
    void Close() override;
    void ShowBanner(const std::string& label, float heightPixels) override;
    void HideBanner() override;

    // The text the countdown line shows for a remaining time.
    static std::string CountdownText(float remainingSeconds);

private:
    bool EnsureFullScreen();
    bool EnsureBanner();
    void ShowFullScreen(const std::string& label, bool rewarded);

    Ref<GameObject> canvas_;
    Ref<GameObject> fullScreen_;
    Ref<GameObject> closeButton_;
    Ref<Text> label_;
    Ref<Text> countdown_;
    Ref<GameObject> bannerCanvas_;
    Ref<GameObject> banner_;
    Ref<Text> bannerLabel_;
    Connection closeClicked_;
    Connection adClicked_;
    Connection bannerClicked_;
    int shownSeconds_ = -1;
};

}  // namespace engine

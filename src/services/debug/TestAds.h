#pragma once
// Debug screen for trying the three ad kinds by hand (`littlechores --scene
// TestAds`). Buttons the scene does not provide are built in code, so the
// scene needs nothing but this component. The interstitial and rewarded
// buttons start unclickable and are clickable exactly while their ad is
// loaded; each state line under a button says why it can or cannot be used.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class TestAds : public engine::Component {
public:
    engine::Ref<engine::Button> btnShowBanner;
    engine::Ref<engine::Button> btnHideBanner;
    engine::Ref<engine::Button> btnShowInterstitial;
    engine::Ref<engine::Button> btnShowRewardedVideo;
    engine::Ref<engine::Text> txtBannerState;
    engine::Ref<engine::Text> txtInterstitialState;
    engine::Ref<engine::Text> txtRewardedVideoState;
    engine::Ref<engine::Text> txtLastResult;

    void Awake() override;
    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "TestAds"; }

    void HandleOnButton_ShowBannerClick();
    void HandleOnButton_HideBannerClick();
    void HandleOnButton_ShowInterstitialClick();
    void HandleOnButton_ShowRewardedVideoClick();

    // The state lines, from the ad stack as it is now.
    static const char* BannerState();
    static const char* InterstitialState();
    static const char* RewardedVideoState();

private:
    void BuildScreen();
    void Bind(const engine::Ref<engine::Button>& button, void (TestAds::*handler)(), engine::Connection& slot);
    void SetLastResult(const std::string& text);

    engine::Connection showBannerClicked_, hideBannerClicked_, interstitialClicked_, rewardedClicked_;
};

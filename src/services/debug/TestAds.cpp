/*
 * Lets a tester show and hide ads by hand and see the state of each ad kind. Awake fills in the
 * widgets, Start locks the two full-screen ad buttons, connects the clicks and starts the ads if
 * needed, and Update then polls the ad stack every frame for button and text states. Clicks go to
 * TestAdsActions, whose callbacks write the outcome to the last-result line. Callbacks hold a Ref
 * to the screen and test it first, because the screen may be gone by the time they run.
 */
#include "services/debug/TestAds.h"

#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/ui/UiFactory.h"
#include "services/ads/MediationWrapper.h"
#include "services/ads/TestAdsActions.h"
#include "services/ads/VexaAds.h"
#include "services/core/VexaBehaviour.h"
#include "services/core/VexaLog.h"

namespace {

constexpr const char* kTag = "TestAds";
constexpr engine::Color kButton{0.22f, 0.55f, 0.35f, 1};
constexpr engine::Color kBackground{0.1f, 0.11f, 0.14f, 1};
constexpr engine::Color kStateColor{0.85f, 0.88f, 0.95f, 1};

// The screen is opened on its own, without the game scene whose services root
// would start the ads: start them here unless someone already did.
void StartAdsIfNobodyDid() {
    // Existing ad units are the sign that the ads were already started; a second Init is skipped
    // then.
    if (!VexaAds::adUnits.IsEmpty()) return;
    VexaLog::Log(kTag, "Ads were not started yet; starting them for the test screen");
    VexaBehaviour* root = VexaBehaviour::SharedInstance();
    // Set ahead of Init, so that the consent value is already in place when initialization begins.
    VexaAds::SetConsent(true);
    // Without a services root the config is obtained directly, which is the usual case when this
    // scene runs alone.
    VexaAds::Init(root ? root->config : VexaBehaviour::GetGameConfig());
}

// Every frame: only a changed state touches the text.
void ShowState(const engine::Ref<engine::Text>& text, const char* state) {
    if (text && text->text != state) text->text = state;
}

}  // namespace

void TestAds::Awake() {
    // A scene that supplies these three buttons keeps its own layout. The hide button and the
    // texts do not trigger a build, so they may stay null, and the code that uses them checks for
    // that.
    if (!btnShowBanner || !btnShowInterstitial || !btnShowRewardedVideo) BuildScreen();
}

void TestAds::BuildScreen() {
    using engine::ui::CreateButton;
    using engine::ui::CreateText;
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    canvas->transform().SetParent(&transform(), false);
    engine::Transform& root = canvas->transform();

    engine::Image* background = engine::ui::CreateImage(root, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackground);
    background->GetComponent<engine::RectTransform>()->SetStretch();
    // The full-screen background must not take pointer hits meant for the buttons.
    background->raycastTarget = false;
    CreateText(root, "Title", "Ads test", {0.5f, 1}, {0, -140}, {1000, 120}, 72);

    // Everything below hangs from the top centre, so a more negative y is further down. Only empty
    // slots are filled; widgets from the scene are kept. The two banner buttons are 460 wide at x
    // -250 and 250, which leaves a gap of 40 and makes the pair 960 wide, like the buttons under
    // it.
    const engine::Vector2 top{0.5f, 1};
    if (!btnShowBanner)
        btnShowBanner = CreateButton(root, "BtnShowBanner", "Show banner", top, {-250, -360}, {460, 140}, kButton);
    if (!btnHideBanner)
        btnHideBanner = CreateButton(root, "BtnHideBanner", "Hide banner", top, {250, -360}, {460, 140}, kButton);
    if (!txtBannerState)
        txtBannerState = CreateText(root, "TxtBannerState", "", top, {0, -480}, {1000, 80}, 40, kStateColor);
    if (!btnShowInterstitial)
        btnShowInterstitial =
            CreateButton(root, "BtnShowInterstitial", "Show interstitial", top, {0, -680}, {960, 140}, kButton);
    if (!txtInterstitialState)
        txtInterstitialState =
            CreateText(root, "TxtInterstitialState", "", top, {0, -800}, {1000, 80}, 40, kStateColor);
    if (!btnShowRewardedVideo)
        btnShowRewardedVideo =
            CreateButton(root, "BtnShowRewardedVideo", "Show rewarded video", top, {0, -1000}, {960, 140}, kButton);
    if (!txtRewardedVideoState)
        txtRewardedVideoState =
            CreateText(root, "TxtRewardedVideoState", "", top, {0, -1120}, {1000, 80}, 40, kStateColor);
    if (!txtLastResult) txtLastResult = CreateText(root, "TxtLastResult", "", top, {0, -1320}, {1000, 160}, 44);
}

// The member pointer lets one function serve all four buttons. The connection goes into the
// caller's slot, a member, so it is kept as long as the screen; a null button leaves its slot
// untouched.
void TestAds::Bind(const engine::Ref<engine::Button>& button, void (TestAds::*handler)(), engine::Connection& slot) {
    if (!button) return;
    engine::Ref<TestAds> self(this);
    slot = button->onClick.Connect([self, handler] {
        if (self) (self.get()->*handler)();
    });
}

void TestAds::Start() {
    // Nothing to show yet: these two become clickable once their ad has loaded.
    if (btnShowInterstitial) btnShowInterstitial->interactable = false;
    if (btnShowRewardedVideo) btnShowRewardedVideo->interactable = false;
    Bind(btnShowBanner, &TestAds::HandleOnButton_ShowBannerClick, showBannerClicked_);
    Bind(btnHideBanner, &TestAds::HandleOnButton_HideBannerClick, hideBannerClicked_);
    Bind(btnShowInterstitial, &TestAds::HandleOnButton_ShowInterstitialClick, interstitialClicked_);
    Bind(btnShowRewardedVideo, &TestAds::HandleOnButton_ShowRewardedVideoClick, rewardedClicked_);
    StartAdsIfNobodyDid();
}

// Availability is polled because an ad can load, be shown or run out at any moment without this
// screen being told.
void TestAds::Update() {
    if (btnShowInterstitial) btnShowInterstitial->interactable = VexaAds::IsInterstitialAvailable();
    if (btnShowRewardedVideo) btnShowRewardedVideo->interactable = VexaAds::IsRewardedVideoAvailable();
    ShowState(txtBannerState, BannerState());
    ShowState(txtInterstitialState, InterstitialState());
    ShowState(txtRewardedVideoState, RewardedVideoState());
}

// The order of the tests matters here and in the two functions below: the null test guards the
// reads after it, and the SDK test comes first because a missing banner means little before the
// SDK is up.
const char* TestAds::BannerState() {
    if (!MediationWrapper::IsSdkInitialized()) return "Banner: waiting for the ad SDK";
    if (!VexaAds::bannerAd) return "Banner: no banner ad unit";
    return VexaAds::bannerAd->IsShowing ? "Banner: requested / showing" : "Banner: hidden";
}

const char* TestAds::InterstitialState() {
    const auto& ad = VexaAds::interstitialAd;
    if (!ad) return "Interstitial: no ad unit yet";
    // Tested before IsLoaded, so an ad that is on screen is never announced as ready to show.
    if (ad->showInProgress()) return "Interstitial: on screen";
    return ad->IsLoaded() ? "Interstitial: loaded, ready to show" : "Interstitial: loading...";
}

const char* TestAds::RewardedVideoState() {
    const auto& ad = VexaAds::rewardedVideoAd;
    if (!ad) return "Rewarded video: no ad unit yet";
    if (ad->showInProgress()) return "Rewarded video: on screen";
    return ad->IsLoaded() ? "Rewarded video: available" : "Rewarded video: not available yet";
}

void TestAds::SetLastResult(const std::string& text) {
    if (txtLastResult) txtLastResult->text = text;
}

void TestAds::HandleOnButton_ShowBannerClick() {
    engine::Ref<TestAds> self(this);
    TestAdsActions::ShowBannerClicked([self](float height) {
        // A stream prints a height of 50 as "50", where std::to_string would give "50.000000".
        std::ostringstream text;
        text << "Banner shown, " << height << " px high";
        if (self) self->SetLastResult(text.str());
    });
}

void TestAds::HandleOnButton_HideBannerClick() {
    TestAdsActions::HideBannerClicked();
    // Hiding has no callback, so the result is written as soon as the call returns.
    SetLastResult("Banner hidden");
}

void TestAds::HandleOnButton_ShowInterstitialClick() {
    engine::Ref<TestAds> self(this);
    TestAdsActions::ShowInterstitialClicked([self] {
        if (self) self->SetLastResult("Interstitial finished");
    });
}

void TestAds::HandleOnButton_ShowRewardedVideoClick() {
    engine::Ref<TestAds> self(this);
    // The flag alone decides the wording: the video can finish without a reward.
    TestAdsActions::ShowRewardedVideoClicked([self](bool rewarded) {
        if (self)
            self->SetLastResult(rewarded ? "Rewarded video finished: reward earned"
                                         : "Rewarded video finished: no reward");
    });
}

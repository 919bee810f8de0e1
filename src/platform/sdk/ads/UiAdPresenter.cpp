/*
 * Draws the ads with two UI canvases, one for full-screen ads and one for the banner, each built
 * on first use and then hidden and shown again. The Ensure methods guard this: they rebuild a
 * canvas whose needed parts have gone and return false when no Runtime is current, in which case
 * the show call does nothing. Button presses are only passed on to the handlers; the screen
 * changes when the network answers with calls such as Close or SetCloseAvailable.
 */
#include "platform/sdk/ads/UiAdPresenter.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiFactory.h"

namespace engine {

namespace {

constexpr Color kBackdrop{0.02f, 0.02f, 0.05f, 0.94f};
constexpr Color kPanel{0.16f, 0.42f, 0.78f, 1};
constexpr Color kBanner{0.12f, 0.12f, 0.16f, 1};
constexpr Color kClose{0.85f, 0.25f, 0.25f, 1};

// Does nothing for an empty reference or without a current Runtime, which lets the destructor run
// late in shutdown.
void DestroyIfAlive(const Ref<GameObject>& object) {
    if (object && Runtime::TryCurrent()) GameObject::Destroy(object.get());
}

// Full size of the parent.
void Stretch(GameObject& object) { object.GetComponent<RectTransform>()->SetStretch(); }

}  // namespace

UiAdPresenter::~UiAdPresenter() {
    // A network replaced while the game runs takes its screens along; at the
    // end of a Runtime the scene has already gone and the refs read empty.
    DestroyIfAlive(canvas_);
    DestroyIfAlive(bannerCanvas_);
}

namespace {
// Whole seconds the countdown shows; 0 once the reward is earned.
int ShownSeconds(float remainingSeconds) {
    if (remainingSeconds <= 0) return 0;
    // Rounds up, so 4.2 shows 5 and the last second reads 1 until it is over. The small
    // subtraction keeps rounding noise such as 3.00005 at 3 instead of 4.
    const int seconds = static_cast<int>(std::ceil(remainingSeconds - 1e-4f));
    // A remainder below the tolerance would round to 0, which is reserved for an earned reward, so
    // it is held at 1.
    return seconds < 1 ? 1 : seconds;
}
}  // namespace

std::string UiAdPresenter::CountdownText(float remainingSeconds) {
    const int seconds = ShownSeconds(remainingSeconds);
    if (seconds == 0) return "Reward earned! Close the ad to collect it.";
    return "Reward in " + std::to_string(seconds) + " s";
}

bool UiAdPresenter::EnsureFullScreen() {
    // The show path uses these four without further checks, so losing one of them means building
    // the whole screen again.
    if (fullScreen_ && closeButton_ && label_ && countdown_) return true;
    if (!Runtime::TryCurrent()) return false;
    // Removes what is left of a damaged screen, so that two canvases never stack up.
    DestroyIfAlive(canvas_);

    GameObject* canvas = ui::CreateCanvas(kCanvasName, kSortingOrder);
    canvas->DontDestroyOnLoad();
    canvas_ = canvas;

    Image* backdrop = ui::CreateImage(canvas->transform(), "FullScreenAd", {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackdrop);
    GameObject& screen = backdrop->gameObject();
    // The image is created with size zero and gets its real extent here, covering the canvas.
    Stretch(screen);
    fullScreen_ = &screen;

    Image* panelImage =
        ui::CreateImage(screen.transform(), "Ad", {0.5f, 0.5f}, {0, 0}, {900, 1300}, kPanel, Shape::RoundedRectangle);
    panelImage->cornerRadius = 48;
    auto* panel = panelImage->gameObject().AddComponent<Button>();
    // The handler is looked up at the moment of the press, so one the network sets or clears after
    // the screen was built still takes effect.
    adClicked_ = panel->onClick.Connect([this] {
        if (onAdClicked) onAdClicked();
    });
    Transform& panelT = panelImage->transform();
    label_ = ui::CreateText(panelT, "Label", "", {0.5f, 1}, {0, -160}, {820, 160}, 84);
    ui::CreateText(panelT, "Notice", "Served by the built-in test ad network.\nNo real advertiser is involved.",
                   {0.5f, 0.5f}, {0, 60}, {820, 260}, 44, Color{1, 1, 1, 0.85f});
    countdown_ = ui::CreateText(panelT, "Countdown", "", {0.5f, 0}, {0, 200}, {820, 200}, 56);

    Button* close = ui::CreateButton(screen.transform(), "Close", "Close", {1, 1}, {-170, -110}, {260, 120}, kClose);
    closeClicked_ = close->onClick.Connect([this] {
        if (onClosePressed) onClosePressed();
    });
    closeButton_ = &close->gameObject();

    // Built hidden; ShowFullScreen fills in the texts before it switches the screen on.
    screen.SetActive(false);
    return true;
}

bool UiAdPresenter::EnsureBanner() {
    if (banner_ && bannerLabel_) return true;
    if (!Runtime::TryCurrent()) return false;
    DestroyIfAlive(bannerCanvas_);

    // One step below the full-screen canvas, so an ad covers the banner.
    GameObject* canvas = ui::CreateCanvas(kBannerCanvasName, kSortingOrder - 1);
    canvas->DontDestroyOnLoad();
    // One canvas unit is one pixel here, so the strip keeps its pixel height on any screen.
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1;
    bannerCanvas_ = canvas;

    Image* strip = ui::CreateImage(canvas->transform(), "Banner", {0.5f, 0}, {0, 0}, {0, 0}, kBanner);
    auto* rt = strip->GetComponent<RectTransform>();
    // The anchors span the parent's bottom edge from left to right, so a sizeDelta width of 0
    // means full width, while its second value is the height. The pivot at the bottom makes the
    // strip grow upwards.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 0};
    // A starting height only; ShowBanner sets the requested one each time.
    rt->sizeDelta = {0, 50};
    auto* button = strip->gameObject().AddComponent<Button>();
    bannerClicked_ = button->onClick.Connect([this] {
        if (onBannerClicked) onBannerClicked();
    });
    Text* text = ui::CreateText(strip->transform(), "Label", "", {0.5f, 0.5f}, {0, 0}, {0, 0}, 26);
    Stretch(text->gameObject());
    bannerLabel_ = text;
    banner_ = &strip->gameObject();

    canvas->SetActive(false);
    return true;
}

void UiAdPresenter::ShowFullScreen(const std::string& label, bool rewarded) {
    if (!EnsureFullScreen()) return;
    label_->text = label;
    countdown_->gameObject().SetActive(rewarded);
    // Hidden at first even if the previous ad left it visible; SetCloseAvailable brings it back
    // when the network allows closing.
    closeButton_->SetActive(false);
    fullScreen_->SetActive(true);
}

void UiAdPresenter::ShowInterstitial(const std::string& label) { ShowFullScreen(label, false); }

void UiAdPresenter::ShowRewarded(const std::string& label, float countdownSeconds) {
    ShowFullScreen(label, true);
    // ShownSeconds never returns -1, so the first SetCountdown writes its text even if the last
    // video stopped at the same number.
    shownSeconds_ = -1;
    SetCountdown(countdownSeconds);
}

void UiAdPresenter::SetCountdown(float remainingSeconds) {
    // Called every frame: the text changes once a second.
    const int seconds = ShownSeconds(remainingSeconds);
    // Between 4.9 and 4.1 seconds, for example, the shown value stays 5 and the text is left
    // alone.
    if (!countdown_ || seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    countdown_->text = CountdownText(remainingSeconds);
}

void UiAdPresenter::SetCloseAvailable(bool available) {
    if (closeButton_) closeButton_->SetActive(available);
}

void UiAdPresenter::Close() {
    // Only hides the screen, so the next ad reuses the objects and their click connections.
    if (fullScreen_) fullScreen_->SetActive(false);
}

void UiAdPresenter::ShowBanner(const std::string& label, float heightPixels) {
    if (!EnsureBanner()) return;
    bannerLabel_->text = label;
    banner_->GetComponent<RectTransform>()->sizeDelta = {0, heightPixels};
    // The canvas itself is switched on, matching EnsureBanner and HideBanner, which switch it off.
    bannerCanvas_->SetActive(true);
}

void UiAdPresenter::HideBanner() {
    if (bannerCanvas_) bannerCanvas_->SetActive(false);
}

}  // namespace engine

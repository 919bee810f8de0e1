/*
 * Builds the reward screens from real components so that tests can tap through them. A typical
 * builder makes a canvas, puts an inactive root on it, adds the controller, creates the widgets
 * and wires them into its fields, then activates the root and returns the controller. Popups come
 * in two kinds: those with a PopupContainer hang their widgets on a body that starts hidden, while
 * the rating and feedback popups use a PopupAnimation with a mask and a panel. Widget names matter
 * because taps go by object path, and the canvas sorting orders decide which screen covers
 * another.
 */
#include "integration/rewards/RewardScreens.h"

#include "platform/core/Layers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/FeedbackPopupManager.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/RatePopup.h"
#include "rewards/ShopAvatar.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopItemPicture.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopScrollView.h"
#include "rewards/ShopTutorialController.h"
#include "rewards/popups/PopupAnimation.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/MoneyRunningAnimation.h"
#include "screens/NoAdsPanel.h"
#include "screens/WinScene.h"

using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::Transform;
using engine::Vector2;
namespace ui = engine::ui;

namespace rewards_test {
namespace {

// Used as the anchor, it makes the position that follows an offset from the middle of the parent;
// {0.5f, 1} measures from the middle of the top edge instead.
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Color kPanel{0.18f, 0.2f, 0.28f, 0.95f};
constexpr Color kGreen{0.3f, 0.75f, 0.35f, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.55f, 1};

// An object that stays inactive until the builder has set every field.
GameObject* MakeRoot(const std::string& name, Transform& parent) {
    GameObject* root = GameObject::Create(name, &parent, false);
    // The layer is copied from the canvas, so the whole screen is built on the layer of its
    // parent.
    root->SetLayer(parent.gameObject().layer());
    root->AddComponent<engine::RectTransform>()->SetStretch();
    return root;
}

// The fading body of a PopupContainer, hidden until the popup shows.
engine::CanvasGroup* MakeBody(GameObject& root) {
    // The zero size does not matter, as the stretch on the next line makes the body fill the root.
    GameObject* body = ui::CreateRect(root.transform(), "Body", kCenter, {0, 0}, {0, 0});
    body->GetComponent<engine::RectTransform>()->SetStretch();
    auto* group = body->AddComponent<engine::CanvasGroup>();
    ui::CreateImage(body->transform(), "Background", kCenter, {0, 0}, {1000, 1600}, kPanel, Shape::RoundedRectangle);
    // Widgets can still be added to the inactive body. They count as hidden for Shown and Tap
    // until the container activates it, even after the root is active.
    body->SetActive(false);
    return group;
}

// Callers reach the body through cvGroup and must put their widgets there, not on the root, or
// these would neither hide nor fade with the popup.
PopupContainer* AddContainer(GameObject& root) {
    auto* container = root.AddComponent<PopupContainer>();
    container->cvGroup = MakeBody(root);
    return container;
}

// The name serves as both object name and label, so the last part of a tap path is also the text
// on the button.
engine::Button* Button(Transform& parent, const std::string& name, Vector2 position, Color color = kGreen) {
    return ui::CreateButton(parent, name, name, kCenter, position, {360, 130}, color);
}

}  // namespace

GameObject* MakeCanvas(const std::string& name, int sortingOrder) { return ui::CreateCanvas(name, sortingOrder); }

// The first item goes top left and the list in the shop follows the order of creation, so Item4 is
// shopItems[4]. The height of the grid is fixed and does not depend on itemCount.
ShopManager* BuildShop(int itemCount) {
    GameObject* canvas = MakeCanvas("ShopCanvas", 30);
    GameObject* root = MakeRoot("Shop", canvas->transform());
    auto* shop = root->AddComponent<ShopManager>();
    GameObject* content = ui::CreateRect(root->transform(), "Content", kCenter, {0, 0}, {0, 0});
    content->GetComponent<engine::RectTransform>()->SetStretch();
    ui::CreateImage(content->transform(), "Background", kCenter, {0, 0}, {1080, 1920}, kPanel);
    shop->content = content->GetComponent<engine::RectTransform>();
    shop->txtMoney = ui::CreateText(content->transform(), "TxtMoney", "0", {0.5f, 1}, {0, -120}, {600, 100});
    shop->btnHome = Button(content->transform(), "BtnHome", {0, -820});
    // Three columns of six rows: taller than the viewport, so the grid scrolls.
    engine::Image* viewport =
        ui::CreateImage(content->transform(), "Viewport", kCenter, {0, 40}, {900, 1200}, Color{0, 0, 0, 0});
    // The viewport image is fully transparent; it gives the scroll view its area of 900 by 1200
    // without hiding the panel.
    viewport->gameObject().AddComponent<ShopScrollView>();
    // Six cells and five gaps make 1560 + 120 = 1680, which is 480 more than the viewport shows. A
    // change to the cell size or spacing below must be repeated here.
    GameObject* grid = ui::CreateRect(viewport->transform(), "Grid", {0.5f, 1}, {0, 0}, {900, 6 * 260 + 5 * 24});
    // With anchor and pivot both at the top, the grid hangs from the upper edge of the viewport,
    // and offset zero shows the first row.
    grid->GetComponent<engine::RectTransform>()->pivot = {0.5f, 1};
    viewport->GetComponent<ShopScrollView>()->content = grid->GetComponent<engine::RectTransform>();
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {260, 260};
    layout->spacing = {24, 24};
    layout->constraint = engine::GridConstraint::FixedColumnCount;
    // Three cells and two gaps take 3 * 260 + 2 * 24 = 828, which fits the width of 900.
    layout->constraintCount = 3;
    for (int i = 0; i < itemCount; ++i) {
        // Anchor and position are only a start, because the layout group of the grid places the
        // entries.
        engine::Image* entry = ui::CreateImage(grid->transform(), "Item" + std::to_string(i), kCenter, {0, 0},
                                               {260, 260}, Color{0.95f, 0.95f, 1, 1}, Shape::RoundedRectangle);
        auto* button = entry->gameObject().AddComponent<ShopItemButton>();
        auto* item = entry->gameObject().AddComponent<ShopItem>();
        item->btnItem = button;
        // The designs repeat when there are more items than drawings: with 16 designs, item 17
        // would get design 1.
        item->shopItemGo = ShopItemPicture::Create(entry->transform(), i % ShopItemPicture::DesignCount());
        // The three overlays come after the picture, so they are drawn over it. The lock comes
        // last and covers the whole cell. ShopItem decides which of them show.
        item->panelUnlock =
            &ui::CreateImage(entry->transform(), "Unlocked", {0.85f, 0.85f}, {0, 0}, {40, 40}, kGreen, Shape::Circle)
                 ->gameObject();
        item->panelSelected = &ui::CreateImage(entry->transform(), "Selected", {0.15f, 0.85f}, {0, 0}, {50, 50},
                                               Color{1, 0.8f, 0.2f, 1}, Shape::Star)
                                   ->gameObject();
        item->panelLock = &ui::CreateImage(entry->transform(), "Locked", kCenter, {0, 0}, {260, 260},
                                           Color{0, 0, 0, 0.55f}, Shape::RoundedRectangle)
                               ->gameObject();
        shop->shopItems.emplace_back(item);
    }
    root->SetActive(true);
    return shop;
}

// The root ends up active with its body still hidden, so the components are awake before the win
// is shown.
WinScene* BuildWinScene() {
    GameObject* canvas = MakeCanvas("WinCanvas", 20);
    GameObject* root = MakeRoot("WinScene", canvas->transform());
    auto* win = root->AddComponent<WinScene>();
    win->container = AddContainer(*root);
    // A reference to the popup body, which exists only once AddContainer has run; the widgets
    // below are its children and fade with it.
    Transform& body = win->container->cvGroup->transform();
    win->TxtCheering = ui::CreateText(body, "TxtCheering", "", kCenter, {0, 650}, {900, 140}, 96);
    win->txtCurrentMoney = ui::CreateText(body, "TxtCurrentMoney", "", kCenter, {0, 500}, {500, 100});
    win->handLeft = ui::CreateImage(body, "HandLeft", kCenter, {-300, 250}, {200, 200}, Color::White(), Shape::Hand)
                        ->GetComponent<engine::RectTransform>();
    win->handRight = ui::CreateImage(body, "HandRight", kCenter, {300, 250}, {200, 200}, Color::White(), Shape::Hand)
                         ->GetComponent<engine::RectTransform>();
    win->imgGiftBox = ui::CreateImage(body, "GiftBox", kCenter, {0, 0}, {220, 220}, Color::White(), Shape::GiftBox);
    // A filled image can be drawn in part, so the box can show progress along with the percentage
    // beneath it.
    win->imgGiftBox->type = engine::ImageType::Filled;
    win->imgGiftBox->fillMethod = engine::FillMethod::Vertical;
    win->txtUnlockShopItemPercent = ui::CreateText(body, "TxtPercent", "", kCenter, {0, -150}, {300, 80});
    // Kept in a local because the two labels below are children of the button.
    engine::Button* video = Button(body, "BtnWatchRewardVideo", {0, -350});
    win->btnWatchRewardVideo = video;
    win->txtRewardByWatchReardedVideo =
        ui::CreateText(video->transform(), "TxtReward", "", {0.3f, 0.5f}, {0, 0}, {200, 100});
    // On a button 360 wide the anchors 0.3 and 0.8 lie at 108 and 288. With centred pivots the
    // labels span 8 to 208 and 228 to 348, so they do not overlap.
    win->txtRewardMultiply = ui::CreateText(video->transform(), "TxtMultiply", "", {0.8f, 0.5f}, {0, 0}, {120, 100});
    win->btnNextLevel = Button(body, "BtnNextLevel", {0, -550}, kGrey);
    win->crossPromoParent = ui::CreateRect(body, "CrossPromo", kCenter, {210, 260}, {300, 300});
    GameObject* avatar = ui::CreateRect(body, "Avatar", kCenter, {-380, 700}, {160, 160});
    // Needs no fields from here, so the component is not kept.
    avatar->AddComponent<ShopAvatar>();
    GameObject* coins = ui::CreateRect(body, "MoneyRun", kCenter, {0, 0}, {0, 0});
    auto* money = coins->AddComponent<MoneyRunningAnimation>();
    // The money label is both the target of the coins and the counter that runs up.
    money->MoneyRunEndPos = &win->txtCurrentMoney->transform();
    money->txtMoney = win->txtCurrentMoney;
    money->scatter = 150;
    win->moneyRunAnim = money;
    root->SetActive(true);
    return win;
}

// Cannot use MakeRoot, which needs a parent: here the parent may be null, and then the screen
// stands at the scene root. The root therefore carries its own canvas and sets the UI layer
// itself.
ChestTreasureController* BuildChestScreen(int chestCount, Transform* parent) {
    GameObject* root = GameObject::Create("ChestTreasure", parent, false);
    root->SetLayer(engine::Layers::kUI);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::CanvasScaler>();
    // Above the win screen at 20 and the shop at 30, so the chests cover both and take the taps.
    root->AddComponent<engine::Canvas>()->sortingOrder = 40;
    auto* chest = root->AddComponent<ChestTreasureController>();
    GameObject* container = ui::CreateRect(root->transform(), "Container", kCenter, {0, 0}, {0, 0});
    container->GetComponent<engine::RectTransform>()->SetStretch();
    ui::CreateImage(container->transform(), "Background", kCenter, {0, 0}, {1080, 1920}, kPanel);
    // Left active, unlike the body of a PopupContainer, so this builder does not hide the screen
    // before it is activated.
    chest->container = container;
    Transform& c = container->transform();
    chest->txtGems = ui::CreateText(c, "TxtGems", "", kCenter, {0, 820}, {500, 100});
    chest->imgBestReward = ui::CreateImage(c, "BestReward", kCenter, {0, 620}, {220, 220}, Color::White());
    GameObject* keys = ui::CreateRect(c, "Keys", kCenter, {0, 440}, {480, 120});
    chest->keysParent = keys;
    // One key for each chance. The first three stand at -140, 0 and 140, which centres a row of
    // three.
    for (int k = 0; k < ChestTreasureController::CHANCES; ++k)
        chest->goKeys.emplace_back(&ui::CreateImage(keys->transform(), "Key" + std::to_string(k), kCenter,
                                                    {-140.0f + 140.0f * static_cast<float>(k), 0}, {110, 110},
                                                    Color{1, 0.8f, 0.2f, 1}, Shape::Key)
                                        ->gameObject());
    // Sized for nine chests: three rows of 240 with two gaps of 30 fill the height of 780, and
    // three columns take 840 of the 900.
    GameObject* grid = ui::CreateRect(c, "Chests", kCenter, {0, -40}, {900, 780});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {260, 240};
    layout->spacing = {30, 30};
    layout->constraint = engine::GridConstraint::FixedColumnCount;
    layout->constraintCount = 3;
    for (int i = 0; i < chestCount; ++i) {
        // The button is transparent and has no label, so the chest is seen through its children,
        // while the whole cell takes the tap whichever child is showing.
        engine::Button* button = ui::CreateButton(grid->transform(), "Chest" + std::to_string(i), "", kCenter, {0, 0},
                                                  {260, 240}, Color{0, 0, 0, 0});
        Transform& t = button->transform();
        auto* item = button->gameObject().AddComponent<ChestTreasureItem>();
        item->go3D =
            &ui::CreateImage(t, "Closed", kCenter, {0, 0}, {220, 200}, Color{0.7f, 0.45f, 0.2f, 1}, Shape::Chest)
                 ->gameObject();
        // Burst, money and item share their centre with the closed chest. All are wired here and
        // none is switched off; what is visible is up to ChestTreasureItem.
        item->explotion =
            &ui::CreateImage(t, "Burst", kCenter, {0, 0}, {240, 240}, Color{1, 0.9f, 0.4f, 0.8f}, Shape::Star)
                 ->gameObject();
        GameObject* moneyGroup = ui::CreateRect(t, "Money", kCenter, {0, 0}, {220, 200});
        item->moneyGroup = moneyGroup;
        item->txtWinMoney = ui::CreateText(moneyGroup->transform(), "TxtWinMoney", "", kCenter, {0, 0}, {200, 90});
        GameObject* itemGroup = ui::CreateRect(t, "ShopItem", kCenter, {0, 0}, {220, 200});
        item->shopItemGroup = itemGroup;
        // An empty holder under which the picture of a won item can be placed, which is why the
        // field takes a transform.
        item->imgShopItem =
            &ui::CreateRect(itemGroup->transform(), "Picture", kCenter, {0, 0}, {180, 180})->transform();
        chest->chests.emplace_back(item);
    }
    chest->btnWatchRewardVideo = Button(c, "BtnWatchRewardVideo", {0, -560});
    chest->btnNoThanks = Button(c, "BtnNoThanks", {0, -740}, kGrey);
    // Shares its place with BtnNoThanks. Only one of them should be active at a time, since this
    // one is created later and would cover the other, whose tap would then fail.
    chest->btnClose = Button(c, "BtnClose", {0, -740}, kGrey);
    GameObject* coins = ui::CreateRect(c, "MoneyRun", kCenter, {0, 0}, {0, 0});
    auto* money = coins->AddComponent<MoneyRunningAnimation>();
    money->MoneyRunEndPos = &chest->txtGems->transform();
    money->txtMoney = chest->txtGems;
    money->scatter = 150;
    chest->moneyRunAnim = money;
    root->SetActive(true);
    return chest;
}

OneTimeOfferController* BuildOneTimeOffer() {
    GameObject* canvas = MakeCanvas("OfferCanvas", 25);
    GameObject* root = MakeRoot("OneTimeOffer", canvas->transform());
    auto* offer = root->AddComponent<OneTimeOfferController>();
    offer->container = AddContainer(*root);
    Transform& body = offer->container->cvGroup->transform();
    // Fills the offer's fields through its parameters. The price is a pointer because it may be
    // left out: with null no label is made and the field keeps its value.
    auto card = [&](const std::string& name, float x, engine::Ref<Transform>& picture, engine::Ref<engine::Button>& btn,
                    engine::Ref<engine::Text>* price) {
        GameObject* go = ui::CreateRect(body, name, kCenter, {x, 200}, {300, 600});
        picture = &ui::CreateRect(go->transform(), "Picture", kCenter, {0, 100}, {240, 240})->transform();
        btn = ui::CreateButton(go->transform(), "Btn", "Take", kCenter, {0, -180}, {260, 120}, kGreen);
        if (price) *price = ui::CreateText(go->transform(), "TxtPrice", "", kCenter, {0, -60}, {260, 80});
    };
    // Cards 300 wide at -330, 0 and 330 leave gaps of 30 and reach from -480 to 480, inside the
    // background of 1000.
    card("BadCard", -330, offer->badOfferContainer, offer->btnBadOffer, &offer->txtBadOfferPrice);
    card("GoodCard", 0, offer->goodOfferContainer, offer->btnGoodOffer, &offer->txtGoodOfferPrice);
    // The best offer has no price label.
    card("BestCard", 330, offer->bestOfferContainer, offer->btnBestOffer, nullptr);
    offer->btnNoThanks = Button(body, "BtnNoThanks", {0, -500}, kGrey);
    // Sits over the middle card at the same height, and is drawn above it because it is created
    // later.
    offer->winContainer = &ui::CreateRect(body, "WinContainer", kCenter, {0, 200}, {400, 400})->transform();
    // An empty rect, so nothing is drawn when it is switched on; a test can only tell whether it
    // is active.
    offer->unlockSuccessParticle = ui::CreateRect(body, "Celebration", kCenter, {0, 200}, {500, 500});
    root->SetActive(true);
    return offer;
}

ShopTutorialController* BuildShopTutorial() {
    GameObject* canvas = MakeCanvas("TutorialCanvas", 26);
    GameObject* root = MakeRoot("ShopTutorial", canvas->transform());
    auto* tutorial = root->AddComponent<ShopTutorialController>();
    tutorial->container = AddContainer(*root);
    Transform& body = tutorial->container->cvGroup->transform();
    tutorial->imgPromoShop =
        ui::CreateImage(body, "PromoShop", kCenter, {0, 300}, {600, 500}, kGrey)->GetComponent<engine::RectTransform>();
    // On the same centre as the promo picture and created after it, so an item placed here is
    // drawn in front.
    tutorial->shopItemContainer = &ui::CreateRect(body, "ItemHolder", kCenter, {0, 300}, {260, 260})->transform();
    tutorial->btnUnlockRewardVideo = Button(body, "BtnUnlockRewardVideo", {0, -300});
    tutorial->btnNoThanks = Button(body, "BtnNoThanks", {0, -500}, kGrey);
    tutorial->unlockSuccessParticle = ui::CreateRect(body, "Celebration", kCenter, {0, 300}, {500, 500});
    root->SetActive(true);
    return tutorial;
}

namespace {
// The dimmed mask and the popping panel of a PopupAnimation.
PopupAnimation* AddPopupAnimation(GameObject& root, Transform*& panelOut) {
    auto* anim = root.AddComponent<PopupAnimation>();
    // Created before the panel so that it lies behind it. The two are siblings, so the panel can
    // move or scale without the dimming, which fades through its own group.
    engine::Image* mask = ui::CreateImage(root.transform(), "Mask", kCenter, {0, 0}, {0, 0}, Color{0, 0, 0, 0.6f});
    mask->GetComponent<engine::RectTransform>()->SetStretch();
    anim->maskPanel = mask->gameObject().AddComponent<engine::CanvasGroup>();
    GameObject* panel = ui::CreateRect(root.transform(), "Panel", kCenter, {0, 0}, {900, 900});
    ui::CreateImage(panel->transform(), "Background", kCenter, {0, 0}, {900, 900}, kPanel, Shape::RoundedRectangle);
    anim->popupPanel = panel->GetComponent<engine::RectTransform>();
    // Buttons must be children of the panel to move with it, so the caller gets its transform.
    // Nothing is hidden here; that is left to the components.
    panelOut = &panel->transform();
    return anim;
}
}  // namespace

RatePopup* BuildRatePopup() {
    GameObject* canvas = MakeCanvas("RateCanvas", 50);
    GameObject* root = MakeRoot("RatePopup", canvas->transform());
    // Set by AddPopupAnimation, which must therefore run before the first button is made on the
    // panel.
    Transform* panel = nullptr;
    auto* anim = AddPopupAnimation(*root, panel);
    auto* rate = root->AddComponent<RatePopup>();
    rate->PopupAnim = anim;
    // At 360 wide, the buttons at -200 and 200 leave a gap of 40 between them.
    rate->BtnSmile = Button(*panel, "BtnSmile", {-200, 0});
    rate->BtnSad = Button(*panel, "BtnSad", {200, 0}, kGrey);
    rate->BtnClose = Button(*panel, "BtnClose", {0, -300}, kGrey);
    root->SetActive(true);
    return rate;
}

FeedbackPopupManager* BuildFeedbackPopup() {
    // One above the rating popup at 50, so the form covers it if both are on screen.
    GameObject* canvas = MakeCanvas("FeedbackCanvas", 51);
    GameObject* root = MakeRoot("FeedbackPopup", canvas->transform());
    Transform* panel = nullptr;
    auto* anim = AddPopupAnimation(*root, panel);
    auto* feedback = root->AddComponent<FeedbackPopupManager>();
    feedback->PopupAnimation = anim;
    engine::Image* field = ui::CreateImage(*panel, "TxtContent", kCenter, {0, 150}, {800, 300}, Color::White());
    auto* input = field->gameObject().AddComponent<engine::InputField>();
    // The input shows its text through this child label, black on the white field.
    input->textComponent =
        ui::CreateText(field->transform(), "Text", "", kCenter, {0, 0}, {780, 280}, 40, Color::Black());
    feedback->TxtContent = input;
    engine::Button* send = Button(*panel, "BtnSend", {-200, -250});
    feedback->BtnSend = send;
    // Looks up the label that the button made for itself. Find gives null when no child has that
    // name, and the field is then null too.
    feedback->TxtSend = send->transform().Find("Text") ? &send->transform().Find("Text")->gameObject() : nullptr;
    // A child of the send button, so it appears on top of it. It is not switched off here, yet the
    // form is expected to open with it hidden.
    feedback->Spiner =
        ui::CreateImage(send->transform(), "Spinner", kCenter, {0, 0}, {80, 80}, Color::White(), Shape::Ring)
            ->gameObject();
    feedback->BtnCancel = Button(*panel, "BtnCancel", {200, -250}, kGrey);
    root->SetActive(true);
    return feedback;
}

// The highest sorting order of these screens, so the panel lies over the others.
NoAdsPanel* BuildNoAdsPanel() {
    GameObject* canvas = MakeCanvas("NoAdsCanvas", 60);
    GameObject* root = MakeRoot("NoAdsPanel", canvas->transform());
    auto* panel = root->AddComponent<NoAdsPanel>();
    panel->container = AddContainer(*root);
    panel->btnClose = Button(panel->container->cvGroup->transform(), "BtnClose", {0, -300}, kGrey);
    root->SetActive(true);
    return panel;
}

}  // namespace rewards_test

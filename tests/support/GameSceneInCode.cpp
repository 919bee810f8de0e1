// The game scene of assets/Scenes/Game.json built in code: the same object
// paths, game components and references, with the interactive widgets at the
// same places, so tests drive the same game whichever way it was built. Looks
// (colours, shapes, type) are left out; the template is the one that is shipped.
#include "game/GameController.h"
#include "game/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/popups/PopupAnimation.h"
#include "rewards/popups/PopupContainer.h"
#include "rewards/popups/PopupController.h"
#include "screens/BackgroundController.h"
#include "screens/CameraController.h"
#include "screens/GameScene.h"
#include "screens/LayoutComponents.h"
#include "screens/LoseScene.h"
#include "screens/NoAdsPanel.h"
#include "screens/PauseScene.h"
#include "screens/SoundController.h"
#include "screens/StartScene.h"
#include "screens/Switch.h"
#include "screens/TutorialController.h"
#include "services/core/VexaBehaviour.h"
#include "services/rating/VexaAppRaterCustomUI.h"
#include "support/GameFixture.h"

using engine::GameObject;
using engine::Vector2;

namespace testsupport {

namespace {

// A null parent makes the object a root. The active flag goes into Create instead of being set
// afterwards, so a hidden object is hidden from the moment it exists.
GameObject* Node(GameObject* parent, const char* name, bool active = true) {
    return GameObject::Create(name, parent ? &parent->transform() : nullptr, active);
}

// Places a fixed-size rectangle at one anchor point of the parent. Anchors are fractions of the
// parent and the offset leads inwards from there: {0, 1} with {110, -110} is 110 right of and 110
// below the top left corner, while {0.5f, 0} with {0, 300} is 300 above the middle of the bottom
// edge.
GameObject* Rect(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, bool active = true) {
    GameObject* o = Node(parent, name, active);
    o->AddComponent<engine::RectTransform>()->SetAnchored(anchor, pos, size);
    return o;
}

// Counterpart of Rect for objects that fill their parent, which is why it takes no anchor, offset
// or size.
GameObject* Stretch(GameObject* parent, const char* name, bool active = true) {
    GameObject* o = Node(parent, name, active);
    o->AddComponent<engine::RectTransform>()->SetStretch();
    return o;
}

// Touches are ignored unless the caller asks for them, so fills, icons and knobs do not catch
// input meant for a widget. Buttons, panels and backdrops pass true.
engine::Image* Picture(GameObject* o, bool raycastTarget = false) {
    auto* image = o->AddComponent<engine::Image>();
    image->raycastTarget = raycastTarget;
    return image;
}

// Each label gets the same 600 by 120 box at its parent's centre, so labels under one parent
// overlap. It returns the Text and not its object, so the result can go straight into a
// controller's field.
engine::Text* Label(GameObject* parent, const char* name, const char* text, bool active = true) {
    GameObject* o = Rect(parent, name, {0.5f, 0.5f}, {0, 0}, {600, 120}, active);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    return t;
}

// The image takes touches and gives the button its hit area, so it has to stay even though looks
// are left out. A null label, as for BtnPause, adds no text child; otherwise a child named "Text"
// fills the button.
engine::Button* Btn(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size,
                    const char* label = nullptr, bool active = true) {
    GameObject* o = Rect(parent, name, anchor, pos, size, active);
    Picture(o, true);
    auto* button = o->AddComponent<engine::Button>();
    if (label) {
        GameObject* text = Stretch(o, "Text");
        text->AddComponent<engine::Text>()->text = label;
    }
    return button;
}

// The order decides how the full-screen canvases stack. The callers climb from 10 for the HUD
// through 60 for the popup to 100 for the loading canvas, so a new canvas needs a number that fits
// between its neighbours.
GameObject* Canvas(GameObject* parent, const char* name, int order, bool active = true) {
    GameObject* o = Stretch(parent, name, active);
    o->AddComponent<engine::Canvas>()->sortingOrder = order;
    o->AddComponent<engine::CanvasScaler>();
    return o;
}

// A full-screen group that starts hidden and transparent, with a dim backdrop.
GameObject* PopupBody(GameObject* parent, const char* name, engine::CanvasGroup** group, bool active = false) {
    GameObject* body = Stretch(parent, name, active);
    auto* g = body->AddComponent<engine::CanvasGroup>();
    g->alpha = 0;
    // The group is handed out because the caller gets only the body back, yet must wire the group
    // into the popup's controller or container.
    if (group) *group = g;
    // The backdrop is made before the caller adds its panel to the body, so it comes first among
    // the siblings and lies behind the panel. As a raycast target it catches touches beside the
    // panel.
    Picture(Stretch(body, "Dim"), true);
    return body;
}

// The panel takes touches itself, so a tap between its buttons does not fall through to the
// backdrop. Widgets are made as its children, so their anchors refer to the panel and not to the
// screen.
GameObject* Panel(GameObject* parent, Vector2 size) {
    GameObject* panel = Rect(parent, "Panel", {0.5f, 0.5f}, {0, 0}, size);
    Picture(panel, true);
    return panel;
}

// Builds a track that is also the button, with a sliding knob inside it, and hands both to the
// Switch. The knob is created at -47, the same value as offPosX, so the picture starts in the off
// position.
Vexa::Switch* SwitchAt(GameObject* panel, const char* name, Vector2 pos) {
    GameObject* o = Rect(panel, name, {0.5f, 0.5f}, pos, {190, 96});
    auto* track = Picture(o, true);
    o->AddComponent<engine::Button>();
    auto* sw = o->AddComponent<Vexa::Switch>();
    GameObject* knob = Rect(o, "Knob", {0.5f, 0.5f}, {-47, 0}, {80, 80});
    // The knob is no raycast target, so a touch on it reaches the track, which carries the button.
    Picture(knob);
    sw->imgCheckmark = knob->GetComponent<engine::RectTransform>();
    sw->imgBackground = track;
    // The track is 190 wide and the knob 80, so at 47 the knob's edge is at 47 + 40 = 87, 8 short
    // of the track's edge at 95. Change these offsets together with the sizes and the knob's
    // starting place.
    sw->onPosX = 47;
    sw->offPosX = -47;
    return sw;
}

// Creates the HUD widgets and stores each in the GameScene field that uses it, then returns the
// component for the GameController. Fields are filled after AddComponent, so the root must still
// be inactive when this runs.
GameScene* BuildHud(GameObject* root) {
    GameObject* canvas = Canvas(root, "HUD", 10);
    auto* hud = canvas->AddComponent<GameScene>();

    GameObject* top = Node(canvas, "TopBar");
    top->AddComponent<engine::RectTransform>()->SetStretch();
    // The result is not kept here: the pause scene looks this button up later by the path
    // HUD/TopBar/BtnPause, so none of those three names can change alone.
    Btn(top, "BtnPause", {0, 1}, {110, -110}, {130, 130});
    hud->txtLevelDesign2 = Label(top, "TxtLevel", "LEVEL 1");

    GameObject* progress = Rect(top, "LevelProgress", {0.5f, 1}, {0, -190}, {520, 34}, false);
    auto* slider = progress->AddComponent<engine::Slider>();
    // The slider only displays progress; players must not be able to drag it.
    slider->interactable = false;
    GameObject* fillArea = Stretch(progress, "FillArea");
    slider->fillRect = Stretch(fillArea, "Fill")->GetComponent<engine::RectTransform>();
    hud->playerProgress = slider;
    hud->txtCurrentLevel = Label(progress, "TxtCurrentLevel", "1");
    hud->txtNextLevel = Label(progress, "TxtNextLevel", "2");

    GameObject* gems = Rect(top, "GemPanel", {1, 1}, {-190, -110}, {300, 100});
    GameObject* imgGem = Rect(gems, "ImgGem", {0, 0.5f}, {50, 0}, {90, 90});
    hud->imgGem = Picture(imgGem);
    // Points at the gem icon's own transform, so ImgGem has to be created first and has to live as
    // long as the panel uses it.
    gems->AddComponent<AnchorCoinCanvas>()->CoinTransform = &imgGem->transform();
    hud->txtGem = Label(gems, "TxtGem", "0");
    hud->txtBest = Label(top, "TxtBest", "0", false);
    GameObject* keys = Rect(top, "Keys", {1, 1}, {-190, -205}, {240, 70});
    // The keys share one spot and start hidden. Their order here is their order in the list, as it
    // is for the lives and stars below.
    for (const char* key : {"Key1", "Key2", "Key3"})
        hud->chestTreasureKeys.emplace_back(Rect(keys, key, {0.5f, 0.5f}, {0, 0}, {64, 64}, false));
    hud->btnShop = Btn(top, "BtnShop", {0, 1}, {110, -270}, {130, 130});

    GameObject* question = Rect(canvas, "LevelQuestion", {0.5f, 1}, {0, -400}, {940, 190}, false);
    hud->levelQuestionPanelTF = question->GetComponent<engine::RectTransform>();
    hud->levelQuestionText = Label(question, "Text", "");

    GameObject* lives = Rect(canvas, "Lives", {0.5f, 1}, {0, -560}, {330, 90});
    for (const char* life : {"Life1", "Life2", "Life3"}) {
        auto* image = Picture(Rect(lives, life, {0.5f, 0.5f}, {0, 0}, {86, 80}));
        image->type = engine::ImageType::Filled;
        // The life images are active but start empty: the amount is 0, and it takes the Filled
        // type for an amount to matter.
        image->fillAmount = 0;
        hud->lives.emplace_back(image);
    }

    GameObject* bottom = Node(canvas, "BottomBar");
    bottom->AddComponent<engine::RectTransform>()->SetStretch();
    // Reset and hint start hidden while skip is visible. They sit at the left, middle and right of
    // the bottom edge.
    hud->btnResetLevel = Btn(bottom, "BtnResetLevel", {0, 0}, {170, 300}, {260, 130}, "RESET", false);
    hud->btnHint = Btn(bottom, "BtnHint", {0.5f, 0}, {0, 300}, {260, 130}, "HINT", false);
    hud->btnSkip = Btn(bottom, "BtnSkip", {1, 0}, {-190, 300}, {300, 130}, "SKIP");

    // These icons are bare rectangles without an image, because only their paths, places and
    // active state matter here.
    hud->iconSmile = Rect(canvas, "IconSmile", {0.5f, 0.5f}, {0, 150}, {360, 360}, false);
    hud->iconCry = Rect(canvas, "IconCry", {0.5f, 0.5f}, {0, 150}, {360, 360}, false);
    hud->chestTreasureKey = Rect(canvas, "FlyingKey", {0.5f, 0.5f}, {0, 0}, {260, 260}, false);
    hud->txtPerfect1 = Label(canvas, "TxtPerfect1", "", false);
    hud->txtPerfect2 = Label(canvas, "TxtPerfect2", "", false);
    hud->txtBonus = Label(canvas, "TxtBonus", "BONUS", false);
    hud->txtMultiplyBestScore = Label(canvas, "TxtMultiplyBestScore", "x2", false);
    hud->txtMultiplyGem = Label(canvas, "TxtMultiplyGem", "x2", false);
    hud->txtScoreNormalTemplate = Label(canvas, "TxtScoreNormal", "+0", false);
    hud->txtScoreMultiplyTemplate = Label(canvas, "TxtScoreMultiply", "+0", false);
    GameObject* stage = Rect(canvas, "StageProgress", {0.5f, 1}, {0, -660}, {520, 40}, false);
    hud->stageProgressRoof = stage;
    auto* stageFill = Picture(Stretch(stage, "Fill"));
    // Unlike the lives, no fill amount is set for the stage and fever bars, so they start with the
    // component's default; both are hidden at first.
    stageFill->type = engine::ImageType::Filled;
    hud->imgStageProgress = stageFill;
    hud->textStagePercent = Label(stage, "TxtPercent", "0%");
    auto* fever = Picture(Rect(canvas, "FeverBar", {0.5f, 1}, {0, -720}, {520, 30}, false));
    fever->type = engine::ImageType::Filled;
    hud->imgFeverProgress = fever;
    GameObject* stars = Rect(canvas, "Stars", {0.5f, 0.5f}, {0, 560}, {400, 120});
    for (const char* star : {"Star1", "Star2", "Star3"})
        hud->stars.emplace_back(Rect(stars, star, {0.5f, 0.5f}, {0, 0}, {110, 110}, false));
    return hud;
}

}  // namespace

// Builds the objects, wires references as soon as both ends exist, activates the root and returns
// it. The HUD must come before the pause scene, and the GameController gets its references last
// because they point at objects from all over the scene.
GameObject* BuildGameSceneInCode() {
    // Everything is built under an inactive root and activated at the end, so
    // every field is set before the first Awake, as a template does.
    GameObject* root = GameObject::Create("Game", nullptr, false);

    GameObject* cameraObject = Node(root, "GameCamera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetLocalPosition({0, 4, -10});
    cameraObject->transform().SetLocalEulerAngles({15, 0, 0});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    auto* cameraController = cameraObject->AddComponent<CameraController>();
    cameraController->myCamera = camera;
    // Equals the camera's distance from the z = 0 plane, since it stands at z = -10; keep the two
    // in step.
    cameraController->distanceFromCamera = 10;
    Node(root, "Directional Light")->AddComponent<engine::Light>();

    GameObject* levelObject = Node(root, "LevelController");
    auto* levelController = levelObject->AddComponent<LevelController>();
    GameObject* particleObject = Node(levelObject, "WinParticle");
    particleObject->transform().SetLocalPosition({0, 2, 0});
    auto* particle = particleObject->AddComponent<engine::ParticleSystem>();
    // With this on, activating the root at the end would already set off the win effect. It is a
    // single burst: 140 a second for 0.35 seconds gives about 49 particles.
    particle->playOnAwake = false;
    particle->looping = false;
    particle->duration = 0.35f;
    particle->emissionRate = 140;
    levelController->winParticle = particle;

    auto* game = Node(root, "GameController")->AddComponent<GameController>();
    GameObject* player = Node(root, "Player");
    player->AddComponent<PlayerController>();

    GameObject* background = Node(root, "Background");
    // World-space canvases are put together by hand, because the Canvas helper would stretch them
    // and add a sorting order and a scaler meant for screen canvases.
    background->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    background->AddComponent<engine::RectTransform>()->sizeDelta = {1600, 900};
    auto* backgroundController = background->AddComponent<BackgroundController>();
    backgroundController->imgBackground = Picture(Stretch(background, "Ground"));
    backgroundController->normalBackgrounds = {{0.48f, 0.83f, 0.54f, 1}, {0.96f, 0.76f, 0.55f, 1}};

    GameObject* gameCanvas = Node(root, "GameCanvas");
    gameCanvas->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    gameCanvas->AddComponent<engine::RectTransform>()->sizeDelta = {10, 10};
    auto* grid = gameCanvas->AddComponent<engine::GridLayoutGroup>();
    auto* gameCanvasComponent = gameCanvas->AddComponent<GameCanvas>();
    gameCanvasComponent->grid = grid;
    gameCanvasComponent->gameCamera = camera;

    Node(root, "Sound")->AddComponent<SoundController>();
    GameScene* hud = BuildHud(root);

    GameObject* startCanvas = Canvas(root, "StartScene", 20);
    auto* start = startCanvas->AddComponent<StartScene>();
    // The controller sits on the canvas and the visible part in a child, so hiding the container
    // leaves the controller's own object active. The other screens are split the same way.
    GameObject* startContainer = Stretch(startCanvas, "Container");
    start->container = startContainer;
    start->btnStart = Btn(startContainer, "BtnStart", {0.5f, 0}, {0, 420}, {420, 150}, "PLAY");
    start->btnReset = Btn(startContainer, "BtnReset", {0, 0}, {170, 600}, {260, 90}, "RESTART");

    GameObject* loseCanvas = Canvas(root, "LoseScene", 30);
    auto* lose = loseCanvas->AddComponent<LoseScene>();
    engine::CanvasGroup* loseGroup = nullptr;
    // PopupBody is an argument of Panel and so runs first; by the next line loseGroup is no longer
    // null.
    GameObject* losePanel = Panel(PopupBody(loseCanvas, "Container", &loseGroup), {860, 900});
    // The lose scene holds the CanvasGroup directly, whereas the pause, no-ads and rating popups
    // reach theirs through a PopupContainer.
    lose->container = loseGroup;
    lose->TxtCheering = Label(losePanel, "TxtCheering", "Almost!");
    lose->btnRetryLevel = Btn(losePanel, "BtnRetry", {0.5f, 0}, {0, 160}, {480, 160}, "RETRY");

    GameObject* pauseCanvas = Canvas(root, "PauseScene", 40);
    auto* pauseContainer = pauseCanvas->AddComponent<PopupContainer>();
    auto* pause = pauseCanvas->AddComponent<PauseScene>();
    engine::CanvasGroup* pauseGroup = nullptr;
    GameObject* pausePanel = Panel(PopupBody(pauseCanvas, "Container", &pauseGroup), {880, 1240});
    pauseContainer->cvGroup = pauseGroup;
    pause->container = pauseContainer;
    // The result is used at once, so BuildHud must have run and the path must match the names it
    // gave.
    pause->btnPause = root->transform().Find("HUD/TopBar/BtnPause")->gameObject().GetComponent<engine::Button>();
    pause->switchSound = SwitchAt(pausePanel, "SwitchSound", {230, 330});
    pause->switchVibration = SwitchAt(pausePanel, "SwitchVibration", {230, 190});
    pause->btnRate = Btn(pausePanel, "BtnRate", {0.5f, 0.5f}, {0, 10}, {560, 140}, "RATE US");
    pause->btnPhotoPage = Btn(pausePanel, "BtnPhotoPage", {0.5f, 0.5f}, {-120, -190}, {150, 150});
    pause->btnSocialPage = Btn(pausePanel, "BtnSocialPage", {0.5f, 0.5f}, {120, -190}, {150, 150});
    pause->btnResume = Btn(pausePanel, "BtnResume", {0.5f, 0}, {0, 130}, {560, 150}, "RESUME");

    GameObject* tutorialCanvas = Canvas(root, "Tutorial", 45);
    auto* tutorial = tutorialCanvas->AddComponent<TutorialController>();
    // Unlike a popup body, this container starts active and has no CanvasGroup, so the tutorial is
    // not hidden by its own setup.
    GameObject* tutorialContainer = Stretch(tutorialCanvas, "Container");
    Picture(Stretch(tutorialContainer, "Dim"), true);
    tutorial->container = tutorialContainer;
    tutorial->btnPlay = Btn(Panel(tutorialContainer, {860, 820}), "BtnPlay", {0.5f, 0}, {0, 130}, {420, 150}, "PLAY");

    GameObject* noAdsCanvas = Canvas(root, "NoAdsPanel", 50);
    auto* noAdsContainer = noAdsCanvas->AddComponent<PopupContainer>();
    auto* noAds = noAdsCanvas->AddComponent<NoAdsPanel>();
    engine::CanvasGroup* noAdsGroup = nullptr;
    GameObject* noAdsPanel = Panel(PopupBody(noAdsCanvas, "Container", &noAdsGroup), {820, 620});
    noAdsContainer->cvGroup = noAdsGroup;
    noAds->container = noAdsContainer;
    noAds->btnClose = Btn(noAdsPanel, "BtnClose", {0.5f, 0}, {0, 120}, {360, 140}, "OK");

    GameObject* popupCanvas = Canvas(root, "Popup", 60);
    auto* popupAnimation = popupCanvas->AddComponent<PopupAnimation>();
    auto* popup = popupCanvas->AddComponent<PopupController>();
    GameObject* mask = Stretch(popupCanvas, "Mask");
    auto* maskGroup = mask->AddComponent<engine::CanvasGroup>();
    maskGroup->alpha = 0;
    // The mask is active, full-screen and a raycast target on a high canvas. While it is
    // invisible, the group must let touches through, or it would block every canvas below.
    maskGroup->blocksRaycasts = false;
    Picture(mask, true);
    // The Panel helper has no active flag, so this panel, which must start hidden, is built
    // directly.
    GameObject* popupPanel = Rect(popupCanvas, "Panel", {0.5f, 0.5f}, {0, 0}, {860, 700}, false);
    Picture(popupPanel, true);
    popupAnimation->maskPanel = maskGroup;
    popupAnimation->popupPanel = popupPanel->GetComponent<engine::RectTransform>();
    popup->txtTitle = Label(popupPanel, "TxtTitle", "");
    popup->txtContent = Label(popupPanel, "TxtContent", "");
    // Yes and no share a row that starts hidden, so one flag shows or hides both. Their centres
    // are 380 apart and each is 340 wide, which leaves a gap of 40.
    GameObject* buttons = Rect(popupPanel, "BtnPanel", {0.5f, 0}, {0, 140}, {760, 150}, false);
    popup->btnPanel = buttons;
    popup->btnYes = Btn(buttons, "BtnYes", {0.5f, 0.5f}, {-190, 0}, {340, 140}, "OK");
    popup->btnNo = Btn(buttons, "BtnNo", {0.5f, 0.5f}, {190, 0}, {340, 140}, "CANCEL");
    popup->btnClose = Btn(popupPanel, "BtnClose", {1, 1}, {-40, -40}, {110, 110}, "X", false);

    GameObject* services = Node(root, "Services");
    auto* vexa = services->AddComponent<VexaBehaviour>();
    vexa->DevMode = DevelopmentMode::Production;
    vexa->analyticsSdkTemplate = "Scenes/GameAnalytics";
    // The banner background template needs the engine's UI registrations,
    // which a scene built in code cannot count on.
    vexa->bannerBackgroundTemplate.clear();
    GameObject* rateCanvas = Canvas(services, "RateCanvas", 80);
    // The dialog object stays active and only its Body child starts hidden, so the rater component
    // is live from activation.
    GameObject* rateDialog = Stretch(rateCanvas, "RateDialog");
    auto* rateContainer = rateDialog->AddComponent<PopupContainer>();
    auto* rater = rateDialog->AddComponent<VexaAppRaterCustomUI>();
    engine::CanvasGroup* rateGroup = nullptr;
    GameObject* ratePanel = Panel(PopupBody(rateDialog, "Body", &rateGroup), {860, 1000});
    rateContainer->cvGroup = rateGroup;
    rater->container = rateContainer;
    rater->titleText = Label(ratePanel, "TitleText", "");
    rater->messageText = Label(ratePanel, "MessageText", "");
    // The three buttons stack with equal gaps: the first ends at 420 - 70 = 350 and the second
    // starts at 260 + 65 = 325, which leaves 25, and the same holds between 195 and 170.
    rater->positiveButton = Btn(ratePanel, "PositiveButton", {0.5f, 0}, {0, 420}, {560, 140}, "");
    rater->neutralButton = Btn(ratePanel, "NeutralButton", {0.5f, 0}, {0, 260}, {560, 130}, "");
    rater->negativeButton = Btn(ratePanel, "NegativeButton", {0.5f, 0}, {0, 110}, {560, 120}, "");
    vexa->appRaterUI = rater;
    // Inactive by its own flag, so activating the root does not show it. Its order is the highest,
    // so once shown it covers everything else.
    GameObject* loading = Canvas(services, "LoadingCanvas", 100, false);
    Picture(Stretch(loading, "Background"), true);
    vexa->startGameLoadingCanvas = loading;

    game->levelController = levelController;
    // This field takes the player's GameObject, not the PlayerController component on it.
    game->playerController = player;
    game->gameScene = hud;
    game->startScene = start;
    game->loseScene = lose;
    game->cameraController = cameraController;

    // Nothing may be wired after this line. Objects created inactive keep their own flag and stay
    // hidden.
    root->SetActive(true);
    return root;
}

}  // namespace testsupport

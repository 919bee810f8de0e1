// Template registration of the game flow, the screens and the popups: every
// field the game scene and the level templates may set. The services
// register their own (services/core/ServicesComponents.h).
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/ComponentRegistry.h"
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
#include "screens/BonusProgress.h"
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
#include "screens/WinScene.h"

using engine::ComponentRegistry;

namespace {

// In each registration the string is the name a template uses and the member pointer is where the
// value goes. Renaming a member is caught by the compiler; changing a string is not, and templates
// that still use the old name would no longer match.
void RegisterFlow() {
    // devtools::CheckTemplates looks for this component on a template's root to tell a level from
    // a piece.
    ComponentRegistry::Register<LevelMission>("LevelMission")
        .Field("CameraColor", &LevelMission::CameraColor)
        .Field("LevelQuestion", &LevelMission::LevelQuestion);
    ComponentRegistry::Register<LevelController>("LevelController").Field("winParticle", &LevelController::winParticle);
    // GameController tests gameScene, levelController, startScene, winScene, loseScene and
    // cameraController for null before it uses them, so a scene that leaves one unset loses that
    // part and keeps the flow. Without a winScene, for example, ShowResult goes from the icon
    // straight on to the next level.
    ComponentRegistry::Register<GameController>("GameController")
        .Field("levelController", &GameController::levelController)
        .Field("playerController", &GameController::playerController)
        .Field("gameScene", &GameController::gameScene)
        .Field("startScene", &GameController::startScene)
        .Field("loseScene", &GameController::loseScene)
        .Field("cameraController", &GameController::cameraController)
        .Field("winScene", &GameController::winScene);
}

// GameController refreshes this HUD through SetLevel, SetGem, SetBestScore and
// ShowChestTreasureKeys. The references to its texts, images and buttons are all fields of the one
// GameScene component, so a new one needs both a member there and a Field line here before a
// template can set it.
void RegisterHud() {
    ComponentRegistry::Register<GameScene>("GameScene")
        .Field("playerProgress", &GameScene::playerProgress)
        .Field("txtCurrentLevel", &GameScene::txtCurrentLevel)
        .Field("txtNextLevel", &GameScene::txtNextLevel)
        .Field("txtLevelDesign2", &GameScene::txtLevelDesign2)
        .Field("txtGem", &GameScene::txtGem)
        .Field("imgGem", &GameScene::imgGem)
        .Field("txtBest", &GameScene::txtBest)
        .Field("txtScoreNormalTemplate", &GameScene::txtScoreNormalTemplate)
        .Field("txtScoreMultiplyTemplate", &GameScene::txtScoreMultiplyTemplate)
        .Field("txtPerfect1", &GameScene::txtPerfect1)
        .Field("txtPerfect2", &GameScene::txtPerfect2)
        .Field("imgStageProgress", &GameScene::imgStageProgress)
        .Field("textStagePercent", &GameScene::textStagePercent)
        .Field("stageProgressRoof", &GameScene::stageProgressRoof)
        .Field("txtMultiplyBestScore", &GameScene::txtMultiplyBestScore)
        .Field("txtMultiplyGem", &GameScene::txtMultiplyGem)
        .Field("btnResetLevel", &GameScene::btnResetLevel)
        .Field("btnHint", &GameScene::btnHint)
        .Field("btnSkip", &GameScene::btnSkip)
        .Field("btnShop", &GameScene::btnShop)
        .Field("chestTreasureKey", &GameScene::chestTreasureKey)
        .Field("chestTreasureKeys", &GameScene::chestTreasureKeys)
        .Field("imgFeverProgress", &GameScene::imgFeverProgress)
        .Field("txtBonus", &GameScene::txtBonus)
        .Field("levelQuestionPanelTF", &GameScene::levelQuestionPanelTF)
        .Field("levelQuestionText", &GameScene::levelQuestionText)
        .Field("iconSmile", &GameScene::iconSmile)
        .Field("iconCry", &GameScene::iconCry)
        .Field("stars", &GameScene::stars)
        .Field("lives", &GameScene::lives)
        .Field("bonusProgress", &GameScene::bonusProgress);
}

// These components do not depend on the order in which they are listed. The win screen is not
// among them, although GameController has a field for it: it belongs to RegisterRewardComponents.
void RegisterScreens() {
    // GameController shows this screen on entering READY and hides it on entering PLAY.
    ComponentRegistry::Register<StartScene>("StartScene")
        .Field("container", &StartScene::container)
        .Field("btnReset", &StartScene::btnReset)
        .Field("btnStart", &StartScene::btnStart);
    // GameController::ShowResult hands this screen a callback that goes on to the replay, so the
    // flow after a lost level waits for the screen to call it.
    ComponentRegistry::Register<LoseScene>("LoseScene")
        .Field("container", &LoseScene::container)
        .Field("btnRetryLevel", &LoseScene::btnRetryLevel)
        .Field("TxtCheering", &LoseScene::TxtCheering)
        .Field("cheering", &LoseScene::cheering);
    ComponentRegistry::Register<PauseScene>("PauseScene")
        .Field("container", &PauseScene::container)
        .Field("btnPause", &PauseScene::btnPause)
        .Field("btnRate", &PauseScene::btnRate)
        .Field("btnResume", &PauseScene::btnResume)
        .Field("btnPhotoPage", &PauseScene::btnPhotoPage)
        .Field("btnSocialPage", &PauseScene::btnSocialPage)
        .Field("switchSound", &PauseScene::switchSound)
        .Field("switchVibration", &PauseScene::switchVibration);
    // The C++ type sits in namespace Vexa, but a template knows it as plain "Switch": the name is
    // the string given here and is not derived from the type. The colours and positions for on and
    // off are fields, so a template can set both looks without a code change.
    ComponentRegistry::Register<Vexa::Switch>("Switch")
        .Field("imgCheckmark", &Vexa::Switch::imgCheckmark)
        .Field("imgBackground", &Vexa::Switch::imgBackground)
        .Field("bgColorOn", &Vexa::Switch::bgColorOn)
        .Field("bgColorOff", &Vexa::Switch::bgColorOff)
        .Field("onPosX", &Vexa::Switch::onPosX)
        .Field("offPosX", &Vexa::Switch::offPosX);
    ComponentRegistry::Register<NoAdsPanel>("NoAdsPanel")
        .Field("container", &NoAdsPanel::container)
        .Field("btnClose", &NoAdsPanel::btnClose);
    ComponentRegistry::Register<TutorialController>("TutorialController")
        .Field("btnPlay", &TutorialController::btnPlay)
        .Field("container", &TutorialController::container);
    // Without fields a template can name the component but has no values to set on it. The line is
    // still needed, because it is what ties the name to the type.
    ComponentRegistry::Register<SoundController>("SoundController");
}

void RegisterCameraAndLayout() {
    // Gives each side the text that stands for it in a template: "Left" becomes SideEnum::Left. A
    // side added to the enum needs its own pair here, or it has no name.
    ComponentRegistry::RegisterEnum<SideEnum>(
        "SideEnum",
        {{"Left", SideEnum::Left}, {"Right", SideEnum::Right}, {"Top", SideEnum::Top}, {"Bottom", SideEnum::Bottom}});
    // GameController resets this component each time it enters READY, so that happens before a
    // first level, a next level and a replay.
    ComponentRegistry::Register<CameraController>("CameraController")
        .Field("myCamera", &CameraController::myCamera)
        .Field("distanceFromCamera", &CameraController::distanceFromCamera);
    ComponentRegistry::Register<BackgroundController>("BackgroundController")
        .Field("imgBackground", &BackgroundController::imgBackground)
        .Field("normalBackgrounds", &BackgroundController::normalBackgrounds)
        .Field("fewerBackground", &BackgroundController::fewerBackground);
    // The strings repeat the members' spelling, capitals included, here and in AnchorCoinCanvas
    // below.
    ComponentRegistry::Register<Anchor3D>("Anchor3D")
        .Field("Pos16x9", &Anchor3D::Pos16x9)
        .Field("Side", &Anchor3D::Side);
    ComponentRegistry::Register<AnchorCoinCanvas>("AnchorCoinCanvas")
        .Field("CoinTransform", &AnchorCoinCanvas::CoinTransform);
    ComponentRegistry::Register<AutoScale3DCanvas>("AutoScale3DCanvas")
        .Field("referenceRT", &AutoScale3DCanvas::referenceRT)
        .Field("myRT", &AutoScale3DCanvas::myRT);
    ComponentRegistry::Register<WorldSpaceCanvasScaler>("WorldSpaceCanvasScaler")
        .Field("cv", &WorldSpaceCanvasScaler::cv)
        .Field("rt", &WorldSpaceCanvasScaler::rt);
    ComponentRegistry::Register<GameCanvas>("GameCanvas")
        .Field("grid", &GameCanvas::grid)
        .Field("gameCamera", &GameCanvas::gameCamera);
    ComponentRegistry::Register<Cursor>("Cursor").Field("mainCamera", &Cursor::mainCamera).Field("z", &Cursor::z);
    // Has no fields to set, like SoundController above.
    ComponentRegistry::Register<PlayerController>("PlayerController");
}

void RegisterPopups() {
    // ConnectServicesToGame in Boot.cpp casts the rating dialog's container to this type to show
    // or hide it. Another component in that place is logged as an error and the dialog's
    // visibility is left alone.
    ComponentRegistry::Register<PopupContainer>("PopupContainer").Field("cvGroup", &PopupContainer::cvGroup);
    ComponentRegistry::Register<PopupAnimation>("PopupAnimation")
        .Field("maskPanel", &PopupAnimation::maskPanel)
        .Field("popupPanel", &PopupAnimation::popupPanel);
    // The texts and buttons are registered apart from the container and the animation, so each of
    // the three components gets its values separately.
    ComponentRegistry::Register<PopupController>("PopupController")
        .Field("txtContent", &PopupController::txtContent)
        .Field("txtTitle", &PopupController::txtTitle)
        .Field("btnPanel", &PopupController::btnPanel)
        .Field("btnYes", &PopupController::btnYes)
        .Field("btnNo", &PopupController::btnNo)
        .Field("btnClose", &PopupController::btnClose);
}

}  // namespace

// RegisterAllComponents calls this once, behind its static flag; nothing in here guards against a
// second registration. LoadGameScene and PrefetchGameScene go through that function first, so the
// names are known before the game scene is compiled. The helpers above are local to this unit, so
// a new group has to be called from here or its types stay unknown to the loader.
void RegisterGameComponents() {
    RegisterFlow();
    RegisterHud();
    RegisterScreens();
    RegisterCameraAndLayout();
    RegisterPopups();
}

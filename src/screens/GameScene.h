#pragma once
// The overlay over every level: question banner, level numbers and progress,
// coins, chest-key icons, the result icons and the four HUD buttons. The game
// controller resets it on every READY; level types drive progress, lives and
// collected keys through SharedInstance.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace engine {
class GameObject;
class Text;
class Image;
class Button;
class Slider;
class RectTransform;
}  // namespace engine

class BonusProgress;

class GameScene : public engine::Component {
public:
    static inline engine::Ref<GameScene> SharedInstance;
    // Grow and shrink time of the banner, the result icons and the progress bar.
    static constexpr float ICON_ANIM_TIME = 0.5f;

    engine::Ref<engine::Slider> playerProgress;
    engine::Ref<engine::Text> txtCurrentLevel, txtNextLevel, txtLevelDesign2;
    engine::Ref<engine::Text> txtGem;
    engine::Ref<engine::Image> imgGem;
    engine::Ref<engine::Text> txtBest;
    engine::Ref<engine::Text> txtScoreNormalTemplate, txtScoreMultiplyTemplate;
    engine::Ref<engine::Text> txtPerfect1, txtPerfect2;
    engine::Ref<engine::Image> imgStageProgress;
    engine::Ref<engine::Text> textStagePercent;
    engine::Ref<engine::GameObject> stageProgressRoof;
    engine::Ref<engine::Text> txtMultiplyBestScore, txtMultiplyGem;
    engine::Ref<engine::Button> btnResetLevel, btnHint, btnSkip, btnShop;
    engine::Ref<engine::GameObject> chestTreasureKey;
    std::vector<engine::Ref<engine::GameObject>> chestTreasureKeys;
    engine::Ref<engine::Image> imgFeverProgress;
    engine::Ref<BonusProgress> bonusProgress;
    engine::Ref<engine::Text> txtBonus;
    engine::Ref<engine::RectTransform> levelQuestionPanelTF;
    engine::Ref<engine::Text> levelQuestionText;
    engine::Ref<engine::GameObject> iconSmile, iconCry;
    std::vector<engine::Ref<engine::GameObject>> stars;
    std::vector<engine::Ref<engine::Image>> lives;

    engine::RoutineHandle perfectRoutine1, perfectRoutine2;
    engine::TweenHandle hideLevelQuestionTween;

    // Opens the shop. The shop module sets it when it is in the scene; until
    // then the shop button only logs.
    static inline std::function<void()> OpenShopHook;

    void Awake() override;
    void OnDestroy() override;

    // Game flow.
    void Reset();
    void SetLevel(int currentLevel);
    void SetGem(int gems);
    void SetBestScore(int bestScore);
    void ShowChestTreasureKeys(int numberOfKeys);
    int NumberOfEnabledKeys() const;
    void ShowButtonResetLevel(bool isShow);
    void ShowIconSmile(float displayTime, std::function<void()> finishCallback);
    void ShowIconCry(float displayTime, std::function<void()> finishCallback);
    void ShowLevelQuestion(const std::string& question, float displayTime);
    void HideLevelQuestion(float delay);

    // Level types.
    void ShowLevelProgress(bool shouldShow);
    void SetLevelProgress(float currentStep, float maxStep);
    void ShowLives(int numberOfLives);
    // The first key slot not shown yet, or null when all are.
    engine::GameObject* GetNextChestTreasureKey() const;
    // Start it with StartRoutine on the caller.
    engine::Routine ShowCollectedChestTreasureKeyWithAnimation(engine::Ref<engine::GameObject> slot);
    void ShakeImageGem();

    // Score-game widgets.
    void ShowPerfect(const std::string& text);
    engine::Routine ShowTextWithAnim(engine::Ref<engine::Text> widget, std::string text,
                                     std::function<void()> finishCallback);
    void ShowTextBonus();
    void SetBestScoreWithAnimation(int scoreAdded, int bestScore, bool shouldPlayMultiplyEffect,
                                   std::function<void()> finishCallback);
    void SetGemWithAnimation(int gemAdded, int totalGem, bool shouldPlayMultiplyEffect,
                             std::function<void()> finishCallback);
    void SetStageProgress(float progress, engine::Color cl);
    void ShowStageProgress(bool shouldShow);
    void SetMultiply(float multiply, bool isShowForGem, const std::string& format, float disableWhenSmallerThan);
    void ShowButtonShop(bool isShow);
    void ShowStars(int count);
    void SetFeverProgress(float progress);
    void ShowBonusProgress(bool shouldShow, int levelId);

    // Button handlers.
    void HandleOnButton_HintClick();
    void HandleOnButton_SkipClick();

    // "{0}%" of a stage progress: truncated toward zero, clamped to 0..100.
    static int StagePercent(float progress);

private:
    void ShowResultIcon(const engine::Ref<engine::GameObject>& icon, engine::Ease growEase, float displayTime,
                        std::function<void()> finishCallback);
    void FlyScoreText(const engine::Ref<engine::Text>& counter, int added, bool multiply, float jitter,
                      std::function<void()> landed);

    float progressScaleX_ = 1;
    // The bar's one running tween: a new value (Masking sends one per brush
    // stamp) takes over from where the bar is, instead of piling up tweens.
    engine::TweenHandle levelProgressTween_;
    // Counts HUD resets; a key flight started before the latest one is stale.
    int keyFlightEpoch_ = 0;
    engine::Connection resetConn_, shopConn_, hintConn_, skipConn_;
};

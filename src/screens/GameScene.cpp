/*
 * Drives the in-level display: level and score counters, progress bars, praise texts, lives,
 * treasure keys, result icons and the buttons. Awake publishes the instance, connects the buttons
 * and ends in Reset, which empties or hides what a level leaves behind; the game controller then
 * writes the stored values back. Animations outlive the call that starts them, so their handlers
 * hold references and test them before use. Where a widget is missing, the method does nothing or
 * still runs its callback, so the game flow does not stall.
 */
#include "screens/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/pool/ObjectPool.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/BonusProgress.h"
#include "screens/NoAdsPanel.h"
#include "screens/SoundController.h"
#include "screens/UiTweens.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaLog.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;

namespace {
constexpr const char* kTag = "GameScene";
constexpr const char* kPoolNormal = "GameScene.ScoreNormal";
constexpr const char* kPoolMultiply = "GameScene.ScoreMultiply";

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
template <typename C>
void SetActive(const engine::Ref<C>& component, bool active) {
    if (component) component->gameObject().SetActive(active);
}

// A copy of a floating score text: the pool cannot clone scene objects, so the
// look of the template is carried over field by field.
GameObject* CloneScoreText(const engine::Ref<engine::Text>& original, engine::Transform* parent) {
    GameObject* copy = GameObject::Create(original ? original->gameObject().name() + "(Clone)" : "ScoreText", parent);
    auto* rect = copy->AddComponent<engine::RectTransform>();
    auto* text = copy->AddComponent<engine::Text>();
    // Without a template the caller still gets a working text object, just with default looks.
    if (!original) return copy;
    if (auto* from = original->GetComponent<engine::RectTransform>()) {
        rect->anchorMin = from->anchorMin;
        rect->anchorMax = from->anchorMax;
        rect->pivot = from->pivot;
        rect->sizeDelta = from->sizeDelta;
    }
    text->font = original->font;
    text->fontSize = original->fontSize;
    text->alignment = original->alignment;
    text->color = original->color;
    text->outlineWidth = original->outlineWidth;
    text->outlineColor = original->outlineColor;
    copy->transform().SetLocalRotation(original->transform().localRotation());
    copy->transform().SetLocalScale(original->transform().localScale());
    return copy;
}

// Replaces the first "{0}" with the number and leaves a format without it unchanged. %g drops
// trailing zeros, so "x{0}" gives "x2" for 2.0 and "x1.5" for 1.5.
std::string FormatNumber(const std::string& format, float value) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
    std::string out = format;
    const auto at = out.find("{0}");
    if (at == std::string::npos) return out;
    return out.replace(at, 3, number);
}
}  // namespace

void GameScene::Awake() {
    SharedInstance = this;
    // Read once here, before ShowLevelProgress first sets the x scale to 0; that method uses it as
    // the size to grow back to.
    if (playerProgress) progressScaleX_ = playerProgress->transform().localScale().x;
    engine::Ref<GameScene> self(this);
    if (btnResetLevel)
        resetConn_ = btnResetLevel->onClick.Connect([self] {
            if (!self) return;
            SoundController::Play("button");
            if (GameControl* flow = GameControl::Shared()) flow->ReplayLevelWithAds();
        });
    if (btnShop)
        shopConn_ = btnShop->onClick.Connect([self] {
            if (!self) return;
            SoundController::Play("button");
            if (OpenShopHook) {
                OpenShopHook();
            } else {
                VexaLog::LogW(kTag, "No shop in this scene");
            }
        });
    if (btnHint)
        hintConn_ = btnHint->onClick.Connect([self] {
            if (self) self->HandleOnButton_HintClick();
        });
    if (btnSkip)
        skipConn_ = btnSkip->onClick.Connect([self] {
            if (self) self->HandleOnButton_SkipClick();
        });
    Reset();
}

void GameScene::OnDestroy() {
    // Another instance may have taken over the shared reference in its own Awake, and that one
    // must not be cleared.
    if (SharedInstance == this) SharedInstance.reset();
}

void GameScene::Reset() {
    if (playerProgress) {
        playerProgress->maxValue = 0;
        playerProgress->SetValueWithoutNotify(0);
        playerProgress->gameObject().SetActive(false);
    }
    if (imgFeverProgress) {
        imgFeverProgress->fillAmount = 0;
        imgFeverProgress->gameObject().SetActive(false);
    }
    for (auto* praise : {txtPerfect1.get(), txtPerfect2.get()}) {
        if (!praise) continue;
        praise->gameObject().SetActive(false);
        praise->color.a = 0;
    }
    // An empty handle is what ShowPerfect takes for a free slot, so both praise texts are
    // available again after a reset.
    perfectRoutine1.reset();
    perfectRoutine2.reset();
    if (imgStageProgress) imgStageProgress->fillAmount = 0;
    if (textStagePercent) textStagePercent->text = "0%";
    SetActive(txtMultiplyBestScore, false);
    SetActive(txtMultiplyGem, false);
    SetActive(btnHint, false);
    // A skip click disables the button until its video reports back; a level reset in between must
    // not start with it disabled.
    if (btnSkip) btnSkip->interactable = true;
    // A key still flying belongs to the level being left: it must not light a
    // slot in the next one.
    ++keyFlightEpoch_;
    if (chestTreasureKey) Tween::KillTweensOf(chestTreasureKey->transform());
    SetActive(chestTreasureKey, false);
    for (const auto& key : chestTreasureKeys) SetActive(key, false);
    ShowBonusProgress(false, 0);
    SetActive(txtBonus, false);
    SetActive(levelQuestionPanelTF, false);
    SetActive(iconSmile, false);
    SetActive(iconCry, false);
    for (const auto& life : lives)
        if (life) life->fillAmount = 0;
    // The level numbers and the coin counter are written back by the game
    // controller right after every reset, from the stored values.
    if (txtCurrentLevel) txtCurrentLevel->text.clear();
    if (txtNextLevel) txtNextLevel->text.clear();
    if (txtGem) txtGem->text = "0";
}

// currentLevel counts from zero: level 0 shows "1" as current and "2" as next. The progress bar is
// emptied as well, so the real step count has to be set after this call.
void GameScene::SetLevel(int currentLevel) {
    if (txtCurrentLevel) txtCurrentLevel->text = std::to_string(currentLevel + 1);
    if (txtNextLevel) txtNextLevel->text = std::to_string(currentLevel + 2);
    SetLevelProgress(0, 0);
    if (txtLevelDesign2) txtLevelDesign2->text = "LEVEL " + std::to_string(currentLevel + 1);
}

void GameScene::SetGem(int gems) {
    if (txtGem) txtGem->text = std::to_string(gems);
}

void GameScene::SetBestScore(int bestScore) {
    if (txtBest) txtBest->text = std::to_string(bestScore);
}

// Lights the first numberOfKeys slots and darkens the rest. The index is compared as an int, so a
// negative count lights none instead of turning into a huge unsigned number; a count above the
// number of slots lights them all.
void GameScene::ShowChestTreasureKeys(int numberOfKeys) {
    for (size_t i = 0; i < chestTreasureKeys.size(); ++i)
        SetActive(chestTreasureKeys[i], static_cast<int>(i) < numberOfKeys);
}

// Counts by each slot's own active flag, so the result holds even while a parent of the slots is
// hidden.
int GameScene::NumberOfEnabledKeys() const {
    int count = 0;
    for (const auto& key : chestTreasureKeys)
        if (key && key->activeSelf()) ++count;
    return count;
}

// Returns the first dark slot, the place the next key should fly to, or null when every slot is
// lit.
GameObject* GameScene::GetNextChestTreasureKey() const {
    for (const auto& key : chestTreasureKeys)
        if (key && !key->activeSelf()) return key.get();
    return nullptr;
}

void GameScene::ShowButtonResetLevel(bool isShow) { SetActive(btnResetLevel, isShow); }

// Pops the icon in, keeps it up and shrinks it away. Both tweens are started now, the second
// delayed by displayTime, so the callback comes after displayTime + ICON_ANIM_TIME. The branch
// without an icon waits equally long, which keeps the timing of what follows the same.
void GameScene::ShowResultIcon(const engine::Ref<GameObject>& icon, Ease growEase, float displayTime,
                               std::function<void()> finishCallback) {
    if (!icon) {
        // Without the icon the result screens must still follow.
        Tween::DelayedCall(displayTime + ICON_ANIM_TIME, std::move(finishCallback));
        return;
    }
    icon->SetActive(true);
    engine::Transform& tf = icon->transform();
    tf.SetLocalScale(Vector3(0));
    Tween::Scale(tf, 1.0f, ICON_ANIM_TIME).SetEase(growEase);
    engine::Ref<GameObject> target(icon);
    // The callback is run even if the icon has gone by then, because the result flow depends on
    // it.
    Tween::Scale(tf, 0.0f, ICON_ANIM_TIME).SetDelay(displayTime).OnComplete([target, cb = std::move(finishCallback)] {
        if (target) target->SetActive(false);
        if (cb) cb();
    });
}

void GameScene::ShowIconSmile(float displayTime, std::function<void()> finishCallback) {
    ShowResultIcon(iconSmile, Ease::OutBack, displayTime, std::move(finishCallback));
}

void GameScene::ShowIconCry(float displayTime, std::function<void()> finishCallback) {
    ShowResultIcon(iconCry, Ease::InOutBack, displayTime, std::move(finishCallback));
}

void GameScene::ShowLevelQuestion(const std::string& question, float displayTime) {
    // A hide left from an earlier question is ended before the panel is reopened; its handler
    // would otherwise switch the new banner off.
    if (hideLevelQuestionTween) {
        hideLevelQuestionTween.Kill(true);
        hideLevelQuestionTween = {};
    }
    if (levelQuestionText) levelQuestionText->text = question;
    if (!levelQuestionPanelTF) return;
    levelQuestionPanelTF->gameObject().SetActive(true);
    levelQuestionPanelTF->transform().SetLocalScale(Vector3(0));
    Tween::Scale(levelQuestionPanelTF->transform(), 1.0f, ICON_ANIM_TIME).SetEase(Ease::InOutBack);
    // Schedules the timed hide straight away. It waits out displayTime as its delay, so
    // displayTime counts from the start of the grow-in, not from its end.
    HideLevelQuestion(displayTime);
}

void GameScene::HideLevelQuestion(float delay) {
    if (!levelQuestionPanelTF) return;
    // A hide still pending (the banner's timed one) would otherwise hide the
    // next level's banner early.
    if (hideLevelQuestionTween) hideLevelQuestionTween.Kill(false);
    engine::Ref<GameScene> self(this);
    hideLevelQuestionTween = Tween::Scale(levelQuestionPanelTF->transform(), 0.0f, ICON_ANIM_TIME)
                                 .SetDelay(delay)
                                 .SetEase(Ease::InBack)
                                 .OnComplete([self] {
                                     if (!self) return;
                                     SetActive(self->levelQuestionPanelTF, false);
                                     // Clearing the handle tells the next ShowLevelQuestion that
                                     // no hide is pending.
                                     self->hideLevelQuestionTween = {};
                                 });
}

void GameScene::ShowLevelProgress(bool shouldShow) {
    if (!playerProgress) return;
    engine::Transform& tf = playerProgress->transform();
    playerProgress->gameObject().SetActive(shouldShow);
    if (!shouldShow) return;
    Vector3 scale = tf.localScale();
    scale.x = 0;
    tf.SetLocalScale(scale);
    // The target is the width saved in Awake rather than the current one, which may be 0 or
    // part-way if the bar is shown again during its animation.
    scale.x = progressScaleX_;
    Tween::Scale(tf, scale, ICON_ANIM_TIME).SetEase(Ease::OutBack);
}

void GameScene::SetLevelProgress(float currentStep, float maxStep) {
    if (!playerProgress) return;
    playerProgress->maxValue = maxStep;
    // Steps can come faster than the 0.1 s slide; without the kill an older tween could pull the
    // bar back towards its own target.
    levelProgressTween_.Kill();
    levelProgressTween_ = UiTweens::SliderValue(*playerProgress, currentStep, 0.1f);
}

// Lives below the count are filled at once and the others drain over one second. With 2 lives out
// of 3 images, indexes 0 and 1 are full and index 2 empties.
void GameScene::ShowLives(int numberOfLives) {
    for (size_t i = 0; i < lives.size(); ++i) {
        engine::Image* life = lives[i].get();
        if (!life) continue;
        if (static_cast<int>(i) < numberOfLives) {
            // A drain may still be running from an earlier loss and would empty the restored life
            // again.
            Tween::KillTweensOf(*life);
            life->fillAmount = 1;
        } else {
            UiTweens::Fill(*life, 0, 1.0f);
        }
    }
}

void GameScene::ShakeImageGem() {
    if (!imgGem) return;
    engine::Transform& tf = imgGem->transform();
    // Starts from scale 1 each time, so quick repeated calls do not take a half-grown icon as the
    // size to return to.
    tf.SetLocalScale(Vector3(1));
    Tween::Scale(tf, 1.3f, 0.1f).SetLoops(2, LoopType::Yoyo);
}

// Pops the found key up in the middle, spins it, then flies it to its slot and lights that slot.
// slot is passed by value because the routine still reads it after its waits, when a referenced
// argument could be gone.
engine::Routine GameScene::ShowCollectedChestTreasureKeyWithAnimation(engine::Ref<GameObject> slot) {
    engine::Ref<GameScene> self(this);
    engine::Ref<GameObject> key = chestTreasureKey;
    if (!key) co_return;
    // Reset raises the epoch, so comparing against this copy after each wait and on landing tells
    // whether the level has changed meanwhile. If it has, the routine stops without touching the
    // key.
    const int epoch = keyFlightEpoch_;
    auto stillThisLevel = [self, key, epoch] { return self && key && self->keyFlightEpoch_ == epoch; };
    SoundController::Play("treasure_found");
    engine::Transform& tf = key->transform();
    tf.SetLocalPosition({0, 0, tf.localPosition().z});
    tf.SetLocalScale(Vector3(0));
    key->SetActive(true);
    co_await engine::Wait::EndOfFrame();
    if (!stillThisLevel()) co_return;

    Tween::Scale(key->transform(), 1.0f, 0.5f);
    Tween::Rotate(key->transform(), {0, 0, -325}, 0.5f, engine::RotateMode::FastBeyond360);
    co_await engine::Wait::Seconds(0.8f);
    if (!stillThisLevel()) co_return;

    Tween::Scale(key->transform(), 0.24f, 0.8f);
    // Without a slot the key shrinks where it is, and the landing handler still runs to hide it
    // and update the slots.
    const Vector3 to = slot ? slot->transform().position() : key->transform().position();
    Tween::Move(key->transform(), to, 0.8f).OnComplete([self, key, epoch] {
        if (!self || self->keyFlightEpoch_ != epoch) return;
        if (key) key->SetActive(false);
        // One more than the count GameControl reports is lit: a count of 1 lights slots 0 and 1.
        self->ShowChestTreasureKeys(GameControl::ChestTreasureKeys() + 1);
    });
}

// Two texts allow two praises to overlap. The first free one is used, and a third praise arriving
// while both are busy is dropped. Each handle is cleared by its routine's finish callback, which
// makes the text free again.
void GameScene::ShowPerfect(const std::string& text) {
    engine::Ref<GameScene> self(this);
    if (!perfectRoutine1) {
        perfectRoutine1 = StartRoutine(ShowTextWithAnim(txtPerfect1, text, [self] {
            if (self) self->perfectRoutine1.reset();
        }));
    } else if (!perfectRoutine2) {
        perfectRoutine2 = StartRoutine(ShowTextWithAnim(txtPerfect2, text, [self] {
            if (self) self->perfectRoutine2.reset();
        }));
    }
}

// Floats a text up through its home position: it rises from 100 below while fading in, starts to
// leave at 0.8 s and is hidden at 1.5 s. The parameters are copies because they must outlive the
// waits.
engine::Routine GameScene::ShowTextWithAnim(engine::Ref<engine::Text> widget, std::string text,
                                            std::function<void()> finishCallback) {
    engine::RectTransform* rt = widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) {
        if (finishCallback) finishCallback();
        co_return;
    }
    engine::Ref<engine::RectTransform> rect(rt);
    widget->text = std::move(text);
    // Taken before the text is moved; the next run reads its home from the same field, so the
    // position must be put back at the end.
    const engine::Vector2 home = rect->anchoredPosition;
    rect->anchoredPosition = {home.x, home.y - 100};
    widget->gameObject().SetActive(true);
    UiTweens::AnchorPosY(*rect, home.y, 0.7f);
    widget->color.a = 0;
    UiTweens::FadeGraphic(*widget, 1, 0.3f);
    co_await engine::Wait::Seconds(0.8f);
    if (!widget || !rect) co_return;
    UiTweens::FadeGraphic(*widget, 0, 0.3f);
    UiTweens::AnchorPosY(*rect, home.y + 100, 0.7f);
    co_await engine::Wait::Seconds(0.7f);
    if (!widget || !rect) co_return;
    // The 0.7 s move ends at about the same moment as the wait. Stopping it first keeps a last
    // step from overwriting the restored home and shifting later runs upwards.
    Tween::KillTweensOf(*rect);
    rect->anchoredPosition = home;
    widget->gameObject().SetActive(false);
    if (finishCallback) finishCallback();
}

void GameScene::ShowTextBonus() { StartRoutine(ShowTextWithAnim(txtBonus, "BONUS", nullptr)); }

// Sends a pooled "+N" text to a counter and calls landed on arrival. If there is no counter or the
// pool gives no copy, landed runs at once, so the counter's value and the caller's callback are
// not lost.
void GameScene::FlyScoreText(const engine::Ref<engine::Text>& counter, int added, bool multiply, float jitter,
                             std::function<void()> landed) {
    const engine::Ref<engine::Text>& look = multiply ? txtScoreMultiplyTemplate : txtScoreNormalTemplate;
    if (!counter) {
        if (landed) landed();
        return;
    }
    engine::ObjectPool& pool = engine::ObjectPool::Instance();
    const char* key = multiply ? kPoolMultiply : kPoolNormal;
    // Each look has its own pool key and is registered on first use. The creator keeps its own
    // reference to the template, since it may be called long after this method has returned.
    if (!pool.IsRegistered(key)) {
        engine::Ref<engine::Text> source(look);
        pool.Register(key, [source](engine::Transform* parent) { return CloneScoreText(source, parent); });
    }
    engine::Transform* parent = counter->transform().parent();
    const engine::Quaternion rotation =
        txtScoreNormalTemplate ? txtScoreNormalTemplate->transform().rotation() : engine::Quaternion{1, 0, 0, 0};
    GameObject* copy = pool.Take(key, Vector3(0), rotation, parent);
    if (!copy) {
        if (landed) landed();
        return;
    }
    if (auto* text = copy->GetComponent<engine::Text>()) text->text = "+" + std::to_string(added);
    // A reused copy still has the 0.8 scale its last flight ended with, so the size is set again
    // before the tween starts.
    if (txtScoreNormalTemplate) copy->transform().SetLocalScale(txtScoreNormalTemplate->transform().localScale());
    Tween::Scale(copy->transform(), 0.8f, 0.7f);
    // Puts the copy one place before the counter among its siblings: a counter at index 3 gives 2,
    // and one at index 0 gives -1, which is raised to 0.
    copy->transform().SetSiblingIndex(std::max(0, counter->transform().GetSiblingIndex() - 1));
    Vector3 to = counter->transform().position();
    to.x += jitter;
    engine::Ref<GameObject> flying(copy);
    engine::Ref<engine::Text> target(counter);
    Tween::Move(copy->transform(), to, 0.7f).OnComplete([flying, target, cb = std::move(landed)] {
        // The copy goes back to the pool before the callback runs, and the counter is tested only
        // after it, so the callback is reached even when the counter no longer exists.
        if (flying) engine::ObjectPool::Instance().Return(flying.get());
        if (cb) cb();
        if (!target) return;
        engine::Ref<engine::Text> pulse(target);
        Tween::Scale(target->transform(), 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo).OnComplete([pulse] {
            // A pulse that began during another one would return to an in-between size; setting 1
            // here removes that drift.
            if (pulse) pulse->transform().SetLocalScale(Vector3(1));
        });
    });
}

// The counter keeps its old number until the text lands, then jumps to bestScore. The random
// sideways offset of up to 0.5 spreads texts that fly at the same time; the coin version below
// passes 0.
void GameScene::SetBestScoreWithAnimation(int scoreAdded, int bestScore, bool shouldPlayMultiplyEffect,
                                          std::function<void()> finishCallback) {
    engine::Ref<GameScene> self(this);
    FlyScoreText(txtBest, scoreAdded, shouldPlayMultiplyEffect, engine::Random::Range(-0.5f, 0.5f),
                 [self, bestScore, cb = std::move(finishCallback)] {
                     if (self) self->SetBestScore(bestScore);
                     if (cb) cb();
                 });
}

void GameScene::SetGemWithAnimation(int gemAdded, int totalGem, bool shouldPlayMultiplyEffect,
                                    std::function<void()> finishCallback) {
    engine::Ref<GameScene> self(this);
    FlyScoreText(txtGem, gemAdded, shouldPlayMultiplyEffect, 0, [self, totalGem, cb = std::move(finishCallback)] {
        if (self) self->SetGem(totalGem);
        if (cb) cb();
    });
}

// Cuts off instead of rounding, so 0.999 shows 99 and 100 appears only when progress reaches 1.
// NaN gives 0, and the clamp is done before the cast because converting an out-of-range double to
// int is undefined.
int GameScene::StagePercent(float progress) {
    const double percent = std::trunc(static_cast<double>(progress) * 100.0);
    if (std::isnan(percent)) return 0;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

// The bar takes 0.3 s to reach the new fill, while the text changes at once.
void GameScene::SetStageProgress(float progress, engine::Color cl) {
    if (imgStageProgress) {
        UiTweens::Fill(*imgStageProgress, progress, 0.3f);
        UiTweens::Color(*imgStageProgress, cl, 0.2f);
    }
    if (textStagePercent) textStagePercent->text = std::to_string(StagePercent(progress)) + "%";
}

void GameScene::ShowStageProgress(bool shouldShow) { SetActive(stageProgressRoof, shouldShow); }

// Shows the multiplier on either the coin label or the best-score label and turns the other one
// off. The chosen label is then hidden as well if the value is under the limit: 1 with a limit of
// 2 shows nothing.
void GameScene::SetMultiply(float multiply, bool isShowForGem, const std::string& format,
                            float disableWhenSmallerThan) {
    SetActive(txtMultiplyGem, isShowForGem);
    SetActive(txtMultiplyBestScore, !isShowForGem);
    engine::Text* label = isShowForGem ? txtMultiplyGem.get() : txtMultiplyBestScore.get();
    if (!label) return;
    label->gameObject().SetActive(multiply >= disableWhenSmallerThan);
    label->text = FormatNumber(format, multiply);
    engine::Transform& tf = label->transform();
    // The label may be laid out at a scale other than 1, so the pulse returns to the size it had
    // and not to a fixed one.
    const Vector3 restore = tf.localScale();
    engine::Ref<engine::Text> pulse(label);
    Tween::Scale(tf, 1.3f, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([pulse, restore] {
        if (pulse) pulse->transform().SetLocalScale(restore);
    });
}

void GameScene::ShowButtonShop(bool isShow) { SetActive(btnShop, isShow); }

// Stars light from the front: a count of 2 turns on indexes 0 and 1, and 0 turns all of them off.
void GameScene::ShowStars(int count) {
    for (size_t i = 0; i < stars.size(); ++i) SetActive(stars[i], static_cast<int>(i) < count);
}

void GameScene::SetFeverProgress(float progress) {
    if (!imgFeverProgress) return;
    // Exactly -1 means "hide the bar"; 0 leaves it visible and drains it. Running fills are
    // stopped first, or they would go on raising the amount just set to 0.
    if (progress == -1) {
        Tween::KillTweensOf(*imgFeverProgress);
        imgFeverProgress->fillAmount = 0;
        imgFeverProgress->gameObject().SetActive(false);
        return;
    }
    imgFeverProgress->gameObject().SetActive(true);
    UiTweens::Fill(*imgFeverProgress, progress, 0.5f);
}

void GameScene::ShowBonusProgress(bool shouldShow, int levelId) {
    if (!bonusProgress) return;
    bonusProgress->gameObject().SetActive(shouldShow);
    // The strip is marked even when it is being hidden, so Reset's call with level 0 also clears
    // the ticks of the last round.
    bonusProgress->Show(levelId);
}

void GameScene::HandleOnButton_HintClick() {
    SoundController::Play("button");
    Tavrin::ShowRewardedVideo([](bool isSuccess) {
        // The hint is given only for a completed video. The controller is looked up when the
        // answer arrives, as it may have changed while the video played.
        if (!isSuccess) return;
        if (GameControl* flow = GameControl::Shared()) flow->ShowHint();
    });
    // The button goes away whatever the outcome of the video, so a failed one cannot be retried
    // from here until something shows the button again.
    SetActive(btnHint, false);
    Tavrin::TrackCustomEvent("RewardedVideo_Hint_Click");
}

void GameScene::HandleOnButton_SkipClick() {
    // Once a result is decided the win or lose sequence owns the next move; a
    // skip then would move on a second time.
    if (GameControl::gameState != GameState::READY && GameControl::gameState != GameState::PLAY) return;
    SoundController::Play("button");
    if (!Tavrin::IsRewardedVideoAvailable()) {
        NoAdsPanel::SharedInstance()->Show();
        return;
    }
    // Disabled before the video is requested, so a second click cannot ask for another one and a
    // callback that runs immediately still has the last word.
    if (btnSkip) btnSkip->interactable = false;
    engine::Ref<GameScene> self(this);
    Tavrin::ShowRewardedVideo([self](bool isSuccess) {
        // A level that ended behind the video has its own way on already.
        const bool stillInLevel =
            GameControl::gameState == GameState::READY || GameControl::gameState == GameState::PLAY;
        if (isSuccess && stillInLevel) {
            if (GameControl* flow = GameControl::Shared()) flow->NextLevel();
        }
        // Enabled again on success and failure alike. Only this part needs the scene; moving to
        // the next level above works without it.
        if (self && self->btnSkip) self->btnSkip->interactable = true;
    });
    Tavrin::TrackCustomEvent("RewardedVideo_Skip_Click");
}

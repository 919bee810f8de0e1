/*
 * Decides the level from the x of each completed chop. Awake collects the slices and fingers and
 * subscribes to the knife, Start rejects setups that cannot be won, and the first press starts the
 * level. A chop then either loses over a finger or frees at most one slice. Both outcomes go
 * through Finish, which acts once.
 */
#include "levels/knife/KnifeLevelController.h"

#include "levels/knife/KnifeController.h"
#include "levels/knife/KnifeSlice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "screens/GameScene.h"

void KnifeLevelController::Awake() {
    slices.clear();
    fingers.clear();
    toCut_ = 0;
    for (KnifeSlice* slice : gameObject().GetComponentsInChildren<KnifeSlice>(true)) {
        slices.emplace_back(slice);
        // The target is counted once here, while HandleOn_Cut reads mustCut again at the cut, so
        // the flag must not change after Awake.
        if (slice->mustCut) ++toCut_;
    }
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true))
        if (r->gameObject().CompareTag(FINGER_TAG)) fingers.emplace_back(r);
    if (!knife) return;
    engine::Ref<KnifeLevelController> self(this);
    cutConn_ = knife->onCut.Connect([self] {
        if (self && self->knife) self->HandleOn_Cut(self->knife->transform().position().x);
    });
}

void KnifeLevelController::Start() {
    // A level that cannot be played says why once; the game goes on (skip works).
    if (!knife) {
        broken_ = true;
        engine::Log::Error("KnifeLevelController on " + gameObject().Path() + ": field knife names no KnifeController");
    } else if (toCut_ == 0) {
        // With nothing to cut, 0 >= 0 in HandleOn_Cut would win on the first chop.
        broken_ = true;
        engine::Log::Error("KnifeLevelController on " + gameObject().Path() +
                           ": no KnifeSlice with mustCut, nothing to win");
    } else if (knife->SlideToCut.get() == nullptr) {
        // Only logged: broken_ stays false, so the level can still be started and played.
        engine::Log::Error("KnifeController on " + knife->gameObject().Path() +
                           ": field SlideToCut names no Slider; the knife cannot reach the other vegetables");
    }
    if (broken_) return;
    if (auto* hud = GameScene::SharedInstance.get()) {
        hud->ShowLevelProgress(true);
        ShowProgress();
    }
}

void KnifeLevelController::OnDestroy() { cutConn_.Disconnect(); }

void KnifeLevelController::Update() {
    if (!started_ && !broken_ && engine::Input::GetMouseButtonDown(0)) {
        started_ = true;
        StartLevel();
    }
}

bool KnifeLevelController::OverFinger(float x) const {
    for (const auto& finger : fingers) {
        if (!finger || !finger->isActiveAndEnabled()) continue;
        const engine::Bounds b = finger->bounds();
        if (x >= b.min().x && x <= b.max().x) return true;
    }
    return false;
}

void KnifeLevelController::HandleOn_Cut(float x) {
    // The knife does not know the level is decided, so late chops are dropped here.
    if (isCalledFinishLevel || broken_ || !isActiveAndEnabled()) return;
    // Tested before the slices: a chop over both a finger and a slice loses and frees nothing.
    if (OverFinger(x)) {
        Finish(false);
        return;
    }
    // Where two slices meet under the blade, the one that counts goes first.
    KnifeSlice* hit = nullptr;
    for (const auto& slice : slices) {
        if (!slice || slice->isCut || !slice->Covers(x)) continue;
        // An optional slice found first gives way to a required one found later; between two of
        // the same kind the first in the list stays.
        if (!hit || (slice->mustCut && !hit->mustCut)) hit = slice.get();
    }
    if (hit) {
        hit->Detach(pushForce);
        if (hit->mustCut) ++cutCount_;
    }
    // Drawn before Finish, which hides the bar, so the last cut is shown too.
    ShowProgress();
    if (cutCount_ >= toCut_) Finish(true);
}

void KnifeLevelController::ShowProgress() const {
    if (auto* hud = GameScene::SharedInstance.get())
        hud->SetLevelProgress(static_cast<float>(cutCount_), static_cast<float>(toCut_));
}

void KnifeLevelController::Finish(bool win) {
    if (isCalledFinishLevel) return;
    // Set before the event, so that a listener leading back here cannot end the level twice.
    isCalledFinishLevel = true;
    onLevelEnd.Invoke();
    if (auto* hud = GameScene::SharedInstance.get()) hud->ShowLevelProgress(false);
    FinishLevel(win);
}

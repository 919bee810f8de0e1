/*
 * Collects the active characters, listens to their contacts and turns the first decisive one into
 * a delayed win or loss. Awake wires the callbacks, Start only reports setup problems, and both
 * contact handlers share one flag that lets a single result through. The handlers pose the
 * characters at once, then Report passes the result on after the delay.
 */
#include "levels/getthegirl/GetTheGirlController.h"

#include "levels/getthegirl/GetTheGirlBot.h"
#include "levels/getthegirl/GetTheGirlPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Gestures.h"

namespace {
// Active in the template's own terms (the root's Awake runs before its
// children are active in the hierarchy).
bool ActiveBelow(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o && o != &root; o = o->parentObject())
        if (!o->activeSelf()) return false;
    // The root's own switch is not examined, so a level still being set up does not lose its
    // characters here.
    return true;
}
}  // namespace

void GetTheGirlController::Awake() {
    players.clear();
    bots.clear();
    // The search includes inactive objects, because the children do not count as active yet; the
    // filter then drops those the template switched off.
    for (auto* p : gameObject().GetComponentsInChildren<GetTheGirlPlayer>(true))
        if (ActiveBelow(p->gameObject(), gameObject())) players.emplace_back(p);
    for (auto* b : gameObject().GetComponentsInChildren<GetTheGirlBot>(true))
        if (ActiveBelow(b->gameObject(), gameObject())) bots.emplace_back(b);
    // The callbacks hold a checked reference instead of a plain pointer, so a contact or touch
    // arriving after the controller is gone does nothing.
    engine::Ref<GetTheGirlController> self(this);
    for (auto& p : players)
        p->OnHitedPlayer = [self] {
            if (self) self->HandleOn_PlayerHited();
        };
    for (auto& b : bots)
        b->OnHitedPlayer = [self](GetTheGirlPlayer* player) {
            if (self) self->HandleOn_BotHitPlayer(player);
        };
    touchStartConn_ = engine::Gestures::Current().onTouchStart.Connect([self](const engine::Gesture& g) {
        if (self) self->HandleOn_TouchStart(g);
    });
}

void GetTheGirlController::Start() {
    // Two characters must meet for a win; with fewer the level cannot be won.
    if (players.size() < 2)
        engine::Log::Error("GetTheGirlController on " + gameObject().Path() + ", field 'players': needs two active " +
                           "GetTheGirlPlayer characters below the level, found " + std::to_string(players.size()));
    // A missing animator is only logged; the level stays playable because the characters check for
    // one before setting a pose.
    auto check = [this](const GetTheGirlCharacter& c) {
        if (!c.animator)
            engine::Log::Error("GetTheGirlController on " + gameObject().Path() + ": " + c.gameObject().Path() +
                               ", field 'animator': not set, the character shows no poses");
    };
    for (auto& p : players)
        if (p) check(*p);
    for (auto& b : bots)
        if (b) check(*b);
}

void GetTheGirlController::OnDisable() { touchStartConn_.Disconnect(); }
void GetTheGirlController::OnDestroy() { touchStartConn_.Disconnect(); }

void GetTheGirlController::HandleOn_TouchStart(const engine::Gesture&) { StartLevel(); }

void GetTheGirlController::HandleOn_PlayerHited() {
    // When both characters of a touching pair report the same meeting, the second report ends
    // here, as does an enemy contact during the delay.
    if (isCallFinished) return;
    isCallFinished = true;
    for (auto& p : players)
        if (p) p->Win();
    Report(true);
}

void GetTheGirlController::HandleOn_BotHitPlayer(GetTheGirlPlayer* player) {
    if (isCallFinished) return;
    isCallFinished = true;
    // The character that was hit plays its death instead of the losing pose. With a null player
    // nobody is excluded and all of them lose.
    for (auto& p : players)
        if (p && p.get() != player) p->Lose();
    if (player) player->Dead();
    Report(false);
}

void GetTheGirlController::Report(bool isWin) {
    engine::Ref<GetTheGirlController> self(this);
    // The final true makes the delay run in real time, so a changed time scale does not stretch
    // it.
    result_ = engine::Tween::DelayedCall(
                  RESULT_DELAY,
                  [self, isWin] {
                      // A level put away meanwhile (a skip, a replay) stays silent.
                      if (self && self->isActiveAndEnabled()) self->FinishLevel(isWin);
                  },
                  true)
                  .SetTarget(engine::Ref<engine::Object>(this));
}

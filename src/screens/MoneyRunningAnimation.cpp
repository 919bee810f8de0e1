/*
 * Runs a coin flight and a balance count-up side by side. Awake prepares the pool that
 * CreateItemAndMove takes coins from and returns them to. Play launches the coins, waits a fixed
 * delay, then starts a tween that updates the text and, unless the reward is fake, credits the
 * balance at its end. The count does not wait for the coins, so duration affects only their
 * flight.
 */
#include "screens/MoneyRunningAnimation.h"

#include <cmath>

#include "game/GameControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Shapes.h"
#include "platform/resources/Template.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/SoundController.h"

using engine::Tween;
using engine::Vector3;

void MoneyRunningAnimation::Awake() {
    if (MoneyRunTemplate) {
        coinRotation_ = MoneyRunTemplate->root().rotation;
        coinScale_ = MoneyRunTemplate->root().scale;
        // The key comes from the template path, so components with the same template share one
        // pool and only the first registers a factory.
        poolKey_ = "MoneyRun:" + MoneyRunTemplate->path();
    } else {
        poolKey_ = "MoneyRun:builtin";
    }
    auto& pool = engine::ObjectPool::Instance();
    if (pool.IsRegistered(poolKey_)) return;
    // The factory outlives this component (the pool belongs to the Runtime),
    // so it keeps the template, not the component.
    auto coinTemplate = MoneyRunTemplate;
    pool.Register(poolKey_, [coinTemplate](engine::Transform* parent) -> engine::GameObject* {
        if (coinTemplate) return engine::Instantiate(*coinTemplate, parent);
        auto* go = engine::GameObject::Create("Coin", parent);
        if (parent) go->SetLayer(parent->gameObject().layer());
        go->AddComponent<engine::RectTransform>()->sizeDelta = {72, 72};
        auto* image = go->AddComponent<engine::Image>();
        image->shape = engine::Shape::Coin;
        image->color = {1.0f, 0.8f, 0.2f, 1};
        image->raycastTarget = false;
        return go;
    });
}

engine::Routine MoneyRunningAnimation::Play(int money, Vector3 startPos, bool fakeAddMoney, float duration,
                                            int numberOfCopies) {
    // Each coin is its own routine on this component, whichever component runs Play.
    for (int i = 0; i < numberOfCopies; ++i) StartRoutine(CreateItemAndMove(i, startPos, duration));
    co_await engine::Wait::Seconds(COUNT_DELAY);

    SoundController::Play("coin_reward");
    const int from = GameControl::Gem();
    if (txtMoney) txtMoney->text = std::to_string(from);
    engine::Ref<engine::Text> text(txtMoney);
    // Shared ownership is needed because this routine ends once the tween has started, while the
    // tween's callbacks go on using the value for COUNT_TIME. The end of Play therefore does not
    // mean the reward has been credited.
    auto shown = std::make_shared<float>(static_cast<float>(from));
    // Not tied to a widget: the credit must happen even when the counter is gone.
    Tween::To([shown] { return *shown; },
              [shown, text](float v) {
                  *shown = v;
                  if (text) text->text = std::to_string(static_cast<int>(std::trunc(v)));
              },
              static_cast<float>(from) + static_cast<float>(money), COUNT_TIME)
        .OnComplete([text, money, fakeAddMoney] {
            // Read again: the balance may have changed during the count-up.
            const int now = GameControl::Gem();
            // With a balance of 100 and a reward of 50 the text counts to 150; if the balance has
            // become 120 meanwhile, it ends on 170, and so does the credit.
            if (text) text->text = std::to_string(now + money);
            if (GameControl* flow = fakeAddMoney ? nullptr : GameControl::Shared()) flow->SetGem(now + money);
        });
}

engine::Routine MoneyRunningAnimation::CreateItemAndMove(int index, Vector3 startPos, float duration) {
    auto& pool = engine::ObjectPool::Instance();
    engine::Ref<engine::GameObject> coin(pool.Take(poolKey_, startPos, coinRotation_, &transform()));
    if (!coin) co_return;
    // A reused coin comes back at the half size its last flight ended with, so the start scale is
    // set again.
    coin->transform().SetLocalScale(coinScale_);

    const Vector3 burst =
        startPos + Vector3{engine::Random::Range(-scatter, scatter), engine::Random::Range(-scatter, scatter), 0};
    Tween::Move(coin->transform(), burst, BURST_TIME);
    Tween::Rotate(coin->transform(), {0, 0, static_cast<float>(engine::Random::Range(-180, 180))}, BURST_TIME);
    // The index staggers the departures: coin 0 leaves after 0.3 s, coin 5 after 0.4 s.
    co_await engine::Wait::Seconds(BURST_TIME + COIN_INTERVAL * static_cast<float>(index));

    // The coin may have been destroyed during the wait, so the Ref is tested after each one before
    // use.
    if (!coin) co_return;
    const Vector3 end = MoneyRunEndPos ? MoneyRunEndPos->position() : transform().position();
    Tween::Move(coin->transform(), end, duration);
    // The shrink has its own time of 0.3 s, so it can outlast a flight with a shorter duration.
    Tween::Scale(coin->transform(), coinScale_ * 0.5f, BURST_TIME);
    co_await engine::Wait::Seconds(duration);

    if (!coin) co_return;
    // A tween started a frame late may still hold the coin; the next Take must get it still.
    Tween::KillTweensOf(coin->transform());
    pool.Return(coin.get());
}

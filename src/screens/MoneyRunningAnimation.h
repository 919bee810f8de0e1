#pragma once
// Flying coins and a counting balance: coins burst out of a point, fly one
// after another to the balance counter, and the counter counts up by the
// reward. Coins come from the object pool and go back to it.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
class Template;
class Text;
class Transform;
}  // namespace engine

class MoneyRunningAnimation : public engine::Component {
public:
    // The coin; its rotation and scale are the coins' start values. Without
    // one, a plain UI coin drawn from the shape atlas.
    std::shared_ptr<const engine::Template> MoneyRunTemplate;
    engine::Ref<engine::Transform> MoneyRunEndPos;
    engine::Ref<engine::Text> txtMoney;
    // Half-width of the burst around the start point, in world units. On a
    // screen-space canvas those are pixels, so the screen templates set a
    // larger value than this default.
    float scatter = 1.5f;

    static constexpr float COUNT_DELAY = 0.8f;
    static constexpr float COUNT_TIME = 0.7f;
    static constexpr float BURST_TIME = 0.3f;
    static constexpr float COIN_INTERVAL = 0.02f;

    void Awake() override;

    // Start it on one of the caller's components. With fakeAddMoney the
    // counter only shows the sum; otherwise the balance is credited when the
    // count-up ends.
    engine::Routine Play(int money, engine::Vector3 startPos, bool fakeAddMoney, float duration, int numberOfCopies);
    engine::Routine CreateItemAndMove(int index, engine::Vector3 startPos, float duration);

    const std::string& poolKey() const { return poolKey_; }

private:
    engine::GameObject* MakeCoin(engine::Transform* parent) const;
    std::string poolKey_;
    engine::Quaternion coinRotation_{1, 0, 0, 0};
    engine::Vector3 coinScale_{1, 1, 1};
};

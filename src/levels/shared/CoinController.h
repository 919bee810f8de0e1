#pragma once
// A coin lying in a level. It spins until a body on the "Player" layer
// touches it; the coin is credited at that moment, then flies (carried along
// with the player object) to where the HUD shows the coin counter.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CoinController : public engine::Component {
public:
    static constexpr float SPIN_DEGREES_PER_SECOND = 180.0f;
    static constexpr float FLY_TIME = 0.7f;

    engine::Ref<engine::GameObject> coinMeshGo;
    bool isCollected = false;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void FlyToCounter();
};

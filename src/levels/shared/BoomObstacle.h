#pragma once
// An obstacle that blows up when a body on the "Player" layer enters it; the
// explosion rides along with that body. The level controller decides what a
// hit means through OnHitedBoom.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class ParticleSystem;
}

class BoomObstacle : public engine::Component {
public:
    std::function<void()> OnHitedBoom;
    engine::Ref<engine::ParticleSystem> explosionParticle;

    void OnTriggerEnter(engine::Collider& other) override;
};

#pragma once
// One dirt object of a Cleaner level. The first body on the "Player" layer to
// enter its zone sucks it in: it shrinks and flies to where the body was, and
// once there it is destroyed and reports OnZonePlayer.
#include <functional>

#include "platform/core/Component.h"

class CleanerObstacle : public engine::Component {
public:
    static constexpr float SUCK_TIME = 0.3f;
    static constexpr float SUCK_SCALE = 0.3f;

    std::function<void()> OnZonePlayer;
    bool isHited = false;

    void OnTriggerEnter(engine::Collider& other) override;
};

#pragma once
// A preview of an effect pair for whoever builds levels on a desktop: key A
// shows `particle`, and a second later pops `install` in.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Effect : public engine::Component {
public:
    static constexpr float INSTALL_DELAY = 1.0f;
    static constexpr float INSTALL_TIME = 0.5f;

    engine::Ref<engine::GameObject> particle;
    engine::Ref<engine::GameObject> install;

    void Update() override;
};

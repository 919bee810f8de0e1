#pragma once
// The chest key hidden in a level. The first qualifying body to enter its
// zone spends it: it shrinks away and a HUD key flies to the next free slot.
// The stored key count is left alone; the game adds the key only on a win.
// Each level type says which bodies may pick its key up.
#include "platform/core/Component.h"

class ChestKey : public engine::Component {
public:
    static constexpr float SHRINK_TIME = 0.5f;

    bool isHited = false;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    virtual bool CanPickUp(const engine::GameObject& other) const = 0;
};

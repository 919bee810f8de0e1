#pragma once
// The chest key of a Pull the pin level: collected by a ball (tag "Ball")
// falling through it.
#include "levels/shared/ChestKey.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"

class PullThePinKey : public ChestKey {
protected:
    bool CanPickUp(const engine::GameObject& other) const override { return other.CompareTag(Tags::Ball); }
};

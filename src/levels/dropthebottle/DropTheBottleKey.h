#pragma once
// The chest key of a Drop the bottle level: collected by a bottle (the
// bottles carry the tag "Player") falling through it.
#include "levels/shared/ChestKey.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"

class DropTheBottleKey : public ChestKey {
protected:
    bool CanPickUp(const engine::GameObject& other) const override { return other.CompareTag(Tags::Player); }
};

#pragma once
// The chest key of a Cleaner level: picked up by the cleaner (any body on the
// "Player" layer) driving over it.
#include "game/utils/CommonExtention.h"
#include "levels/shared/ChestKey.h"
#include "levels/shared/Tags.h"

class CleanerKey : public ChestKey {
protected:
    bool CanPickUp(const engine::GameObject& other) const override {
        return CommonExtention::CompareLayer(other, Layers::Player);
    }
};

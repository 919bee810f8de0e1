#pragma once
// The chest key of a supermarket till: picked up by a good the player drags
// through it (on the way to the cart, say). Its own kinematic body lets the
// goods' plain colliders, moved by hand, register in its zone.
#include "levels/shared/ChestKey.h"
#include "levels/supermarket/SuperMarketItem.h"
#include "platform/core/GameObject.h"

class SuperMarketKey : public ChestKey {
protected:
    bool CanPickUp(const engine::GameObject& other) const override {
        return other.GetComponentInParent<SuperMarketItem>() != nullptr;
    }
};

#pragma once
// The chest key of a Car drawing level: collected by a car driving through it.
#include "levels/car/CarController.h"
#include "levels/shared/ChestKey.h"
#include "platform/core/GameObject.h"

class CarDrawingKey : public ChestKey {
protected:
    bool CanPickUp(const engine::GameObject& other) const override {
        return other.GetComponentInParent<CarController>() != nullptr;
    }
};

#pragma once
// Hands the physics events of its object to whoever wired it: a level
// controller assigns the callbacks it cares about (the mug's zone, say).
#include <functional>

#include "platform/core/Component.h"

class ColliderTrigger : public engine::Component {
public:
    std::function<void(engine::Collider&)> OnZoneEnterEvent;
    std::function<void(engine::Collider&)> OnZoneStayEvent;
    std::function<void(engine::Collider&)> OnZoneExitEvent;
    std::function<void(const engine::Collision&)> OnContactEnterEvent;
    std::function<void(const engine::Collision&)> OnContactExitEvent;

    void OnTriggerEnter(engine::Collider& other) override {
        if (OnZoneEnterEvent) OnZoneEnterEvent(other);
    }
    void OnTriggerStay(engine::Collider& other) override {
        if (OnZoneStayEvent) OnZoneStayEvent(other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (OnZoneExitEvent) OnZoneExitEvent(other);
    }
    void OnCollisionEnter(const engine::Collision& collision) override {
        if (OnContactEnterEvent) OnContactEnterEvent(collision);
    }
    void OnCollisionExit(const engine::Collision& collision) override {
        if (OnContactExitEvent) OnContactExitEvent(collision);
    }
};

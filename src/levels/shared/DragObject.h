#pragma once
// Lets the player drag its object in the x/y plane. Only a drag that began on
// this very object moves it, and it keeps the offset at which it was grabbed.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
struct Gesture;
}

class DragObject : public engine::Component {
public:
    engine::Vector3 deltaPos{0, 0, 0};
    engine::Ref<engine::GameObject> goToCompare;

    void Start() override;
    void OnDestroy() override;

    void UnsubscribeEvent();
    void On_DragStart(const engine::Gesture& gesture);
    void On_Drag(const engine::Gesture& gesture);
    void On_DragEnd(const engine::Gesture& gesture);

private:
    bool Picked(const engine::Gesture& gesture) const;
    engine::Connection dragConn_, dragStartConn_, dragEndConn_;
};

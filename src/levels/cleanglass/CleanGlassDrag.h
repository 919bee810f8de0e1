#pragma once
// Touch dragging of the spray bottle or the mop of a Clean glass level: only
// drags that began on this object move it, in all three axes, keeping the
// offset at which it was grabbed. The controller hears the drag through the
// three callbacks. A hidden or stopped object ignores every gesture, also one
// that picked it before it was hidden.
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
struct Gesture;
class Transform;
}  // namespace engine

class CleanGlassDrag : public engine::Component {
public:
    std::function<void(engine::Transform&)> OnDragStart;
    std::function<void()> OnDragging;
    std::function<void()> OnDragEnd;
    engine::Vector3 deltaPos{0, 0, 0};
    engine::Ref<engine::GameObject> goToCompare;
    engine::Vector3 startPosition{0, 0, 0};
    bool canDrag = false;

    void Start() override;
    // Connects to the gestures now instead of at Start (the mop starts hidden
    // and would otherwise connect mid-level). Until Start nothing follows.
    void Listen();
    void OnDestroy() override;
    void StopDrag() { canDrag = false; }

    void On_DragStart(const engine::Gesture& gesture);
    void On_Drag(const engine::Gesture& gesture);
    void On_DragEnd(const engine::Gesture& gesture);

private:
    bool Follows(const engine::Gesture& gesture) const;
    std::array<engine::Connection, 3> conns_;
};

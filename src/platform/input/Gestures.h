#pragma once
// The touch-gesture layer, and the world side of a press. It sits behind the
// UI (priority 100) and takes every press the UI did not:
//  - the components of the object whose collider is under the press get
//    OnPointerDown();
//  - per finger: onTouchStart at the press; once the finger moves past
//    moveThreshold, a touch that began over a pickable object is a drag
//    (onDragStart, onDrag..., onDragEnd) and one that began over nothing is a
//    swipe (onSwipeStart, onSwipe..., onSwipeEnd with a direction); a release
//    that never moved that far is a tap (onTap). onTouchEnd ends every touch.
// Every event carries the object picked when the touch began, so a drag that
// began on one object keeps naming it wherever the finger goes.
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/input/PointerHandler.h"
#include "platform/math/Math.h"

namespace engine {

class Component;
class GameObject;
class InputManager;

enum class SwipeDirection : uint8_t { None, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };
const char* ToString(SwipeDirection direction);

struct Gesture {
    int fingerIndex = 0;
    Vector2 position{0, 0};
    Vector2 startPosition{0, 0};
    Vector2 deltaPosition{0, 0};  // since the previous event of this touch
    Vector2 swipeVector{0, 0};    // position - startPosition
    float swipeLength = 0;
    SwipeDirection swipe = SwipeDirection::None;
    float actionTime = 0;          // unscaled seconds since the touch began
    Ref<GameObject> pickedObject;  // empty when the touch began over nothing
    Vector3 pickedPoint{0, 0, 0};  // where the pick ray hit it

    // The world point under the finger at the camera depth of `worldPosition`.
    Vector3 GetTouchToWorldPoint(const Vector3& worldPosition) const;
};

class Gestures final : public PointerHandler {
public:
    static constexpr int kPriority = 100;

    explicit Gestures(InputManager& input);
    // The current runtime's gesture layer.
    static Gestures& Current();

    Event<const Gesture&> onTouchStart;
    Event<const Gesture&> onDragStart;
    Event<const Gesture&> onDrag;
    Event<const Gesture&> onDragEnd;
    Event<const Gesture&> onSwipeStart;
    Event<const Gesture&> onSwipe;
    Event<const Gesture&> onSwipeEnd;
    Event<const Gesture&> onTap;
    Event<const Gesture&> onTouchEnd;

    // Layers whose colliders a gesture picks, and those whose colliders get
    // OnPointerDown. Neither sees Ignore Raycast by default.
    unsigned pickableLayers = Layers::kEverything & ~(1u << Layers::kIgnoreRaycast);
    unsigned pointerDownLayers = Layers::kEverything & ~(1u << Layers::kIgnoreRaycast);
    // Pixels a finger must travel before a touch becomes a drag or swipe.
    float moveThreshold = 10.0f;

    // Eight-way direction of a swipe; None when shorter than minLength.
    static SwipeDirection DirectionOf(Vector2 delta, float minLength = 0.0f);

    int PointerPriority() const override { return kPriority; }
    bool OnPointerDown(const PointerEventData& e) override;
    void OnPointerMove(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    enum class Mode : uint8_t { Pressed, Dragging, Swiping };
    struct TouchState {
        int pointerId = 0;
        Mode mode = Mode::Pressed;
        Gesture gesture;
    };

    TouchState* Find(int pointerId);
    void SendPointerDown(Vector2 position);
    void Fill(Gesture& g, const PointerEventData& e, Vector2 delta) const;
    static void Raise(const Event<const Gesture&>& event, const Gesture& g);

    InputManager& input_;
    std::vector<TouchState> touches_;
    std::vector<Ref<Component>> pointerDownTargets_;
};

}  // namespace engine

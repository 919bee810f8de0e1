/*
 * Turns pointer down, move and up events into touch, tap, drag and swipe events, with one
 * TouchState per pointer id. A touch starts as Pressed and, once it has moved beyond
 * moveThreshold, becomes Dragging if an object was picked at the start, or Swiping if not; it
 * keeps that mode until release. Handlers run in the middle of these methods and may change the
 * touch list, so they receive copies, and pointers into the list are looked up again afterwards.
 */
#include "platform/input/Gestures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CatchAndLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/InputManager.h"

namespace engine {

const char* ToString(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::None:
            return "None";
        case SwipeDirection::Left:
            return "Left";
        case SwipeDirection::Right:
            return "Right";
        case SwipeDirection::Up:
            return "Up";
        case SwipeDirection::Down:
            return "Down";
        case SwipeDirection::UpLeft:
            return "UpLeft";
        case SwipeDirection::UpRight:
            return "UpRight";
        case SwipeDirection::DownLeft:
            return "DownLeft";
        case SwipeDirection::DownRight:
            return "DownRight";
    }
    return "None";
}

Vector3 Gesture::GetTouchToWorldPoint(const Vector3& worldPosition) const {
    InputManager* input = InputManager::Find();
    if (!input) {
        Log::Error("Gesture.GetTouchToWorldPoint: no input manager is running");
        return worldPosition;
    }
    return input->ScreenToWorldPoint(position, worldPosition);
}

Gestures::Gestures(InputManager& input) : input_(input) {
    touches_.reserve(10);
    pointerDownTargets_.reserve(8);
}

Gestures& Gestures::Current() { return InputManager::Current().gestures(); }

SwipeDirection Gestures::DirectionOf(Vector2 delta, float minLength) {
    const float length = glm::length(delta);
    // A zero vector has no direction, so it gives None even when minLength is 0.
    if (length <= 0.0f || length < minLength) return SwipeDirection::None;
    // Eight sectors of 45 degrees centred on the axes and diagonals,
    // counter-clockwise from Right.
    constexpr SwipeDirection kSectors[8] = {SwipeDirection::Right,  SwipeDirection::UpRight,  SwipeDirection::Up,
                                            SwipeDirection::UpLeft, SwipeDirection::Left,     SwipeDirection::DownLeft,
                                            SwipeDirection::Down,   SwipeDirection::DownRight};
    float degrees = std::atan2(delta.y, delta.x) * 180.0f / 3.14159265358979f;
    if (degrees < 0) degrees += 360.0f;
    // Adding half a sector centres each one on its direction: 60 degrees gives 82.5 / 45, sector
    // 1, UpRight. At 350 degrees the sum is 372.5, sector 8, which the modulo wraps to 0, Right.
    const int sector = static_cast<int>(std::floor((degrees + 22.5f) / 45.0f)) % 8;
    return kSectors[sector];
}

// The pointer holds only until touches_ gains or loses an entry.
Gestures::TouchState* Gestures::Find(int pointerId) {
    for (auto& t : touches_)
        if (t.pointerId == pointerId) return &t;
    return nullptr;
}

void Gestures::Raise(const Event<const Gesture&>& event, const Gesture& g) {
    CallLogged([&] { event.Invoke(g); }, "Exception in a gesture handler");
}

// startPosition must be set first, since the swipe is measured from it. A swipe shorter than
// moveThreshold gets the direction None.
void Gestures::Fill(Gesture& g, const PointerEventData& e, Vector2 delta) const {
    g.position = e.position;
    g.deltaPosition = delta;
    g.swipeVector = e.position - g.startPosition;
    g.swipeLength = glm::length(g.swipeVector);
    g.swipe = DirectionOf(g.swipeVector, moveThreshold);
    g.actionTime = Time::unscaledTime() - e.pressTime;
}

void Gestures::SendPointerDown(Vector2 position) {
    const auto hit = input_.Raycast(position, pointerDownLayers);
    if (!hit) return;
    pointerDownTargets_.clear();
    // Collects the components of the hit object alone, not of its parents, before any hook runs,
    // because a hook may change the component list.
    for (const auto& c : hit->gameObject->components())
        if (c->isActiveAndEnabled()) pointerDownTargets_.emplace_back(c.get());
    // A hook may destroy or disable its neighbours: re-check each one.
    for (const auto& ref : pointerDownTargets_) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Runtime::SafeCall(*c, "OnPointerDown", [c] { c->OnPointerDown(); });
    }
    pointerDownTargets_.clear();
}

bool Gestures::OnPointerDown(const PointerEventData& e) {
    SendPointerDown(e.position);

    // Drops a touch left over under the same id, so that Find cannot return the old one.
    std::erase_if(touches_, [&e](const TouchState& t) { return t.pointerId == e.pointerId; });
    TouchState& t = touches_.emplace_back();
    t.pointerId = e.pointerId;
    Gesture& g = t.gesture;
    g.fingerIndex = e.pointerId;
    g.startPosition = e.position;
    // The pick happens once, at the press. It decides later between drag and swipe, even if the
    // finger has moved off the object by then.
    if (const auto hit = input_.Raycast(e.position, pickableLayers)) {
        g.pickedObject = hit->gameObject;
        g.pickedPoint = hit->point;
    }
    Fill(g, e, {0, 0});
    const Gesture snapshot = g;  // handlers may start other touches
    Raise(onTouchStart, snapshot);
    return true;
}

void Gestures::OnPointerMove(const PointerEventData& e) {
    TouchState* t = Find(e.pointerId);
    if (!t) return;
    if (t->mode == Mode::Pressed) {
        // Measured from the start, not per event, so slow movement adds up: with a threshold of
        // 10, steps of 6 and 5 in one direction reach 11 and pass. A distance of exactly 10 still
        // counts as pressed and ends as a tap.
        if (glm::length(e.position - t->gesture.startPosition) <= moveThreshold) return;
        // The first move reports from where the finger went down, so whatever
        // follows the finger keeps the offset at which it was grabbed.
        t->mode = t->gesture.pickedObject ? Mode::Dragging : Mode::Swiping;
        Gesture start = t->gesture;
        start.position = start.startPosition;
        start.deltaPosition = {0, 0};
        start.swipeVector = {0, 0};
        start.swipeLength = 0;
        start.swipe = SwipeDirection::None;
        start.actionTime = Time::unscaledTime() - e.pressTime;
        const Mode mode = t->mode;
        Raise(mode == Mode::Dragging ? onDragStart : onSwipeStart, start);
        // The start handler may have added or removed touches, which leaves the old pointer
        // invalid. If this touch is gone, no move event follows.
        t = Find(e.pointerId);
        if (!t) return;
        // The start event reported no movement, so this delta covers the whole way from the press.
        // In the example above the first onDrag carries 11, and the deltas add up to the full
        // path.
        Fill(t->gesture, e, e.position - t->gesture.startPosition);
    } else {
        Fill(t->gesture, e, e.delta);
    }
    const Gesture snapshot = t->gesture;
    Raise(t->mode == Mode::Dragging ? onDrag : onSwipe, snapshot);
}

void Gestures::OnPointerUp(const PointerEventData& e) {
    TouchState* t = Find(e.pointerId);
    if (!t) return;
    Fill(t->gesture, e, {0, 0});
    const Gesture snapshot = t->gesture;
    const Mode mode = t->mode;
    // Removed before the handlers run, so they find the touch already ended. The removal also
    // invalidates t, which is why gesture and mode were copied first.
    std::erase_if(touches_, [&e](const TouchState& s) { return s.pointerId == e.pointerId; });
    switch (mode) {
        case Mode::Pressed:
            Raise(onTap, snapshot);
            break;
        case Mode::Dragging:
            Raise(onDragEnd, snapshot);
            break;
        case Mode::Swiping:
            Raise(onSwipeEnd, snapshot);
            break;
    }
    // Follows the tap, drag end or swipe end of the same touch, so it comes last.
    Raise(onTouchEnd, snapshot);
}

}  // namespace engine

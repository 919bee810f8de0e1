#pragma once
// The contract between the input phase and whatever consumes presses. The
// input manager offers each pointer event to its handlers in priority order
// (lower first: the UI is 0, world picking and gestures 100); a handler that
// returns true from OnPointerDown owns that press until it is released, and
// later handlers do not see it.
#include "platform/math/Math.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 pressPosition{0, 0};  // where this press began
    Vector2 delta{0, 0};          // movement since the previous event
    float pressTime = 0;          // unscaled time at the press
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual int PointerPriority() const = 0;
    // True: this handler takes the press (it also gets its moves and release).
    virtual bool OnPointerDown(const PointerEventData& e) = 0;
    virtual void OnPointerMove(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Moves and releases of presses that no handler took (for swipes).
    virtual bool WantsUnclaimedPointers() const { return false; }
};

}  // namespace engine

#pragma once
// The single entry point for raw input. The window (through FeedSdlEvent),
// tests and bots all append here; the input manager drains it at the input
// phase of the next frame, so every source goes through the same path.
// Positions are pixels, origin bottom-left, y up. Main thread only.
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

namespace engine {

struct InputEvent {
    enum class Type : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, CancelAll };
    Type type = Type::PointerMove;
    int pointerId = 0;
    Vector2 position{0, 0};
    KeyCode key = KeyCode::None;
    std::string text;  // Text events only
};

class InputQueue {
public:
    InputQueue() { events_.reserve(64); }

    void Press(float x, float y, int id = 0) { Push(InputEvent::Type::PointerDown, id, {x, y}); }
    void Move(float x, float y, int id = 0) { Push(InputEvent::Type::PointerMove, id, {x, y}); }
    void Release(float x, float y, int id = 0) { Push(InputEvent::Type::PointerUp, id, {x, y}); }
    void Press(Vector2 p, int id = 0) { Press(p.x, p.y, id); }
    void Move(Vector2 p, int id = 0) { Move(p.x, p.y, id); }
    void Release(Vector2 p, int id = 0) { Release(p.x, p.y, id); }
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Typed characters (UTF-8), for text fields.
    void Text(std::string utf8);
    // The window lost focus: every held pointer and key is let go.
    void CancelAll();

    bool empty() const { return events_.empty(); }
    size_t size() const { return events_.size(); }
    // Moves the pending events into `out` (cleared first), keeping both
    // buffers' capacity so a steady frame does not allocate.
    void Drain(std::vector<InputEvent>& out);

    // The queue of the current runtime's input manager.
    static InputQueue& Current();

private:
    void Push(InputEvent::Type type, int id, Vector2 position);
    std::vector<InputEvent> events_;
};

}  // namespace engine

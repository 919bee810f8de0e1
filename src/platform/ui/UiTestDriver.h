#pragma once
// Drives the UI the way a finger would, for tests and bots: finds elements by
// object path and presses and releases at their centre through the UI's
// PointerHandler interface, so blocking, interactable flags and canvas
// groups apply exactly as for a player.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/math/Math.h"

namespace engine {

class Button;

class UiTestDriver {
public:
    static constexpr int kPointerId = 90;

    // "Canvas/Panel/BtnOk" from the scene root; null when missing.
    static GameObject* Find(std::string_view path);
    static Button* FindButton(std::string_view path);
    // Centre of an element on screen (pixels, origin bottom-left).
    static std::optional<Vector2> ScreenPoint(std::string_view path);
    // Down and up at the element's centre, straight to the UI. True when the
    // Button there clicked. A missing path is logged and returns false.
    static bool Click(std::string_view path);
    // The same through the input queue, as a finger: press, a frame, release,
    // a frame (ticks `runtime`). Whatever covers the element takes the press.
    static bool ClickThroughInput(std::string_view path, Runtime& runtime = Runtime::Current());
    // For code inside the loop (bots): the queued click as a routine. A
    // missing element is logged and the routine ends at once.
    static Routine ClickRoutine(std::string path);
    // Down and up at a screen point; true when the UI took the press.
    static bool Tap(Vector2 screen);
    static bool Press(Vector2 screen);
    static void Drag(Vector2 screen);
    static void Release(Vector2 screen);
};

}  // namespace engine

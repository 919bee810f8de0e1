#pragma once
// Scripted input for tests and bots. Everything goes through the same
// InputQueue the window feeds, so a scripted tap takes exactly the path a
// player's finger does (UI first, then picking and gestures).
//
//   InputDriver input(runtime);
//   input.Tap({540, 960});                       // press, a frame, release, a frame
//   input.Drag({100, 100}, {500, 100}, 10);      // over 10 frames of moves
//   input.TapObject("Level/Bottles/Bottle1");    // where the object shows on screen
//
// The blocking calls advance the runtime frame by frame (tests). Inside the
// running game a bot cannot tick the loop itself: it awaits the routine forms
// (co_await InputDriver::DragRoutine(a, b, 10)) from a component's routine.
#include <optional>
#include <string_view>

#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputQueue.h"

namespace engine {

class GameObject;

class InputDriver {
public:
    explicit InputDriver(Runtime& runtime = Runtime::Current());

    void Tap(Vector2 screen, int pointerId = 0);
    // Press, then `frames` frames held still, then release.
    void Hold(Vector2 screen, int frames, int pointerId = 0);
    // Press at `from`, a frame, then `frames` evenly spaced moves one frame
    // apart ending at `to`, then release there and a frame.
    void Drag(Vector2 from, Vector2 to, int frames = 10, int pointerId = 0);
    void PressKey(KeyCode key);

    // Objects by scene path ("Root/Child") or, failing that, by name; their
    // screen point comes from the input manager's world-to-screen hook.
    // False (and a logged error) when the object is missing or off screen.
    bool TapObject(std::string_view pathOrName);
    bool DragObject(std::string_view pathOrName, Vector2 toScreen, int frames = 10);
    bool DragObjectTo(std::string_view pathOrName, const Vector3& toWorld, int frames = 10);
    std::optional<Vector2> ScreenPointOf(std::string_view pathOrName) const;
    std::optional<Vector2> ScreenPointOf(const Vector3& world) const;

    static GameObject* FindObject(std::string_view pathOrName);

    // The same gestures as routines, for code running inside the loop.
    static Routine TapRoutine(Vector2 screen, int pointerId = 0);
    static Routine DragRoutine(Vector2 from, Vector2 to, int frames = 10, int pointerId = 0);

private:
    InputQueue& queue();
    Runtime& runtime_;
};

}  // namespace engine

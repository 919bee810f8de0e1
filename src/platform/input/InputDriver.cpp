/*
 * Plays taps, drags and key presses by queueing an event and then letting a frame pass, so that
 * each step is processed in a frame of its own. The blocking calls tick the runtime themselves,
 * while the routine forms await the next frame instead. The object forms first turn a path or name
 * into a screen point and then go through the same Tap and Drag.
 */
#include "platform/input/InputDriver.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputManager.h"

namespace engine {

namespace {
// Frame i of a straight path, with i running from 1 to frames. From x 100 to 500 over 10 frames, i
// = 1 gives 140 and i = 10 gives 500. The caller keeps frames above zero.
Vector2 Step(Vector2 from, Vector2 to, int i, int frames) {
    return from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
}
}  // namespace

// Asking for the service here makes sure a manager exists before the first event. A new manager
// installs itself on Runtime::Current(), so `runtime` has to be the current one.
InputDriver::InputDriver(Runtime& runtime) : runtime_(runtime) { runtime_.Service<InputManager>(); }

InputQueue& InputDriver::queue() { return runtime_.Service<InputManager>().queue(); }

void InputDriver::Tap(Vector2 screen, int pointerId) { Hold(screen, 0, pointerId); }

// The tick between press and release matters: if both were drained in one frame, code that polls
// would never see the pointer held. With frames at 0, as in Tap, the two still fall in separate
// frames.
void InputDriver::Hold(Vector2 screen, int frames, int pointerId) {
    queue().Press(screen, pointerId);
    runtime_.Tick();
    runtime_.RunFrames(frames);
    queue().Release(screen, pointerId);
    runtime_.Tick();
}

void InputDriver::Drag(Vector2 from, Vector2 to, int frames, int pointerId) {
    // At least one move is needed to reach `to`, and Step divides by this count. The default of 10
    // makes 12 ticks: press, ten moves, release.
    frames = std::max(frames, 1);
    queue().Press(from, pointerId);
    runtime_.Tick();
    for (int i = 1; i <= frames; ++i) {
        queue().Move(Step(from, to, i, frames), pointerId);
        runtime_.Tick();
    }
    queue().Release(to, pointerId);
    runtime_.Tick();
}

void InputDriver::PressKey(KeyCode key) {
    queue().KeyDown(key);
    runtime_.Tick();
    queue().KeyUp(key);
    runtime_.Tick();
}

// Searches the current runtime's scene. The path lookup goes first, so a path match wins over an
// object that merely has that name.
GameObject* InputDriver::FindObject(std::string_view pathOrName) {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return nullptr;
    if (GameObject* found = runtime->scene().Find(pathOrName)) return found;
    return runtime->scene().FindByName(pathOrName);
}

std::optional<Vector2> InputDriver::ScreenPointOf(const Vector3& world) const {
    return runtime_.Service<InputManager>().WorldToScreenPoint(world);
}

std::optional<Vector2> InputDriver::ScreenPointOf(std::string_view pathOrName) const {
    GameObject* object = FindObject(pathOrName);
    if (!object) {
        Log::Error("InputDriver: no object \"" + std::string(pathOrName) + "\" in the scene");
        return std::nullopt;
    }
    auto point = ScreenPointOf(object->transform().position());
    if (!point) Log::Error("InputDriver: \"" + object->Path() + "\" has no screen point (off screen, or no camera)");
    return point;
}

// The screen point is taken once, before the press, so the tap does not follow an object that
// moves meanwhile.
bool InputDriver::TapObject(std::string_view pathOrName) {
    const auto point = ScreenPointOf(pathOrName);
    if (!point) return false;
    Tap(*point);
    return true;
}

bool InputDriver::DragObject(std::string_view pathOrName, Vector2 toScreen, int frames) {
    const auto point = ScreenPointOf(pathOrName);
    if (!point) return false;
    Drag(*point, toScreen, frames);
    return true;
}

bool InputDriver::DragObjectTo(std::string_view pathOrName, const Vector3& toWorld, int frames) {
    // The target is converted before anything is queued, so a failure here leaves no press behind.
    const auto to = ScreenPointOf(toWorld);
    if (!to) {
        Log::Error("InputDriver: the drag target has no screen point");
        return false;
    }
    return DragObject(pathOrName, *to, frames);
}

// Static, with no driver to hold a runtime, so it feeds the current queue. The last await gives
// the release a frame before the caller goes on.
Routine InputDriver::TapRoutine(Vector2 screen, int pointerId) {
    InputQueue::Current().Press(screen, pointerId);
    co_await Wait::NextFrame();
    InputQueue::Current().Release(screen, pointerId);
    co_await Wait::NextFrame();
}

Routine InputDriver::DragRoutine(Vector2 from, Vector2 to, int frames, int pointerId) {
    frames = std::max(frames, 1);
    InputQueue::Current().Press(from, pointerId);
    co_await Wait::NextFrame();
    for (int i = 1; i <= frames; ++i) {
        InputQueue::Current().Move(Step(from, to, i, frames), pointerId);
        co_await Wait::NextFrame();
    }
    InputQueue::Current().Release(to, pointerId);
    co_await Wait::NextFrame();
}

}  // namespace engine

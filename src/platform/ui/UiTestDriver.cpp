/*
 * Turns object paths into screen points and feeds presses there to the UI, either directly or
 * through the input queue. ClickAt is the shared core of Click and ClickThroughInput: it finds the
 * point, listens to the button and runs the tap it was given. Direct calls need Press before Drag
 * or Release, since Press stores the position the later events report.
 */
#include "platform/ui/UiTestDriver.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
// Shared by all direct calls, so two overlapping presses would report the position of the later
// one.
Vector2 pressPosition{0, 0};

PointerEventData MakeEvent(Vector2 p) {
    PointerEventData e;
    e.pointerId = UiTestDriver::kPointerId;
    e.position = p;
    e.pressPosition = pressPosition;
    e.pressTime = Time::state ? Time::unscaledTime() : 0;
    return e;
}
}  // namespace

GameObject* UiTestDriver::Find(std::string_view path) { return Runtime::Current().scene().Find(path); }

Button* UiTestDriver::FindButton(std::string_view path) {
    GameObject* o = Find(path);
    return o ? o->GetComponent<Button>() : nullptr;
}

std::optional<Vector2> UiTestDriver::ScreenPoint(std::string_view path) {
    GameObject* o = Find(path);
    if (!o) return std::nullopt;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    UiSystem& ui = UiSystem::Get();
    // Lays out first, so the centre is right even for objects created or moved since the last
    // frame.
    ui.Refresh();
    return ui.LocalToScreen(*rt, rt->rect().center());
}

namespace {
// Taps the centre of the element at `path` with `tap` and reports whether its
// button (if it has one) heard the click.
template <typename TapFn>
bool ClickAt(std::string_view path, TapFn&& tap) {
    const auto point = UiTestDriver::ScreenPoint(path);
    if (!point) {
        Log::Error("UiTestDriver: no UI element at " + std::string(path));
        return false;
    }
    bool clicked = false;
    // Declared after clicked and therefore destroyed before it; the handler holds a reference to
    // that local.
    Connection c;
    if (Button* button = UiTestDriver::FindButton(path)) c = button->onClick.Connect([&clicked] { clicked = true; });
    tap(*point);
    return clicked;
}
}  // namespace

bool UiTestDriver::Click(std::string_view path) {
    return ClickAt(path, [](Vector2 p) { Tap(p); });
}

bool UiTestDriver::ClickThroughInput(std::string_view path, Runtime& runtime) {
    return ClickAt(path, [&runtime](Vector2 p) { InputDriver(runtime).Tap(p, kPointerId); });
}

// The path is taken by value because a coroutine can outlive its caller's string. The point is
// measured once, before the tap begins.
Routine UiTestDriver::ClickRoutine(std::string path) {
    const auto point = ScreenPoint(path);
    if (!point) {
        Log::Error("UiTestDriver: no UI element at " + path);
        co_return;
    }
    co_await InputDriver::TapRoutine(*point, kPointerId);
}

bool UiTestDriver::Tap(Vector2 screen) {
    // Only the press decides the result; the release happens whether or not the UI took it.
    const bool taken = Press(screen);
    Release(screen);
    return taken;
}

bool UiTestDriver::Press(Vector2 screen) {
    pressPosition = screen;
    return UiSystem::Get().OnPointerDown(MakeEvent(screen));
}

void UiTestDriver::Drag(Vector2 screen) { UiSystem::Get().OnPointerMove(MakeEvent(screen)); }
void UiTestDriver::Release(Vector2 screen) { UiSystem::Get().OnPointerUp(MakeEvent(screen)); }

}  // namespace engine

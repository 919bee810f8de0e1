/*
 * Lets game code poll input without holding a manager. Each call looks the manager up afresh
 * through InputManager::Find, which does not create one, and reads the state its last BeginFrame
 * left. Buttons other than 0 read as not pressed.
 */
#include "platform/input/Input.h"

#include "platform/input/Gestures.h"

namespace engine {

namespace {
// Buttons other than the primary one have no pointer behind them.
bool Primary(int button) { return button == 0; }
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const InputManager* m = InputManager::Find();
    return m && Primary(button) && m->PointerDown(0);
}

bool Input::GetMouseButton(int button) {
    const InputManager* m = InputManager::Find();
    return m && Primary(button) && m->PointerHeld(0);
}

bool Input::GetMouseButtonUp(int button) {
    const InputManager* m = InputManager::Find();
    return m && Primary(button) && m->PointerUp(0);
}

Vector2 Input::mousePosition() {
    const InputManager* m = InputManager::Find();
    return m ? m->mousePosition() : Vector2(0, 0);
}

int Input::touchCount() {
    const InputManager* m = InputManager::Find();
    return m ? m->touchCount() : 0;
}

// With no manager the result is a default Touch, whose phase is Began, so check touchCount before
// trusting the phase.
Touch Input::GetTouch(int index) {
    const InputManager* m = InputManager::Find();
    return m ? m->GetTouch(index) : Touch{};
}

bool Input::GetKey(KeyCode key) {
    const InputManager* m = InputManager::Find();
    return m && m->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputManager* m = InputManager::Find();
    return m && m->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputManager* m = InputManager::Find();
    return m && m->GetKeyUp(key);
}

bool Input::anyKey() {
    const InputManager* m = InputManager::Find();
    return m && m->anyKey();
}

bool Input::anyKeyDown() {
    const InputManager* m = InputManager::Find();
    return m && m->anyKeyDown();
}

std::string Input::inputString() {
    const InputManager* m = InputManager::Find();
    return m ? m->inputString() : std::string();
}

// A lower priority number is asked first, so an owner below Gestures::kPriority (100) counts as
// UI: one at 0 gives true, the gesture layer itself gives false. An unclaimed press gives false,
// and so does a released one, even in the frame of its release.
bool Input::IsPointerOverUI(int pointerId) {
    const InputManager* m = InputManager::Find();
    if (!m) return false;
    const PointerHandler* owner = m->OwnerOf(pointerId);
    return owner && owner->PointerPriority() < Gestures::kPriority;
}

}  // namespace engine

#pragma once
// Per-frame input as game code asks for it: pointer buttons (button 0 is the
// primary pointer: the left mouse button or the first finger), the pointer
// position (pixels, origin bottom-left, y up), touches and keys. Reads the
// current runtime's InputManager; with none, everything reads as idle.
#include <string>

#include "platform/input/InputManager.h"

namespace engine {

class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();          // a key or a pointer went down this frame
    static std::string inputString();  // text typed this frame

    // True while the pointer's current press was taken by the UI, so world
    // code that polls the pointer can leave it alone.
    static bool IsPointerOverUI(int pointerId = 0);
};

}  // namespace engine

/*
 * Turns SDL events into queue events: FeedSdlEvent chooses by event type, converts positions to
 * pixels counted from the bottom left and appends to the queue it was given. The mouse is pointer
 * 0 through the default id, while a finger keeps one slot number from its press to its release.
 * The slot table is shared by the whole process, whichever queue is fed, and losing focus empties
 * it along with queuing a CancelAll. The two-argument overload fills in the current queue, the
 * screen width and a scale of 1.
 */
#include "platform/input/SdlInput.h"

#include <array>
#include <cstdint>

#include "platform/input/Screen.h"

namespace engine {

namespace {

// SDL numbers fingers with 64-bit ids that never repeat; the game wants small
// indices with the first finger down as 0 (the primary pointer).
class FingerSlots {
public:
    // A finger that already has a slot gets the same one back; otherwise the lowest free slot is
    // taken. Two fingers get 0 and 1; if the first lifts, the next one down becomes 0 while the
    // second stays 1.
    int Acquire(SDL_FingerID finger) {
        if (const int found = Find(finger); found >= 0) return found;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!used_[i]) {
                used_[i] = true;
                slots_[i] = finger;
                return static_cast<int>(i);
            }
        }
        return -1;  // more fingers than anyone can use: ignore the extra ones
    }
    // used_ has to be tested as well, because Free leaves the old finger id in its slot.
    int Find(SDL_FingerID finger) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (used_[i] && slots_[i] == finger) return static_cast<int>(i);
        return -1;
    }
    void Free(int slot) {
        if (slot >= 0) used_[static_cast<size_t>(slot)] = false;
    }
    void Clear() { used_.fill(false); }

private:
    std::array<SDL_FingerID, 10> slots_{};
    std::array<bool, 10> used_{};
};

FingerSlots fingers;

// The height must be in drawable pixels, as y is scaled before it is subtracted. With height 1000
// and scale 2, the point (10, 20) becomes (20, 1000 - 1 - 40) = (20, 959).
Vector2 MousePixels(int x, int y, int heightPixels, float pixelsPerPoint) {
    // Pixel rows are counted from the top by SDL; the bottom row is our 0.
    const float px = static_cast<float>(x) * pixelsPerPoint;
    const float py = static_cast<float>(y) * pixelsPerPoint;
    return {px, static_cast<float>(heightPixels) - 1.0f - py};
}

// Touches come as fractions of the window: (0.5, 0.25) in 500 by 1000 pixels becomes (250, 750).
Vector2 TouchPixels(float nx, float ny, int widthPixels, int heightPixels) {
    return {nx * static_cast<float>(widthPixels), (1.0f - ny) * static_cast<float>(heightPixels)};
}

}  // namespace

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
    // SDL's codes run without gaps within each of these three ranges, so the offset carries over:
    // SDLK_c is 2 past SDLK_a and gives A + 2 = C. KeyCode has to keep its letters, digits and F
    // keys in the same order.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back button, as a player expects
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

void FeedSdlEvent(InputQueue& queue, const SDL_Event& event, int widthPixels, int heightPixels, float pixelsPerPoint) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as touch events too; their mouse echoes would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            const Vector2 p = MousePixels(event.button.x, event.button.y, heightPixels, pixelsPerPoint);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                queue.Press(p);
            else
                queue.Release(p);
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            queue.Move(MousePixels(event.motion.x, event.motion.y, heightPixels, pixelsPerPoint));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, already seen as mouse events
            const Vector2 p = TouchPixels(event.tfinger.x, event.tfinger.y, widthPixels, heightPixels);
            if (event.type == SDL_FINGERDOWN) {
                const int slot = fingers.Acquire(event.tfinger.fingerId);
                // With all ten slots taken the press is dropped; its moves and release then find
                // no slot and are dropped too.
                if (slot >= 0) queue.Press(p, slot);
                return;
            }
            // A finger still down when focus was lost has no slot any more, so it is ignored until
            // it presses again.
            const int slot = fingers.Find(event.tfinger.fingerId);
            if (slot < 0) return;
            if (event.type == SDL_FINGERMOTION) {
                queue.Move(p, slot);
            } else {
                // The release is queued before the slot is freed, so it stands ahead of the next
                // press that uses the same number.
                queue.Release(p, slot);
                fingers.Free(slot);
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = KeyCodeFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) return;
            if (event.type == SDL_KEYDOWN)
                queue.KeyDown(key);
            else
                queue.KeyUp(key);
            return;
        }
        case SDL_TEXTINPUT:
            // The characters are copied into a std::string, so the queued text does not depend on
            // the SDL event living on.
            queue.Text(event.text.text);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // No release will come for what was held when focus went away.
                fingers.Clear();
                queue.CancelAll();
            }
            return;
        default:
            return;
    }
}

void FeedSdlEvent(const SDL_Event& event, int windowHeightPixels) {
    FeedSdlEvent(InputQueue::Current(), event, Screen::width(), windowHeightPixels);
}

}  // namespace engine

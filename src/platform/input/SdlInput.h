#pragma once
// Translation of SDL events into the input queue. The window module forwards
// every SDL_Event here; what is not input is ignored. SDL's origin is the top
// left, ours the bottom left, so y is flipped against the window height.
#include <SDL2/SDL_events.h>

#include "platform/input/InputQueue.h"

namespace engine {

// Into the current runtime's queue. Touch coordinates (SDL gives them as
// 0..1 of the window) are scaled by the window size in pixels; the width
// defaults to Screen::width().
void FeedSdlEvent(const SDL_Event& event, int windowHeightPixels);

// The general form, for tests and high-DPI windows: `pixelsPerPoint` scales
// SDL's mouse coordinates (window points) to drawable pixels.
void FeedSdlEvent(InputQueue& queue, const SDL_Event& event, int windowWidthPixels, int windowHeightPixels,
                  float pixelsPerPoint = 1.0f);

KeyCode KeyCodeFromSdl(SDL_Keycode key);

}  // namespace engine

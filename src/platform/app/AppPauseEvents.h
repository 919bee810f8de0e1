#pragma once
// Turns the window's SDL events into the application's pause notification
// (platform/core/ApplicationPause.h). The game counts as paused while its
// window is minimised or hidden, has lost the focus, or the system has sent
// it to the background; it resumes when none of these holds any more.
// GameWindow feeds every event it polls; a headless test feeds made-up window
// events the same way:
//
//   SDL_Event e{};
//   e.type = SDL_WINDOWEVENT;
//   e.window.event = SDL_WINDOWEVENT_MINIMIZED;
//   engine::FeedPauseEvent(e);  // listeners hear "paused"
#include <SDL2/SDL.h>

namespace engine {

class Runtime;

// Events other than window and application-state ones are ignored, and so
// is everything while no runtime runs.
void FeedPauseEvent(const SDL_Event& event);
void FeedPauseEvent(Runtime& runtime, const SDL_Event& event);

}  // namespace engine

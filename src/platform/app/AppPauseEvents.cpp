/*
 * Keeps three pause flags as a service on the runtime and reports whether any of them is set. The
 * one-argument overload finds the running runtime and hands the event to the other, which changes
 * at most one flag and then passes on the combined value. The flags outlive each call, so an event
 * only has to say what changed.
 */
#include "platform/app/AppPauseEvents.h"

#include "platform/core/ApplicationPause.h"
#include "platform/core/Runtime.h"

namespace engine {

namespace {
// Each reason is kept apart: a window restored while another one has the
// focus is still paused.
struct PauseReasons {
    bool minimised = false;
    bool unfocused = false;
    bool background = false;
    bool any() const { return minimised || unfocused || background; }
};
}  // namespace

void FeedPauseEvent(const SDL_Event& event) {
    if (Runtime* runtime = Runtime::TryCurrent()) FeedPauseEvent(*runtime, event);
}

void FeedPauseEvent(Runtime& runtime, const SDL_Event& event) {
    PauseReasons& reasons = runtime.Service<PauseReasons>();
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    reasons.minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    reasons.minimised = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    reasons.unfocused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    reasons.unfocused = false;
                    break;
                default:
                    // Moves, resizes and the like change no flag, so they return before the Set
                    // below.
                    return;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            reasons.background = true;
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            reasons.background = false;
            break;
        default:
            return;
    }
    // Runs after every handled event: minimise, lose focus, restore passes true three times, and
    // the focus coming back then passes false.
    ApplicationPause::Set(runtime, reasons.any());
}

}  // namespace engine

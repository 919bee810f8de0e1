/*
 * Keeps the last reported pause flag and its listeners together in one PauseState, held as a
 * service of the runtime. Listen connects to its event, and Set stores a changed flag and then
 * invokes it.
 */
#include "platform/core/ApplicationPause.h"

#include <utility>

#include "platform/core/Runtime.h"

namespace engine {

namespace {
struct PauseState {
    bool paused = false;
    Event<bool> changed;
};
}  // namespace

Connection ApplicationPause::Listen(std::function<void(bool)> listener) {
    return Listen(Runtime::Current(), std::move(listener));
}

Connection ApplicationPause::Listen(Runtime& runtime, std::function<void(bool)> listener) {
    return runtime.Service<PauseState>().changed.Connect(std::move(listener));
}

void ApplicationPause::Set(bool paused) {
    if (Runtime* runtime = Runtime::TryCurrent()) Set(*runtime, paused);
}

void ApplicationPause::Set(Runtime& runtime, bool paused) {
    PauseState& state = runtime.Service<PauseState>();
    if (state.paused == paused) return;
    // Stored before the listeners run, so one that asks IsPaused sees the new state and one that
    // repeats the same Set is stopped above.
    state.paused = paused;
    state.changed.Invoke(paused);
}

bool ApplicationPause::IsPaused() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime && IsPaused(*runtime);
}

bool ApplicationPause::IsPaused(Runtime& runtime) {
    const PauseState* state = runtime.FindService<PauseState>();
    return state && state->paused;
}

}  // namespace engine

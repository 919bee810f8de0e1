// Every test process runs as the game does: main gives the engine the game's
// identity before anything reads it, and so does this, before any test.
#include "game/GameOptions.h"
#include "platform/app/Application.h"

namespace {
[[maybe_unused]] const bool kIdentitySet = [] {
    engine::Application::SetIdentity(GameIdentity());
    return true;
}();
}  // namespace

#pragma once
// Headless autoplay: bots play `levels` levels through the input queue, one
// printed line per level, then ask the application to quit (exit code 0 when
// every level was played, 1 otherwise).
#include <cstdint>

namespace engine {
class Button;
}

namespace bot {
void StartAutoplay(int levels, uint32_t seed);

// The button a player presses next on the way from a won level to the next
// one (a chest while keys are left, the extras' close or no-thanks, the win
// screen's next level), or null while none takes a tap yet.
engine::Button* NextWinPathButton();
}  // namespace bot

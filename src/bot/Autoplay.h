#pragma once
// Headless autoplay: bots play `levels` levels through the input queue, one
// printed line per level, then ask the application to quit (exit code 0 when
// every level was played, 1 otherwise).
#include <cstdint>

namespace bot {
void StartAutoplay(int levels, uint32_t seed);
}

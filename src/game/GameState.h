/*
 * Fixes the number behind each state that SetState can receive.
 */
#pragma once
#include <cstdint>

enum class GameState : int32_t { NONE = 0, READY = 1, PLAY = 2, ANIMATE = 3, WIN = 4, LOSE = 5 };

/*
 * Keeps the finder behind GameControl::Shared(), which returns null until one is set.
 */
#include "game/GameControl.h"

namespace {
constinit GameControl::Finder finder = nullptr;
}  // namespace

GameControl* GameControl::Shared() { return finder ? finder() : nullptr; }
void GameControl::SetFinder(Finder f) { finder = f; }

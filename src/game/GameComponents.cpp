#include "game/Boot.h"

void RegisterGameComponents() {}

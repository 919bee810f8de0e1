#include "game/Boot.h"

void RegisterDebugComponents() {}

#include "game/Boot.h"

void RegisterLevelComponents() {}

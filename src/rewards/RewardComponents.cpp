#include "game/Boot.h"

void RegisterRewardComponents() {}

#include "game/Boot.h"

void RegisterCrossPromoComponents() {}

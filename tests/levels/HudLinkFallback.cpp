#include "levels/HudLinkFallback.h"

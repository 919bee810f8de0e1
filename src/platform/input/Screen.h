#pragma once
// The drawable size lives with the renderer (platform/render/Screen.h); input
// code that only needs the size includes it from here.
#include "platform/render/Screen.h"

#include "platform/app/EngineComponents.h"

void engine::RegisterRenderComponents() {}

/*
 * Numbers the names in list order from 8, so reordering the list renumbers the layers.
 */
#include "levels/shared/Tags.h"

#include <string>

#include "platform/core/Layers.h"

void Layers::RegisterNames() {
    int layer = kFirstLevelLayer;
    for (std::string_view name : {Player, Obstacle, Road, Floor, NotifyFalling, Goal})
        engine::Layers::Register(layer++, std::string(name));
}

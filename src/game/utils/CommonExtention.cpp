/*
 * Compares layers by number after looking up the name; a negative lookup result means no such
 * layer, so it can match no object.
 */
#include "game/utils/CommonExtention.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"

bool CommonExtention::CompareLayer(const engine::GameObject& object, std::string_view layerName) {
    const int layer = engine::Layers::NameToLayer(layerName);
    return layer >= 0 && object.layer() == layer;
}

bool CommonExtention::CompareLayer(const engine::Component& component, std::string_view layerName) {
    return CompareLayer(component.gameObject(), layerName);
}

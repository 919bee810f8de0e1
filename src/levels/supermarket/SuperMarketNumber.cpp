/*
 * Puts a digit's shared material and its text on a tile, skipping whichever target is unset.
 */
#include "levels/supermarket/SuperMarketNumber.h"

#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"

void SuperMarketNumber::Init(const std::shared_ptr<engine::Material>& material, const std::string& value) {
    if (renderer) renderer->sharedMaterial = material;
    if (txtMesh) txtMesh->text = value;
}

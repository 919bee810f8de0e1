#include "platform/render/Renderer.h"

#include "platform/render/RenderWorld.h"

namespace engine {

Material& Renderer::material() {
    if (!owned_ || sharedMaterial != owned_) {
        owned_ = sharedMaterial ? sharedMaterial->Clone() : Material::Default()->Clone();
        sharedMaterial = owned_;
    }
    return *sharedMaterial;
}

void Renderer::OnEnable() { RenderWorld::Get().Register(this); }
void Renderer::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Unregister(this);
}

}  // namespace engine

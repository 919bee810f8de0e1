/*
 * Gives a renderer its private material and world box, and keeps it in the RenderWorld registry
 * while enabled. Disabling uses Find, so teardown does not create a new render world.
 */
#include "platform/render/Renderer.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace engine {

Material& Renderer::material() {
    // Assigning another sharedMaterial later makes the two pointers differ, so the next call
    // clones the new one.
    if (!owned_ || sharedMaterial != owned_) {
        owned_ = sharedMaterial ? sharedMaterial->Clone() : Material::Default()->Clone();
        sharedMaterial = owned_;
    }
    return *sharedMaterial;
}

Bounds Renderer::bounds() const {
    const Matrix4 m = transform().localToWorldMatrix();
    const Mesh* mesh = IsMeshRenderer() ? static_cast<const MeshRenderer*>(this)->DrawnMesh() : nullptr;
    if (!mesh) return {Vector3(m[3]), Vector3(0)};
    const Bounds& local = mesh->bounds();
    Vector3 lo(0), hi(0);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: 5 gives (1, -1, 1). All eight corners are needed because
        // rotation can make any of them the outermost.
        const Vector3 corner = local.center + local.extents * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vector3 w = Vector3(m * Vector4(corner, 1.0f));
        lo = i ? glm::min(lo, w) : w;
        hi = i ? glm::max(hi, w) : w;
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Renderer::OnEnable() { RenderWorld::Get().Register(this); }
void Renderer::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Unregister(this);
}

}  // namespace engine

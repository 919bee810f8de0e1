/*
 * Resolves which mesh a renderer draws and builds ready-made primitive objects.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace engine {

const Mesh* MeshRenderer::DrawnMesh() const {
    // Only a found filter is cached, so one added later is still picked up.
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    // A filter with a null mesh does not fall back to `mesh`.
    const Mesh* m = filter_ ? filter_->mesh.get() : mesh.get();
    if (!m || m->triangles.empty()) return nullptr;
    return m;
}

GameObject* CreatePrimitive(PrimitiveType type, std::string name, Transform* parent, Color color) {
    // Indexed by PrimitiveType, so keep the enum's order.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    if (name.empty()) name = names[static_cast<int>(type)];
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<MeshFilter>(Mesh::Primitive(type));
    auto* r = go->AddComponent<MeshRenderer>();
    r->material().color = color;
    return go;
}

}  // namespace engine

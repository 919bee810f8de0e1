#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with its material.
#include <memory>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {
public:
    // Drawn when the object has no MeshFilter: templates name a primitive
    // here ("mesh": "Cube") instead of adding a filter.
    std::shared_ptr<Mesh> mesh;

    bool IsMeshRenderer() const override { return true; }
    // The filter's mesh (or, without a filter, `mesh`) when it has
    // triangles, else null.
    const Mesh* DrawnMesh() const;

private:
    mutable Ref<MeshFilter> filter_;
};

// An object with a MeshFilter (the shared primitive mesh) and a MeshRenderer
// with its own material in `color`.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {}, Transform* parent = nullptr,
                            Color color = Color::White());

}  // namespace engine

#pragma once
// Base of everything a camera draws. MeshRenderer is drawn instanced by the
// render world itself; the others emit triangles for each camera in Emit().
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/FrameList.h"
#include "platform/render/Material.h"

namespace engine {

class Camera;

struct RenderContext {
    FrameList& frame;
    const Camera& camera;
    Vector3 cameraPosition;
    Vector3 cameraForward;
    Vector3 cameraRight;
    Vector3 cameraUp;
};

class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial;
    int sortingOrder = 0;  // among transparent draws, lower first

    // This renderer's own material: a copy of the shared one made on first
    // use, so a per-object colour change leaves the others alone.
    Material& material();
    const Material& activeMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::Default(); }

    // The box, aligned to the world axes, around what this renderer draws: a
    // mesh's bounds carried through the object's transform; other renderers
    // (which emit per camera) a point at the object's position.
    Bounds bounds() const;

    virtual bool IsMeshRenderer() const { return false; }
    // Triangles for one camera, world space. Called only for cameras that see
    // this object's layer.
    virtual void Emit(RenderContext&) {}

    void OnEnable() override;
    void OnDisable() override;

    int registryIndex = -1;  // slot in the render world, kept by it

private:
    std::shared_ptr<Material> owned_;
};

}  // namespace engine

#pragma once
// A camera: perspective or orthographic, looking along its object's +z.
// Screen points are pixels with the origin bottom-left; a screen point's z is
// the distance in front of the camera, in world units.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Math.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;  // vertical, degrees
    float orthographicSize = 5;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    unsigned cullingMask = Layers::kEverything;
    float depth = 0;  // lower draws first
    std::shared_ptr<RenderTexture> targetTexture;
    Vector4 rect{0, 0, 1, 1};  // normalized viewport x, y, w, h

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // x, y, w, h in pixels of the target.
    Vector4 pixelRect() const;

    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    // The enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

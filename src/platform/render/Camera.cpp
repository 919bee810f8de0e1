/*
 * Turns a camera's transform, lens settings and viewport rectangle into matrices, converts points
 * between world, viewport and screen space, and registers cameras and lights with the render
 * world. Sizes start at pixelRect, which feeds the aspect ratio, which feeds both the projection
 * and the view's half extents. Screen conversions are the viewport ones with pixelRect's offset
 * and scale added, so the two directions stay inverse to each other.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace engine {

Vector4 Camera::pixelRect() const {
    const float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    const float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    // At least one pixel each way, so a zero-size rect cannot make aspect or ScreenToWorldPoint
    // divide by zero.
    return {rect.x * w, rect.y * h, std::max(rect.z * w, 1.0f), std::max(rect.w * h, 1.0f)};
}

int Camera::pixelWidth() const { return int(pixelRect().z + 0.5f); }
int Camera::pixelHeight() const { return int(pixelRect().w + 0.5f); }

float Camera::aspect() const {
    const Vector4 r = pixelRect();
    return r.z / r.w;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at 1: scaling the camera's object does not change the view.
    return glm::inverse(math::TRS(t.position(), t.rotation(), Vector3(1)));
}

Matrix4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize;
        // Left-handed to match looking along +z; NO means clip depth runs from -1 to 1.
        return glm::orthoLH_NO(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, a, nearClipPlane, farClipPlane);
}

namespace {
// Half extents of the view at camera-space depth z.
Vector2 HalfExtentsAt(const Camera& c, float z) {
    // With a 60 degree field of view, the half height at z = 10 is tan(30°) * 10, about 5.77.
    const float a = c.aspect();
    if (c.orthographic) return {c.orthographicSize * a, c.orthographicSize};
    const float t = std::tan(c.fieldOfView * 0.5f * math::kDeg2Rad) * z;
    return {t * a, t};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 c = Vector3(worldToCameraMatrix() * Vector4(world, 1));
    const Vector2 half = HalfExtentsAt(*this, c.z);
    // In perspective the extents shrink to zero at the camera's own plane; the viewport centre
    // stands in for a division by zero.
    if (std::abs(half.x) < 1e-12f || std::abs(half.y) < 1e-12f) return {0.5f, 0.5f, c.z};
    // With half extents (10, 5), camera-space x = 5 gives 0.5 + 0.5 * 5 / 10 = 0.75.
    return {0.5f + 0.5f * c.x / half.x, 0.5f + 0.5f * c.y / half.y, c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float z = viewport.z;
    const Vector2 half = HalfExtentsAt(*this, z);
    const Vector3 local((viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Vector4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector4 r = pixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z});
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel moves the origin and leaves the direction
        // alone.
        return {ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), transform().forward()};
    }
    const Vector3 origin = transform().position();
    const Vector3 through = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    return {ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), glm::normalize(through - origin)};
}

Camera* Camera::main() {
    RenderWorld* world = RenderWorld::Find();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // Remembered as the fallback while the search for the tag goes on.
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (RenderWorld* world = RenderWorld::Find())
        for (Camera* c : world->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::OnEnable() { RenderWorld::Get().Register(this); }
void Camera::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Unregister(this);
}

Color RenderSettings::ambientLight{0.55f, 0.55f, 0.6f, 1};

void Light::OnEnable() { RenderWorld::Get().Register(this); }
void Light::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Unregister(this);
}

}  // namespace engine

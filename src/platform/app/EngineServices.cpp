/*
 * Connects pointer input to the scene and sets up the services a runtime needs. Three helpers
 * translate between screen and world through the main camera, and ConnectWorldPicking gives them
 * to the input manager as its default hooks. They look up the camera on each call and return a
 * fallback when there is none, so they can be connected before a scene exists.
 * InstallEngineServices connects them and then requests the services on the current runtime.
 */
#include "platform/app/EngineServices.h"

#include <glm/geometric.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

std::optional<PickHit> PickUnder(Vector2 screen, unsigned layerMask) {
    const Camera* camera = Camera::main();
    Runtime* runtime = Runtime::TryCurrent();
    // No world yet means no collider exists: nothing to pick, and no need to make one.
    PhysicsWorld* physics = runtime ? runtime->FindService<PhysicsWorld>() : nullptr;
    // Without a runtime, physics is null as well, so this one test covers all three cases.
    if (!camera || !physics) return std::nullopt;
    const Ray ray = camera->ScreenPointToRay(screen);
    // The ray spans the distance between the clip planes: near 0.5 and far 100 give 99.5.
    const float reach = camera->farClipPlane - camera->nearClipPlane;
    // A layer must be in both masks: 0b0110 asked for and 0b0011 drawn leave 0b0010, so objects
    // the camera does not draw can't be picked.
    const auto hit = physics->Raycast(ray.origin, ray.direction, reach, layerMask & camera->cullingMask,
                                      QueryTriggerInteraction::UseGlobal);
    if (!hit || !hit->gameObject) return std::nullopt;
    PickHit pick;
    pick.gameObject = hit->gameObject;
    pick.point = hit->point;
    pick.normal = hit->normal;
    pick.distance = hit->distance;
    return pick;
}

Vector3 ScreenToWorldAtDepthOf(Vector2 screen, const Vector3& depthOf) {
    const Camera* camera = Camera::main();
    if (!camera) return depthOf;
    const Transform& t = camera->transform();
    // Depth is measured along the view direction, not in a straight line: from the origin looking
    // along +z, the point (3, 0, 10) has depth 10, not 10.44.
    const float depth = glm::dot(depthOf - t.position(), t.forward());
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

std::optional<Vector2> WorldToScreenThroughMain(const Vector3& world) {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Vector3 p = camera->WorldToScreenPoint(world);
    // A point behind the camera would still project to some x and y, so the sign of z has to
    // decide.
    if (p.z <= 0) return std::nullopt;  // behind the camera
    return Vector2(p.x, p.y);
}

}  // namespace

void ConnectWorldPicking() {
    InputManager::SetDefaultHooks(PickUnder, ScreenToWorldAtDepthOf, WorldToScreenThroughMain);
}

void InstallEngineServices(const EngineServiceOptions& options) {
    Runtime& runtime = Runtime::Current();
    ConnectWorldPicking();
    // The returned references are dropped; the calls matter because PickUnder uses FindService and
    // sees no colliders until a PhysicsWorld is there.
    runtime.Service<TweenManager>();
    runtime.Service<InputManager>();
    runtime.Service<PhysicsWorld>();
    runtime.Service<RenderWorld>();
    runtime.Service<UiSystem>();
    AudioSystem& audio = runtime.Service<AudioSystem>();
    if (options.openAudioDevice && audio.recorder()) audio.OpenDeviceInBackground();
    // Outside the condition, so audio follows the pause even when no device is opened here.
    audio.FollowApplicationPause();
}

}  // namespace engine

/*
 * Registers the physics and rendering components that level templates refer to by name, for
 * programs where nothing else has registered them. Each group first asks ComponentRegistry whether
 * a name is known and leaves existing registrations alone. Plain members are bound as fields,
 * while values that need work to apply, such as a mesh name, go through setter functions.
 */
#include "EngineTypesFallback.h"

#include <stdexcept>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/ComponentRegistry.h"

namespace {

using engine::ComponentRegistry;

// Matches the exact spelling, so "Cube" is found and "cube" throws. Throwing makes a wrong mesh
// name in a template show up at once instead of leaving an object without a shape.
engine::PrimitiveType PrimitiveNamed(const std::string& name) {
    static const std::pair<const char*, engine::PrimitiveType> kNames[] = {
        {"Cube", engine::PrimitiveType::Cube},         {"Sphere", engine::PrimitiveType::Sphere},
        {"Cylinder", engine::PrimitiveType::Cylinder}, {"Capsule", engine::PrimitiveType::Capsule},
        {"Plane", engine::PrimitiveType::Plane},       {"Quad", engine::PrimitiveType::Quad}};
    for (const auto& [n, type] : kNames)
        if (name == n) return type;
    throw std::runtime_error("no primitive mesh '" + name + "'");
}

void RegisterPhysics() {
    // Rigidbody stands for the whole group: when it is already known, the three colliders are
    // skipped as well, so code that registers it must register them too.
    if (ComponentRegistry::Find("Rigidbody")) return;
    ComponentRegistry::Register<engine::Rigidbody>("Rigidbody")
        .Field("mass", &engine::Rigidbody::mass)
        .Field("isKinematic", &engine::Rigidbody::isKinematic)
        .Field("useGravity", &engine::Rigidbody::useGravity)
        .Field("drag", &engine::Rigidbody::drag)
        .Field("angularDrag", &engine::Rigidbody::angularDrag);
    ComponentRegistry::Register<engine::BoxCollider>("BoxCollider")
        .Field("isTrigger", &engine::BoxCollider::isTrigger)
        .Field("center", &engine::BoxCollider::center)
        .Field("size", &engine::BoxCollider::size);
    ComponentRegistry::Register<engine::SphereCollider>("SphereCollider")
        .Field("isTrigger", &engine::SphereCollider::isTrigger)
        .Field("center", &engine::SphereCollider::center)
        .Field("radius", &engine::SphereCollider::radius);
    ComponentRegistry::Register<engine::CylinderCollider>("CylinderCollider")
        .Field("isTrigger", &engine::CylinderCollider::isTrigger)
        .Field("center", &engine::CylinderCollider::center)
        .Field("radius", &engine::CylinderCollider::radius)
        .Field("height", &engine::CylinderCollider::height);
}

// Unlike the physics group, the two types are checked separately, so either can be filled in when
// the other is already there.
void RegisterRender() {
    if (!ComponentRegistry::Find("MeshRenderer")) {
        ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer")
            .Property<std::string>(
                "mesh",
                [](engine::MeshRenderer& r, std::string name) {
                    // The shape is held by a MeshFilter beside the renderer, so setting the mesh
                    // adds that component to the same object. It is therefore a setter and not a
                    // field.
                    r.gameObject().AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(PrimitiveNamed(name)));
                })
            .Property<engine::Color>("color", [](engine::MeshRenderer& r, engine::Color c) { r.material().color = c; });
    }
    if (!ComponentRegistry::Find("ParticleSystem")) {
        using P = engine::ParticleSystem;
        ComponentRegistry::Register<P>("ParticleSystem")
            .Field("playOnAwake", &P::playOnAwake)
            .Field("looping", &P::looping)
            .Field("duration", &P::duration)
            .Field("startLifetime", &P::startLifetime)
            .Field("startSpeed", &P::startSpeed)
            .Field("startSize", &P::startSize)
            .Field("startColor", &P::startColor)
            .Field("gravityModifier", &P::gravityModifier)
            .Field("emissionRate", &P::emissionRate)
            .Field("maxParticles", &P::maxParticles)
            .Field("spreadAngle", &P::spreadAngle);
    }
}

}  // namespace

// Has to run before the first template using these names is loaded. The order of the two calls
// does not matter, as neither group looks up the other's names.
void RegisterEngineTypesForLevelsIfMissing() {
    RegisterPhysics();
    RegisterRender();
}

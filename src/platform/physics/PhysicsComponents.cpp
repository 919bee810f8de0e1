// Template fields of the physics components.
#include <vector>

#include "platform/app/EngineComponents.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/ComponentRegistry.h"

namespace engine {

namespace {

// Parses into a local copy and assigns it to the output only after the last key has passed, so a
// failure part way leaves the caller's material as it was, with the reason in the error string.
bool ReadMaterial(const Json& json, PhysicMaterial& out, std::string& error) {
    if (!json.is_object()) {
        error = "expected an object {dynamicFriction, staticFriction, bounciness}";
        return false;
    }
    // A key the template leaves out keeps PhysicMaterial's own default, not the value the output
    // held before; an empty object therefore succeeds and yields a default material. Setting just
    // one of the two frictions can leave them unequal, and then MixesOnObject returns false for
    // the body and CombineMaterials picks the friction by relative speed.
    PhysicMaterial m;
    for (const auto& [key, value] : json.items()) {
        // The key selects which float of the local copy to write, by exact, case-sensitive match;
        // a new material field needs its own branch here or templates that use it are rejected.
        float* target = key == "dynamicFriction"  ? &m.dynamicFriction
                        : key == "staticFriction" ? &m.staticFriction
                        : key == "bounciness"     ? &m.bounciness
                                                  : nullptr;
        // A misspelt key fails the whole material instead of being skipped, so the typo cannot
        // pass as a default value.
        if (!target) {
            error = "unknown material field '" + key + "'";
            return false;
        }
        // Integers count as numbers, so 1 is read as 1.0f, while "1" in quotes or true is refused.
        if (!value.is_number()) {
            error = "material field '" + key + "' expects a number";
            return false;
        }
        *target = value.get<float>();
    }
    out = m;
    return true;
}

}  // namespace

void RegisterPhysicsComponents() {
    ComponentRegistry::RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                                          {{"None", RigidbodyConstraints::None},
                                                           {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                                           {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                                           {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                                           {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                                           {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                                           {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                                           {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                                           {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                                           {"FreezeAll", RigidbodyConstraints::FreezeAll}});
    // Ties the type to ReadMaterial, the reader for fields such as Collider's material below.
    ComponentRegistry::RegisterValueType<PhysicMaterial>("PhysicMaterial", ReadMaterial);

    // Constraints are flags: a template lists them, ["FreezePositionZ", "FreezeRotation"].
    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Property<std::vector<RigidbodyConstraints>>("constraints",
                                                     [](Rigidbody& body, std::vector<RigidbodyConstraints> flags) {
                                                         // Starting from None makes an empty list clear the
                                                         // constraints, and the final assignment replaces the
                                                         // body's former flags rather than adding to them. A
                                                         // flag listed twice changes nothing.
                                                         RigidbodyConstraints all = RigidbodyConstraints::None;
                                                         for (auto f : flags) all = all | f;
                                                         body.constraints = all;
                                                     });

    // Holds the fields the shapes have in common; each shape below names it as its base and adds
    // only its own dimensions.
    ComponentRegistry::Register<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("material", &Collider::material);
    ComponentRegistry::Register<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("radius", &SphereCollider::radius);
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // Takes no direction, unlike the capsule.
    ComponentRegistry::Register<CylinderCollider>("CylinderCollider")
        .Base<Collider>()
        .Field("radius", &CylinderCollider::radius)
        .Field("height", &CylinderCollider::height);
}

}  // namespace engine

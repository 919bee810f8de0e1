/*
 * Turns a collider's description and world scale into a Bullet shape, and computes the volume and
 * poses that go with it. MakeShape and ResizeShape share one builder, which either allocates or
 * constructs over an existing shape, so both give the same dimensions. Rebuilding in place needs
 * the class to stay the same, which ShapeClassOf lets a caller compare first. Negative scales and
 * sizes count by their absolute value.
 */
#include "platform/physics/PhysicsShapes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace engine {

namespace {

// Floor for half extents and radii, so a flat or zero-scaled collider still gets a shape with some
// thickness.
constexpr float kMinExtent = 1e-4f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Boxes and cylinders keep their margin inside; thin ones need a thinner margin.
void FitMargin(btConvexInternalShape& shape, float smallestHalfExtent) {
    shape.setMargin(std::min(shape.getMargin(), smallestHalfExtent * 0.2f));
}

}  // namespace

namespace {

// On the heap, or in place of `place`: the old shape ends and the new one
// takes its memory, which only holds for a shape of the same class.
template <typename Shape, typename... Args>
Shape* Construct(btCollisionShape* place, Args&&... args) {
    if (!place) return new Shape(std::forward<Args>(args)...);
    place->~btCollisionShape();
    return new (place) Shape(std::forward<Args>(args)...);
}

btCollisionShape* ConstructShape(const ShapeDesc& d, const Vector3& lossyScale, btCollisionShape* place) {
    const Vector3 s = Abs(lossyScale);
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const Vector3 half = glm::max(Abs(d.dims) * s * 0.5f, Vector3(kMinExtent));
            auto* box = Construct<btBoxShape>(place, ToBt(half));
            FitMargin(*box, std::min({half.x, half.y, half.z}));
            return box;
        }
        // A Bullet sphere cannot be an ellipsoid, so the largest axis scale wins: radius 0.5 under
        // (1, 3, 2) becomes 1.5.
        case ShapeDesc::Kind::Sphere:
            return Construct<btSphereShape>(place,
                                            std::max(std::fabs(d.dims.x) * std::max({s.x, s.y, s.z}), kMinExtent));
        case ShapeDesc::Kind::Capsule: {
            const int axis = d.direction;
            const float radialScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(d.dims.x) * radialScale, kMinExtent);
            // Bullet wants the length between the cap centres, while dims.y is the full height:
            // height 2 with radius 0.5 leaves 1. If sideways scaling makes the radius 1, nothing
            // is left and the capsule becomes a ball.
            const float straight = std::max(std::fabs(d.dims.y) * s[axis] - 2 * radius, 0.0f);
            if (axis == 0) return Construct<btCapsuleShapeX>(place, radius, straight);
            if (axis == 2) return Construct<btCapsuleShapeZ>(place, radius, straight);
            return Construct<btCapsuleShape>(place, radius, straight);
        }
        case ShapeDesc::Kind::Cylinder: {
            const float radius = std::max(std::fabs(d.dims.x) * std::max(s.x, s.z), kMinExtent);
            const float half = std::max(std::fabs(d.dims.y) * s.y * 0.5f, kMinExtent);
            auto* cylinder = Construct<btCylinderShape>(place, btVector3(radius, half, radius));
            FitMargin(*cylinder, std::min(radius, half));
            return cylinder;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, const Vector3& lossyScale) {
    return std::unique_ptr<btCollisionShape>(ConstructShape(d, lossyScale, nullptr));
}

void ResizeShape(btCollisionShape& shape, const ShapeDesc& d, const Vector3& lossyScale) {
    ConstructShape(d, lossyScale, &shape);
}

int ShapeClassOf(const ShapeDesc& d) {
    // A capsule's class follows its axis.
    return d.kind == ShapeDesc::Kind::Capsule ? 10 + d.direction : static_cast<int>(d.kind);
}

float Volume(const ShapeDesc& d, const Vector3& lossyScale) {
    const Vector3 s = Abs(lossyScale);
    const float r = std::fabs(d.dims.x);
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            return std::fabs(d.dims.x * d.dims.y * d.dims.z) * s.x * s.y * s.z;
        case ShapeDesc::Kind::Sphere:
            return 4.0f / 3.0f * math::kPi * r * r * r * s.x * s.y * s.z;
        case ShapeDesc::Kind::Capsule:
        case ShapeDesc::Kind::Cylinder:
            return math::kPi * r * r * std::fabs(d.dims.y) * s.x * s.y * s.z;
    }
    return 0;
}

// q and -q are the same rotation, hence the absolute value of w. For a unit quaternion the
// tolerance admits turns up to about 0.16 degrees.
bool NearlyIdentity(const Quaternion& q) { return std::fabs(std::fabs(q.w) - 1.0f) < 1e-6f; }

// The offset turns with the body: (0, 1, 0) on a body turned 90 degrees about z puts the Bullet
// origin one unit towards -x. PullState subtracts the same term on the way back.
btTransform PoseOf(const PhysicsBody& body) {
    const Quaternion r = body.transform->rotation();
    return btTransform(ToBt(r), ToBt(body.transform->position() + r * body.offset));
}

// Only the frame's rotation and position are undone, not its scale, so `pos` stays in world units.
void RelativePose(const Collider& c, const Transform& frame, Vector3& pos, Quaternion& rot) {
    const Quaternion inv = glm::inverse(frame.rotation());
    pos = inv * (c.transform().TransformPoint(c.center) - frame.position());
    rot = inv * c.transform().rotation();
}

}  // namespace engine

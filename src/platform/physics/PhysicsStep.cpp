// The fixed step's sync with Bullet: before simulating, bodies whose
// colliders changed are rebuilt and moved Transforms, edited Rigidbody fields
// and queued forces go in; afterwards dynamic poses and velocities come out.
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Bullet scales velocity by (1 - d)^dt each step; pick d so that a step
// divides velocity by (1 + drag * dt), the usual game-engine drag.
float BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

void PhysicsWorld::ApplySettings(PhysicsBody& body, Rigidbody& rb, float dt) {
    btRigidBody& o = *body.object;
    bool massChanged = false;
    if (rb.mass != rb.applied_.mass && body.dynamic) {
        const float mass = std::max(rb.mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        body.shape->calculateLocalInertia(mass, inertia);
        o.setMassProps(mass, inertia);
        o.updateInertiaTensor();
        rb.applied_.mass = rb.mass;
        massChanged = true;
    }
    if ((massChanged || rb.useGravity != rb.applied_.useGravity) && body.dynamic) {
        if (rb.useGravity) {
            o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            o.setGravity(ToBt(gravity_));
        } else {
            o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            o.setGravity(btVector3(0, 0, 0));
        }
        rb.applied_.useGravity = rb.useGravity;
        o.activate();
    }
    if (rb.drag != rb.applied_.drag || rb.angularDrag != rb.applied_.angularDrag || dt != lastDt_) {
        o.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
        rb.applied_.drag = rb.drag;
        rb.applied_.angularDrag = rb.angularDrag;
    }
    if (rb.constraints != rb.applied_.constraints) {
        const Vector3 linear = rb.LinearFactor();
        const Vector3 angular = rb.AngularFactor();
        o.setLinearFactor(ToBt(linear));
        o.setAngularFactor(ToBt(angular));
        // A frozen axis also stops moving along it now, not just from here on.
        rb.velocity *= linear;
        rb.angularVelocity *= angular;
        rb.applied_.constraints = rb.constraints;
    }
}

void PhysicsWorld::PlaceFromTransform(PhysicsBody& body) {
    ++bodyEdits_;
    btRigidBody& o = *body.object;
    const btTransform pose = PoseOf(body);
    o.setWorldTransform(pose);
    // Kinematic bodies keep their previous pose as the interpolation pose, so
    // Bullet derives the velocity they push dynamic bodies with.
    if (!body.kinematic) o.setInterpolationWorldTransform(pose);
    if (body.dynamic) {
        o.activate(true);
        body.wasAwake = true;
    }
    world_->updateSingleAabb(&o);
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    for (auto& body : bodies_) {
        const uint64_t v = body->transform->version();
        if (v == body->version) continue;
        PlaceFromTransform(*body);
        body->version = v;
    }
}

void PhysicsWorld::PushState(float dt) {
    if (RebuildStale(dt)) Flush();
    pushedBodies_ = 0;
    for (auto& body : bodies_) {
        if (body->idle) continue;
        PushBody(*body, dt);
        ++pushedBodies_;
    }
}

bool PhysicsWorld::RebuildStale(float dt) {
    bool stale = false;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& body = *bodies_[i];
        if (!IsStale(body, dt)) continue;
        stale = true;
        if (Rigidbody* rb = body.rigidbody) {
            // TearDown frees `body`: only the rigidbody may be used after it.
            TearDown(*rb);
            MarkDirty(*rb);
        } else {
            Collider* c = body.colliders.front();
            RemoveBody(body);
            pendingColliders_.emplace_back(c);
        }
        --i;  // the list shifted (swap and pop), look at this slot again
    }
    return stale;
}

// A body is stale once its layer or kind changed, or a collider's fields,
// scale (unless rescaled in place) or place within the body did. A body that
// is not is also told whether the step has anything to push into it.
bool PhysicsWorld::IsStale(PhysicsBody& body, float dt) {
    body.idle = false;
    if (body.layer != body.layerObject->layer()) return true;
    if (body.isMain && body.rigidbody->isKinematic != body.kinematic) return true;
    const uint64_t v = body.transform->version();
    for (Collider* c : body.colliders) {
        if (!c->MatchesBuilt()) return true;
        const uint64_t cv = &c->transform() == body.transform ? v : c->transform().version();
        if (cv == c->builtVersion_) continue;
        if (c->transform().lossyScale() != c->builtScale_ && !Rescale(body, *c)) return true;
        if (&c->transform() != body.transform && MovedWithinBody(body, *c)) return true;
        c->builtVersion_ = cv;
    }
    body.idle = v == body.version && (!body.isMain || Idle(body, *body.rigidbody, dt));
    return false;
}

// PushBody would change nothing: no field edited, nothing queued, and a
// dynamic body asleep since before the last step, so that the velocity it
// reports is still the one read then.
bool PhysicsWorld::Idle(const PhysicsBody& body, const Rigidbody& rb, float dt) const {
    if (rb.queued_ || dt != lastDt_ || !rb.FieldsAsApplied()) return false;
    return body.kinematic || (!body.wasAwake && !body.object->isActive());
}

// A child collider moved relative to its body.
bool PhysicsWorld::MovedWithinBody(const PhysicsBody& body, const Collider& c) const {
    Vector3 pos;
    Quaternion rot;
    RelativePose(c, *body.transform, pos, rot);
    btTransform expected;
    if (body.compound) {
        const auto& compound = static_cast<const btCompoundShape&>(*body.shape);
        const int child =
            static_cast<int>(std::find(body.colliders.begin(), body.colliders.end(), &c) - body.colliders.begin());
        expected = compound.getChildTransform(child);
        expected.setOrigin(expected.getOrigin() + ToBt(body.offset));
    } else {
        expected = btTransform(btQuaternion::getIdentity(), ToBt(body.offset));
    }
    if (FromBt(expected.getOrigin()) == pos && FromBt(expected.getRotation()) == rot) return false;
    return glm::length(FromBt(expected.getOrigin()) - pos) > 1e-5f ||
           math::Angle(FromBt(expected.getRotation()), rot) > 1e-3f;
}

// Moved Transforms, edited fields, forces.
void PhysicsWorld::PushBody(PhysicsBody& body, float dt) {
    if (body.isMain) ApplySettings(body, *body.rigidbody, dt);
    const uint64_t v = body.transform->version();
    if (v != body.version) {
        PlaceFromTransform(body);
        body.version = v;
    }
    if (!body.isMain) return;
    Rigidbody& rb = *body.rigidbody;
    PushMove(body, rb);
    if (body.dynamic) PushMotion(body, rb, dt);
    rb.queued_ = false;
}

// MovePosition / MoveRotation.
void PhysicsWorld::PushMove(PhysicsBody& body, Rigidbody& rb) {
    if (!rb.movePosition_ && !rb.moveRotation_) return;
    btRigidBody& o = *body.object;
    const Quaternion r = rb.moveRotation_.value_or(body.transform->rotation());
    const Vector3 p = rb.movePosition_.value_or(body.transform->position());
    o.setWorldTransform(btTransform(ToBt(r), ToBt(p + r * body.offset)));
    if (body.dynamic) {
        o.setInterpolationWorldTransform(o.getWorldTransform());
        o.activate(true);
    }
    world_->updateSingleAabb(&o);
    body.movedByPhysics = true;
    rb.movePosition_.reset();
    rb.moveRotation_.reset();
}

// Edited velocities, queued forces and sleep requests of a dynamic body.
void PhysicsWorld::PushMotion(PhysicsBody& body, Rigidbody& rb, float dt) {
    btRigidBody& o = *body.object;
    if (rb.velocity != rb.applied_.velocity) {
        o.setLinearVelocity(ToBt(rb.velocity * rb.LinearFactor()));
        o.activate(true);
    }
    if (rb.angularVelocity != rb.applied_.angularVelocity) {
        o.setAngularVelocity(ToBt(rb.angularVelocity * rb.AngularFactor()));
        o.activate(true);
    }
    if (rb.pendingForce_ != Vector3(0.0f)) {
        o.applyCentralForce(ToBt(rb.pendingForce_));
        o.activate(true);
        rb.pendingForce_ = Vector3(0.0f);
    }
    if (rb.pendingTorque_ != Vector3(0.0f)) {
        o.applyTorque(ToBt(rb.pendingTorque_));
        o.activate(true);
        rb.pendingTorque_ = Vector3(0.0f);
    }
    if (rb.pendingAngularAcceleration_ != Vector3(0.0f)) {
        o.setAngularVelocity(o.getAngularVelocity() + ToBt(rb.pendingAngularAcceleration_ * dt * rb.AngularFactor()));
        o.activate(true);
        rb.pendingAngularAcceleration_ = Vector3(0.0f);
    }
    if (rb.sleepRequest_ == Rigidbody::SleepRequest::Sleep) {
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
        o.setActivationState(ISLAND_SLEEPING);
    } else if (rb.sleepRequest_ == Rigidbody::SleepRequest::Wake) {
        o.activate(true);
    }
    rb.sleepRequest_ = Rigidbody::SleepRequest::None;
    body.velocityAtStep = FromBt(o.getLinearVelocity());
    if (o.isActive()) body.wasAwake = true;
}

void PhysicsWorld::PullState() {
    // Nothing was awake or kinematic going into the step, and nothing was
    // pushed, placed or added: Bullet woke nothing, and no pose moved.
    if (activeBodies_ == 0 && pushedBodies_ == 0 && bodyEdits_ == pulledEdits_) return;
    pulledEdits_ = bodyEdits_;
    activeBodies_ = 0;
    for (auto& ptr : bodies_) {
        PhysicsBody& body = *ptr;
        if (!body.isMain) {
            activeBodies_ += body.rigidbody != nullptr;  // a trigger following its body, kinematic
            continue;
        }
        btRigidBody& o = *body.object;
        activeBodies_ += o.isActive();
        if (body.kinematic) body.velocityAtStep = FromBt(o.getLinearVelocity());
        const bool writePose = body.dynamic ? (o.isActive() || body.wasAwake) : body.movedByPhysics;
        if (!writePose) continue;
        Rigidbody& rb = *body.rigidbody;
        const btTransform& pose = o.getWorldTransform();
        const Quaternion r = FromBt(pose.getRotation());
        body.transform->SetPositionAndRotation(FromBt(pose.getOrigin()) - r * body.offset, r);
        body.version = body.transform->version();
        for (Collider* c : body.colliders) c->builtVersion_ = c->transform().version();
        body.movedByPhysics = false;
        if (body.dynamic) {
            rb.velocity = rb.applied_.velocity = FromBt(o.getLinearVelocity());
            rb.angularVelocity = rb.applied_.angularVelocity = FromBt(o.getAngularVelocity());
            body.wasAwake = o.isActive();
        }
    }
}

}  // namespace engine

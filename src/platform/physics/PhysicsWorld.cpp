#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/CatchAndLog.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-4f;
// Below this relative speed a new contact grips with static friction.
constexpr float kStaticFrictionSpeed = 0.05f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Bullet scales velocity by (1 - d)^dt each step; pick d so that a step
// divides velocity by (1 + drag * dt), the usual game-engine drag.
float BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Boxes and cylinders keep their margin inside; thin ones need a thinner margin.
void FitMargin(btConvexInternalShape& shape, float smallestHalfExtent) {
    shape.setMargin(std::min(shape.getMargin(), smallestHalfExtent * 0.2f));
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, const Vector3& lossyScale) {
    const Vector3 s = Abs(lossyScale);
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const Vector3 half = glm::max(Abs(d.dims) * s * 0.5f, Vector3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            FitMargin(*box, std::min({half.x, half.y, half.z}));
            return box;
        }
        case ShapeDesc::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::fabs(d.dims.x) * std::max({s.x, s.y, s.z}), kMinExtent));
        case ShapeDesc::Kind::Capsule: {
            const int axis = d.direction;
            const float radialScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(d.dims.x) * radialScale, kMinExtent);
            const float straight = std::max(std::fabs(d.dims.y) * s[axis] - 2 * radius, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
        case ShapeDesc::Kind::Cylinder: {
            const float radius = std::max(std::fabs(d.dims.x) * std::max(s.x, s.z), kMinExtent);
            const float half = std::max(std::fabs(d.dims.y) * s.y * 0.5f, kMinExtent);
            auto cylinder = std::make_unique<btCylinderShape>(btVector3(radius, half, radius));
            FitMargin(*cylinder, std::min(radius, half));
            return cylinder;
        }
    }
    return nullptr;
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

bool NearlyIdentity(const Quaternion& q) { return std::fabs(std::fabs(q.w) - 1.0f) < 1e-6f; }

btTransform PoseOf(const PhysicsBody& body) {
    const Quaternion r = body.transform->rotation();
    return btTransform(ToBt(r), ToBt(body.transform->position() + r * body.offset));
}

// Where the collider sits in the frame of `frame` (unscaled), centre included.
void RelativePose(const Collider& c, const Transform& frame, Vector3& pos, Quaternion& rot) {
    const Quaternion inv = glm::inverse(frame.rotation());
    pos = inv * (c.transform().TransformPoint(c.center) - frame.position());
    rot = inv * c.transform().rotation();
}

Rigidbody* OwnerOf(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Averages the two colliders' materials on every new contact point.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const PhysicsBody* b0 = PhysicsBody::Of(w0->getCollisionObject());
    const PhysicsBody* b1 = PhysicsBody::Of(w1->getCollisionObject());
    if (!b0 || !b1) return false;
    const Collider* c0 = b0->ColliderAt(index0);
    const Collider* c1 = b1->ColliderAt(index1);
    if (!c0 || !c1) return false;
    const PhysicMaterial& m0 = c0->material;
    const PhysicMaterial& m1 = c1->material;
    const auto* r0 = btRigidBody::upcast(w0->getCollisionObject());
    const auto* r1 = btRigidBody::upcast(w1->getCollisionObject());
    btVector3 relative(0, 0, 0);
    if (r0) relative += r0->getVelocityInLocalPoint(cp.getPositionWorldOnA() - r0->getCenterOfMassPosition());
    if (r1) relative -= r1->getVelocityInLocalPoint(cp.getPositionWorldOnB() - r1->getCenterOfMassPosition());
    const bool atRest = relative.length2() < kStaticFrictionSpeed * kStaticFrictionSpeed;
    cp.m_combinedFriction =
        atRest ? (m0.staticFriction + m1.staticFriction) * 0.5f : (m0.dynamicFriction + m1.dynamicFriction) * 0.5f;
    cp.m_combinedRestitution = (m0.bounciness + m1.bounciness) * 0.5f;
    return true;
}

template <typename F>
void CallHook(Component& c, const char* hook, F&& fn) {
    CallLogged(std::forward<F>(fn), [&c, hook] { return HookContext(c, hook); });
}

}  // namespace

struct PhysicsFilter final : btOverlapFilterCallback {
    explicit PhysicsFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsBody* b0 = PhysicsBody::Of(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsBody* b1 = PhysicsBody::Of(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!b0 || !b1) return false;
        // Two static colliders are let through here on purpose: the dispatcher
        // never runs their narrow phase (neither is active), and refusing the
        // pair here was measured to triple the cost of a step in a pile of 500
        // bodies and to add about forty heap allocations per step.
        if (!b0->rigidbody && !b1->rigidbody) return true;
        return world.ShouldCollide(*b0, *b1);
    }
    const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld() : runtime_(Runtime::TryCurrent()) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Sleeping and static bodies do not move unless we move them, and then
    // we refresh their bounds ourselves.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PhysicsFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gContactAddedCallback = &CombineMaterials;
    std::fill(std::begin(collisionMatrix_), std::end(collisionMatrix_), 0xffffffffu);
    bodies_.reserve(256);
    touched_.reserve(256);
    scratch_.reserve(16);
    if (runtime_) runtime_->SetPhysics(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (runtime_) runtime_->SetPhysics(nullptr);
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
    pairs_.clear();
    sparePairs_.clear();
    slots_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

// --- settings ----------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (auto& body : bodies_)
        if (body->dynamic) body->object->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("IgnoreLayerCollision: layers must be between 0 and 31 (got " + std::to_string(layerA) + ", " +
                   std::to_string(layerB) + ")");
        return;
    }
    const auto a = static_cast<unsigned>(layerA), b = static_cast<unsigned>(layerB);
    if (ignore) {
        collisionMatrix_[a] &= ~(1u << b);
        collisionMatrix_[b] &= ~(1u << a);
    } else {
        collisionMatrix_[a] |= 1u << b;
        collisionMatrix_[b] |= 1u << a;
    }
    refilter_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (collisionMatrix_[layerA] & (1u << layerB)) == 0;
}

bool PhysicsWorld::ShouldCollide(const PhysicsBody& a, const PhysicsBody& b) const {
    if (!a.rigidbody && !b.rigidbody) return false;               // two static colliders
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;  // parts of one body
    if ((collisionMatrix_[a.layer] & (1u << b.layer)) == 0) return false;
    // Kinematic against static or kinematic neither responds nor reports, unless a trigger is involved.
    return a.trigger || b.trigger || a.dynamic || b.dynamic;
}

void PhysicsWorld::RefilterPairs() {
    struct Remover final : btOverlapCallback {
        explicit Remover(const PhysicsWorld& w) : world(w) {}
        bool processOverlap(btBroadphasePair& pair) override {
            const PhysicsBody* b0 = PhysicsBody::Of(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
            const PhysicsBody* b1 = PhysicsBody::Of(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            return !b0 || !b1 || !world.ShouldCollide(*b0, *b1);
        }
        const PhysicsWorld& world;
    } remover(*this);
    world_->getPairCache()->processAllOverlappingPairs(&remover, dispatcher_.get());
    // Pairs that start overlapping again are offered to the filter anew.
    for (auto& body : bodies_) body->object->activate(body->dynamic);
    refilter_ = false;
}

// --- component registration -----------------------------------------------------

void PhysicsWorld::OnColliderEnabled(Collider& c) {
    if (++nextColliderId_ == 0) ++nextColliderId_;
    c.worldId_ = nextColliderId_;
    pendingColliders_.emplace_back(&c);
}

void PhysicsWorld::OnColliderDisabled(Collider& c) {
    c.worldId_ = 0;
    DetachCollider(c);
}

void PhysicsWorld::OnRigidbodyEnabled(Rigidbody& rb) { MarkDirty(rb); }

void PhysicsWorld::OnRigidbodyDisabled(Rigidbody& rb) {
    // Its colliders fall back to a Rigidbody further up, or become static.
    for (auto& body : bodies_)
        if (body->rigidbody == &rb)
            for (Collider* c : body->colliders) pendingColliders_.emplace_back(c);
    TearDown(rb);
    rb.dirty_ = false;
}

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    if (rb.dirty_) return;
    rb.dirty_ = true;
    dirtyRigidbodies_.emplace_back(&rb);
}

void PhysicsWorld::DetachCollider(Collider& c) {
    PhysicsBody* body = c.body_;
    if (!body) return;
    if (body->rigidbody && body->isMain) {
        Rigidbody& rb = *body->rigidbody;
        TearDown(rb);
        MarkDirty(rb);
    } else {
        RemoveBody(*body);
    }
}

void PhysicsWorld::Flush() {
    while (!pendingColliders_.empty() || !dirtyRigidbodies_.empty()) {
        auto pending = std::move(pendingColliders_);
        pendingColliders_.clear();
        for (auto& ref : pending) {
            Collider* c = ref.get();
            if (!c || c->worldId_ == 0 || c->body_ || !c->isActiveAndEnabled()) continue;
            if (Rigidbody* rb = OwnerOf(*c)) {
                MarkDirty(*rb);
            } else {
                BuildStatic(*c);
            }
        }
        auto dirty = std::move(dirtyRigidbodies_);
        dirtyRigidbodies_.clear();
        for (auto& ref : dirty) {
            Rigidbody* rb = ref.get();
            if (!rb || !rb->dirty_) continue;
            rb->dirty_ = false;
            if (rb->isActiveAndEnabled()) Rebuild(*rb);
        }
    }
}

// --- building bodies ----------------------------------------------------------------

PhysicsBody& PhysicsWorld::AddBody(std::unique_ptr<PhysicsBody> body) {
    btRigidBody& o = *body->object;
    o.setUserPointer(body.get());
    int flags = o.getCollisionFlags();
    if (body->kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    }
    if (body->trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    }
    o.setCollisionFlags(flags);
    body->index = bodies_.size();
    body->version = body->transform->version();
    for (Collider* c : body->colliders) {
        c->body_ = body.get();
        c->builtVersion_ = c->transform().version();
    }
    world_->addRigidBody(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    bodies_.push_back(std::move(body));
    return *bodies_.back();
}

void PhysicsWorld::RemoveBody(PhysicsBody& body) {
    world_->removeRigidBody(body.object.get());
    for (Collider* c : body.colliders)
        if (c->body_ == &body) c->body_ = nullptr;
    if (body.isMain && body.rigidbody && body.rigidbody->body_ == &body) body.rigidbody->body_ = nullptr;
    const size_t index = body.index;
    if (index != bodies_.size() - 1) {
        std::swap(bodies_[index], bodies_.back());
        bodies_[index]->index = index;
    }
    bodies_.pop_back();
}

void PhysicsWorld::TearDown(Rigidbody& rb) {
    for (size_t i = bodies_.size(); i-- > 0;)
        if (i < bodies_.size() && bodies_[i]->rigidbody == &rb) RemoveBody(*bodies_[i]);
    rb.body_ = nullptr;
}

namespace {
std::unique_ptr<btRigidBody> MakeObject(float mass, btCollisionShape& shape, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    return std::make_unique<btRigidBody>(info);
}
}  // namespace

void PhysicsWorld::BuildStatic(Collider& c) {
    auto body = std::make_unique<PhysicsBody>();
    const ShapeDesc d = c.Describe();
    Transform& t = c.transform();
    body->transform = &t;
    body->layerObject = &c.gameObject();
    body->layer = c.gameObject().layer();
    body->trigger = d.isTrigger;
    body->colliders.push_back(&c);
    Vector3 pos;
    Quaternion rot;
    RelativePose(c, t, pos, rot);
    body->offset = pos;
    c.built_ = d;
    c.builtScale_ = t.lossyScale();
    body->shape = MakeShape(d, c.builtScale_);
    body->object = MakeObject(0, *body->shape, PoseOf(*body));
    AddBody(std::move(body));
}

void PhysicsWorld::Rebuild(Rigidbody& rb) {
    TearDown(rb);
    std::vector<Collider*> solids;
    std::vector<Collider*> triggers;
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        if (c->worldId_ == 0 || !c->isActiveAndEnabled() || OwnerOf(*c) != &rb) continue;
        if (c->body_) DetachCollider(*c);
        (c->isTrigger ? triggers : solids).push_back(c);
    }

    Transform& t = rb.transform();
    auto body = std::make_unique<PhysicsBody>();
    body->rigidbody = &rb;
    body->isMain = true;
    body->transform = &t;
    body->layerObject = &rb.gameObject();
    body->layer = rb.gameObject().layer();
    body->kinematic = rb.isKinematic;
    body->dynamic = !rb.isKinematic;
    body->colliders = solids;

    struct Part {
        ShapeDesc desc;
        Vector3 scale;
        Vector3 pos;
        Quaternion rot;
    };
    std::vector<Part> parts;
    for (Collider* c : solids) {
        Part p{c->Describe(), c->transform().lossyScale(), {}, {}};
        RelativePose(*c, t, p.pos, p.rot);
        c->built_ = p.desc;
        c->builtScale_ = p.scale;
        parts.push_back(p);
    }
    if (parts.empty()) {
        body->shape = std::make_unique<btEmptyShape>();
    } else if (parts.size() == 1 && NearlyIdentity(parts[0].rot)) {
        body->shape = MakeShape(parts[0].desc, parts[0].scale);
        body->offset = parts[0].pos;
    } else {
        // Centre of mass at the volume-weighted centre of the parts.
        Vector3 com(0.0f);
        float total = 0;
        for (const Part& p : parts) {
            const float v = std::max(Volume(p.desc, p.scale), 1e-9f);
            com += p.pos * v;
            total += v;
        }
        com /= total;
        auto compound = std::make_unique<btCompoundShape>();
        for (const Part& p : parts) {
            body->children.push_back(MakeShape(p.desc, p.scale));
            compound->addChildShape(btTransform(ToBt(p.rot), ToBt(p.pos - com)), body->children.back().get());
        }
        body->compound = true;
        body->offset = com;
        body->shape = std::move(compound);
    }
    const float mass = body->dynamic ? std::max(rb.mass, kMinMass) : 0.0f;
    body->object = MakeObject(mass, *body->shape, PoseOf(*body));
    if (!solids.empty()) {
        body->object->setFriction(solids[0]->material.dynamicFriction);
        body->object->setRestitution(solids[0]->material.bounciness);
    }
    btRigidBody& o = *body->object;
    if (body->dynamic) {
        o.setLinearVelocity(ToBt(rb.velocity));
        o.setAngularVelocity(ToBt(rb.angularVelocity));
        if (!rb.useGravity) o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    rb.syncedVelocity_ = rb.velocity;
    rb.syncedAngularVelocity_ = rb.angularVelocity;
    rb.appliedMass_ = rb.mass;
    rb.appliedKinematic_ = rb.isKinematic;
    PhysicsBody& added = AddBody(std::move(body));
    rb.body_ = &added;
    rb.appliedGravity_ = !rb.useGravity;  // forces ApplySettings to set gravity after the world did
    rb.appliedDrag_ = -1;
    rb.appliedConstraints_ = ~rb.constraints;
    ApplySettings(added, rb, lastDt_);

    for (Collider* c : triggers) {
        auto follower = std::make_unique<PhysicsBody>();
        const ShapeDesc d = c->Describe();
        Transform& ct = c->transform();
        follower->rigidbody = &rb;
        follower->transform = &ct;
        follower->layerObject = &c->gameObject();
        follower->layer = c->gameObject().layer();
        follower->kinematic = true;
        follower->trigger = true;
        follower->colliders.push_back(c);
        Vector3 pos;
        Quaternion rot;
        RelativePose(*c, ct, pos, rot);
        follower->offset = pos;
        c->built_ = d;
        c->builtScale_ = ct.lossyScale();
        follower->shape = MakeShape(d, c->builtScale_);
        follower->object = MakeObject(0, *follower->shape, PoseOf(*follower));
        AddBody(std::move(follower));
    }
}

void PhysicsWorld::ApplySettings(PhysicsBody& body, Rigidbody& rb, float dt) {
    btRigidBody& o = *body.object;
    bool massChanged = false;
    if (rb.mass != rb.appliedMass_ && body.dynamic) {
        const float mass = std::max(rb.mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        body.shape->calculateLocalInertia(mass, inertia);
        o.setMassProps(mass, inertia);
        o.updateInertiaTensor();
        rb.appliedMass_ = rb.mass;
        massChanged = true;
    }
    if ((massChanged || rb.useGravity != rb.appliedGravity_) && body.dynamic) {
        if (rb.useGravity) {
            o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            o.setGravity(ToBt(gravity_));
        } else {
            o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            o.setGravity(btVector3(0, 0, 0));
        }
        rb.appliedGravity_ = rb.useGravity;
        o.activate();
    }
    if (rb.drag != rb.appliedDrag_ || rb.angularDrag != rb.appliedAngularDrag_ || dt != lastDt_) {
        o.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
        rb.appliedDrag_ = rb.drag;
        rb.appliedAngularDrag_ = rb.angularDrag;
    }
    if (rb.constraints != rb.appliedConstraints_) {
        const Vector3 linear = rb.LinearFactor();
        const Vector3 angular = rb.AngularFactor();
        o.setLinearFactor(ToBt(linear));
        o.setAngularFactor(ToBt(angular));
        // A frozen axis also stops moving along it now, not just from here on.
        rb.velocity *= linear;
        rb.angularVelocity *= angular;
        rb.appliedConstraints_ = rb.constraints;
    }
}

// --- stepping -------------------------------------------------------------------

void PhysicsWorld::PlaceFromTransform(PhysicsBody& body) {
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

bool PhysicsWorld::Rescale(PhysicsBody& body, Collider& c) {
    // A dynamic body's mass properties follow its shape, and a compound's
    // centre of mass moves: those are built afresh. A lone static or kinematic
    // collider (a button dipping, a tweened wall) only needs a new shape on the
    // same object, without a new body, object and pair every frame it scales.
    if (body.dynamic || body.compound || body.colliders.size() != 1 || &c.transform() != body.transform) return false;
    const ShapeDesc d = c.Describe();
    c.builtScale_ = c.transform().lossyScale();
    std::unique_ptr<btCollisionShape> shape = MakeShape(d, c.builtScale_);
    if (!shape) return false;
    Vector3 pos;
    Quaternion rot;
    RelativePose(c, *body.transform, pos, rot);
    body.offset = pos;
    btRigidBody& o = *body.object;
    o.setCollisionShape(shape.get());
    body.shape = std::move(shape);
    // The pairs' cached algorithms were made for the old shape.
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    // Placed now, as a new body would be: a kinematic body's previous pose
    // stays out of it, or the jump of its offset would push like a velocity.
    const btTransform pose = PoseOf(body);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(&o);
    body.version = body.transform->version();
    return true;
}

void PhysicsWorld::PushState(float dt) {
    // Pass 1: bodies whose shape, scale, layer or kind changed are rebuilt.
    bool stale = false;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& body = *bodies_[i];
        bool rebuild =
            body.layer != body.layerObject->layer() || (body.isMain && body.rigidbody->isKinematic != body.kinematic);
        for (Collider* c : body.colliders) {
            if (rebuild) break;
            if (c->Describe() != c->built_) {
                rebuild = true;
                break;
            }
            const uint64_t cv = c->transform().version();
            if (cv == c->builtVersion_) continue;
            if (c->transform().lossyScale() != c->builtScale_ && !Rescale(body, *c)) {
                rebuild = true;
                break;
            }
            if (&c->transform() != body.transform) {
                // A child collider moved relative to its body.
                Vector3 pos;
                Quaternion rot;
                RelativePose(*c, *body.transform, pos, rot);
                btTransform expected;
                if (body.compound) {
                    const auto& compound = static_cast<const btCompoundShape&>(*body.shape);
                    const int child = static_cast<int>(std::find(body.colliders.begin(), body.colliders.end(), c) -
                                                       body.colliders.begin());
                    expected = compound.getChildTransform(child);
                    expected.setOrigin(expected.getOrigin() + ToBt(body.offset));
                } else {
                    expected = btTransform(btQuaternion::getIdentity(), ToBt(body.offset));
                }
                if (FromBt(expected.getOrigin()) != pos || FromBt(expected.getRotation()) != rot) {
                    if (glm::length(FromBt(expected.getOrigin()) - pos) > 1e-5f ||
                        math::Angle(FromBt(expected.getRotation()), rot) > 1e-3f) {
                        rebuild = true;
                        break;
                    }
                }
            }
            c->builtVersion_ = cv;
        }
        if (!rebuild) continue;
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
    if (stale) Flush();

    // Pass 2: moved Transforms, edited fields, forces.
    for (auto& ptr : bodies_) {
        PhysicsBody& body = *ptr;
        if (body.isMain) ApplySettings(body, *body.rigidbody, dt);
        const uint64_t v = body.transform->version();
        if (v != body.version) {
            PlaceFromTransform(body);
            body.version = v;
        }
        if (!body.isMain) continue;
        Rigidbody& rb = *body.rigidbody;
        btRigidBody& o = *body.object;
        if (rb.movePosition_ || rb.moveRotation_) {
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
        if (!body.dynamic) continue;
        if (rb.velocity != rb.syncedVelocity_) {
            o.setLinearVelocity(ToBt(rb.velocity * rb.LinearFactor()));
            o.activate(true);
        }
        if (rb.angularVelocity != rb.syncedAngularVelocity_) {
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
            o.setAngularVelocity(o.getAngularVelocity() +
                                 ToBt(rb.pendingAngularAcceleration_ * dt * rb.AngularFactor()));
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
}

void PhysicsWorld::PullState() {
    for (auto& ptr : bodies_) {
        PhysicsBody& body = *ptr;
        if (!body.isMain) continue;
        btRigidBody& o = *body.object;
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
            rb.velocity = rb.syncedVelocity_ = FromBt(o.getLinearVelocity());
            rb.angularVelocity = rb.syncedAngularVelocity_ = FromBt(o.getAngularVelocity());
            body.wasAwake = o.isActive();
        }
    }
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    ++stepIndex_;
    if (refilter_) RefilterPairs();
    Flush();
    PushState(dt);
    lastDt_ = dt;
    world_->stepSimulation(dt, 0, dt);
    PullState();
    CollectContacts();
    DeliverContacts();
}

// --- contacts --------------------------------------------------------------------

namespace {
// Only solid bodies report collisions, and those are main bodies or static.
Vector3 VelocityOf(const PhysicsBody& body) { return body.isMain ? body.velocityAtStep : Vector3(0.0f); }
}  // namespace

void PhysicsWorld::CollectContacts() {
    touched_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const PhysicsBody* b0 = PhysicsBody::Of(m->getBody0());
        const PhysicsBody* b1 = PhysicsBody::Of(m->getBody1());
        if (!b0 || !b1) continue;
        const bool trigger = b0->trigger || b1->trigger;
        PairState* pair = nullptr;
        bool swapped = false;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // The solver acts on every point of a manifold, so every point is a
            // contact; a trigger reports actual overlap only.
            if (trigger && pt.getDistance() > 0) continue;
            if (!pair || b0->compound || b1->compound) {
                Collider* c0 = b0->ColliderAt(pt.m_index0);
                Collider* c1 = b1->ColliderAt(pt.m_index1);
                if (!c0 || !c1 || c0 == c1 || c0->worldId_ == 0 || c1->worldId_ == 0) continue;
                swapped = c0->worldId_ > c1->worldId_;
                Collider* a = swapped ? c1 : c0;
                Collider* b = swapped ? c0 : c1;
                const uint64_t key = (static_cast<uint64_t>(a->worldId_) << 32) | b->worldId_;
                // A manifold between two single shapes is always the same pair;
                // it remembers that pair's slot in a field Bullet leaves unused
                // (and zeroes for a new manifold), which spares the map lookup.
                const bool cacheable = !b0->compound && !b1->compound;
                pair = cacheable ? CachedPair(m->m_companionIdA, key) : nullptr;
                if (!pair) {
                    auto it = pairs_.find(key);
                    const bool inserted = it == pairs_.end();
                    if (inserted) {
                        // Reuse the node (and sample buffer) of a pair that ended.
                        if (sparePairs_.empty()) {
                            it = pairs_.try_emplace(key).first;
                        } else {
                            auto node = std::move(sparePairs_.back());
                            sparePairs_.pop_back();
                            node.key() = key;
                            it = pairs_.insert(std::move(node)).position;
                        }
                    }
                    pair = &it->second;
                    if (inserted) {
                        pair->key = key;
                        pair->a = a;
                        pair->b = b;
                        pair->idA = a->worldId_;
                        pair->idB = b->worldId_;
                        pair->trigger = trigger;
                        if (freeSlots_.empty()) {
                            pair->slot = static_cast<int>(slots_.size());
                            slots_.push_back(pair);
                        } else {
                            pair->slot = freeSlots_.back();
                            freeSlots_.pop_back();
                            slots_[static_cast<size_t>(pair->slot)] = pair;
                        }
                    }
                    if (cacheable) m->m_companionIdA = pair->slot + 1;
                }
                if (pair->seenStep != stepIndex_) {
                    pair->seenStep = stepIndex_;
                    pair->samples.clear();
                    const PhysicsBody& bodyA = swapped ? *b1 : *b0;
                    const PhysicsBody& bodyB = swapped ? *b0 : *b1;
                    pair->relativeVelocity = VelocityOf(bodyB) - VelocityOf(bodyA);
                    touched_.push_back(pair);
                }
            }
            // Bullet's normal points from body 1 to body 0.
            const Vector3 normal = FromBt(pt.m_normalWorldOnB);
            pair->samples.push_back({(FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f,
                                     swapped ? -normal : normal, pt.getDistance()});
        }
    }
}

void PhysicsWorld::CountContacts(int& manifolds, int& points) const {
    manifolds = points = 0;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const int n = dispatcher_->getManifoldByIndexInternal(i)->getNumContacts();
        manifolds += n > 0;
        points += n;
    }
}

bool PhysicsWorld::PairLive(const PairState& pair) const {
    const Collider* a = pair.a.get();
    const Collider* b = pair.b.get();
    if (!a || !b || a->worldId_ != pair.idA || b->worldId_ != pair.idB) return false;
    if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return false;
    if (runtime_ && (runtime_->IsDestroyQueued(*a) || runtime_->IsDestroyQueued(*b))) return false;
    return true;
}

bool PhysicsWorld::PairAsleep(const PairState& pair) const {
    const Collider* a = pair.a.get();
    const Collider* b = pair.b.get();
    if (!a || !b) return false;
    const auto awake = [](const Collider* c) {
        return c->body_ && c->body_->rigidbody && c->body_->object->isActive();
    };
    return !awake(a) && !awake(b);
}

void PhysicsWorld::DeliverContacts() {
    exits_.clear();
    // Touched pairs are distinct map entries, so equal counts mean none ended.
    if (touched_.size() != pairs_.size()) {
        for (const auto& [key, pair] : pairs_)
            if (pair.seenStep != stepIndex_) exits_.push_back(key);
        std::sort(exits_.begin(), exits_.end());
    }

    for (PairState* touched : touched_) {
        PairState& pair = *touched;
        // Resting piles stay quiet while everything in them sleeps. Such a pair
        // is checked before its liveness: a dead one delivers nothing either
        // way, and it is dropped as soon as it is no longer touched.
        if (pair.touching && PairAsleep(pair)) continue;
        if (!PairLive(pair)) {
            exits_.push_back(pair.key);  // gone: dropped without an exit
            continue;
        }
        const Phase phase = pair.touching ? Phase::Stay : Phase::Enter;
        pair.touching = true;
        Deliver(pair, phase);
    }
    const size_t exitCount = exits_.size();
    for (size_t i = 0; i < exitCount; ++i) {
        auto it = pairs_.find(exits_[i]);
        if (it == pairs_.end()) continue;
        PairState& pair = it->second;
        if (pair.seenStep != stepIndex_ && pair.touching && PairLive(pair)) Deliver(pair, Phase::Exit);
    }
    for (const uint64_t key : exits_) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        slots_[static_cast<size_t>(it->second.slot)] = nullptr;
        freeSlots_.push_back(it->second.slot);
        if (sparePairs_.size() >= kMaxSparePairs) {
            pairs_.erase(it);
            continue;
        }
        auto node = pairs_.extract(it);
        PairState& spare = node.mapped();
        spare.a.reset();
        spare.b.reset();
        spare.touching = false;
        spare.seenStep = 0;
        spare.samples.clear();
        sparePairs_.push_back(std::move(node));
    }
}

PhysicsWorld::PairState* PhysicsWorld::CachedPair(int slotPlusOne, uint64_t key) const {
    const auto index = static_cast<size_t>(slotPlusOne) - 1;
    if (slotPlusOne <= 0 || index >= slots_.size()) return nullptr;
    PairState* pair = slots_[index];
    return pair && pair->key == key ? pair : nullptr;
}

void PhysicsWorld::Deliver(PairState& pair, Phase phase) {
    uint64_t liveAt = hookCalls_;
    if (DeliverSide(pair, true, phase, liveAt)) DeliverSide(pair, false, phase, liveAt);
}

bool PhysicsWorld::DeliverSide(PairState& pair, bool sideA, Phase phase, uint64_t& liveAt) {
    // Only a hook can destroy or deactivate either side, so the pair is looked
    // at again only once one has run since it was last found live.
    const auto live = [&] {
        if (liveAt == hookCalls_) return true;
        if (!PairLive(pair)) return false;
        liveAt = hookCalls_;
        return true;
    };
    if (!live()) return false;
    Collider* self = sideA ? pair.a.get() : pair.b.get();
    Collider* other = sideA ? pair.b.get() : pair.a.get();
    Collision collision;
    if (!pair.trigger) {
        scratch_.clear();
        for (const ContactSample& s : pair.samples)
            scratch_.push_back({s.point, sideA ? s.normal : -s.normal, s.separation, self, other});
        collision.collider = other;
        collision.gameObject = &other->gameObject();
        collision.rigidbody = other->attachedRigidbody();
        collision.relativeVelocity = sideA ? pair.relativeVelocity : -pair.relativeVelocity;
        collision.contacts = scratch_;
    }
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != receivers[0])
        receivers[1] = &rb->gameObject();
    static constexpr const char* kCollisionHooks[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    static constexpr const char* kTriggerHooks[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const char* hook = (pair.trigger ? kTriggerHooks : kCollisionHooks)[static_cast<int>(phase)];
    for (GameObject* receiver : receivers) {
        if (!receiver) continue;
        for (size_t i = 0;; ++i) {
            // Any hook may destroy or deactivate either side; stop as soon as one does.
            if (!live()) return false;
            const auto& components = receiver->components();
            if (i >= components.size()) break;
            Component& c = *components[i];
            if (!c.isActiveAndEnabled() || (runtime_ && runtime_->IsDestroyQueued(c))) continue;
            ++hookCalls_;
            CallHook(c, hook, [&] {
                if (pair.trigger) {
                    switch (phase) {
                        case Phase::Enter:
                            c.OnTriggerEnter(*other);
                            break;
                        case Phase::Stay:
                            c.OnTriggerStay(*other);
                            break;
                        case Phase::Exit:
                            c.OnTriggerExit(*other);
                            break;
                    }
                } else {
                    switch (phase) {
                        case Phase::Enter:
                            c.OnCollisionEnter(collision);
                            break;
                        case Phase::Stay:
                            c.OnCollisionStay(collision);
                            break;
                        case Phase::Exit:
                            c.OnCollisionExit(collision);
                            break;
                    }
                }
            });
        }
    }
    return true;
}

// --- queries ----------------------------------------------------------------------

struct PhysicsWorld::RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(unsigned mask, bool hitTriggers, bool all, std::vector<RayHit>& hits)
        : mask(mask), hitTriggers(hitTriggers), all(all), hits(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* body = PhysicsBody::Of(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body && (hitTriggers || !body->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsBody* body = PhysicsBody::Of(r.m_collisionObject);
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = body ? body->ColliderAt(child) : nullptr;
        if (!c || (mask & (1u << c->gameObject().layer())) == 0) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!all) hits.clear();
        hits.push_back({c, r.m_hitFraction, FromBt(normal.normalized())});
        m_collisionObject = r.m_collisionObject;
        if (all) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    unsigned mask;
    bool hitTriggers;
    bool all;
    std::vector<RayHit>& hits;
};

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 unsigned layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    float distance = 0;
    if (!Cast(origin, direction, maxDistance, layerMask, triggers, true, distance)) return out;
    out.reserve(rayHits_.size());
    for (const RayHit& h : rayHits_) out.push_back(MakeHit(h, origin, direction, distance));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                unsigned layerMask, QueryTriggerInteraction triggers) {
    float distance = 0;
    if (!Cast(origin, direction, maxDistance, layerMask, triggers, false, distance) || rayHits_.empty())
        return std::nullopt;
    return MakeHit(rayHits_.front(), origin, direction, distance);
}

bool PhysicsWorld::Cast(const Vector3& origin, const Vector3& direction, float maxDistance, unsigned layerMask,
                        QueryTriggerInteraction triggers, bool all, float& distance) {
    rayHits_.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-8f) || !(maxDistance > 0) || !std::isfinite(length)) return false;
    SyncTransforms();
    // Bullet needs a finite segment; a kilometre is beyond any level.
    distance = std::min(maxDistance, 1000.0f);
    const Vector3 to = origin + direction / length * distance;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    RayCallback callback(layerMask, hitTriggers, all, rayHits_);
    world_->rayTest(ToBt(origin), ToBt(to), callback);
    std::stable_sort(rayHits_.begin(), rayHits_.end(),
                     [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
    return true;
}

RaycastHit PhysicsWorld::MakeHit(const RayHit& h, const Vector3& origin, const Vector3& direction, float distance) {
    RaycastHit hit;
    hit.collider = h.collider;
    hit.gameObject = &h.collider->gameObject();
    hit.rigidbody = h.collider->attachedRigidbody();
    hit.distance = h.fraction * distance;
    hit.point = origin + direction / glm::length(direction) * hit.distance;
    hit.normal = h.normal;
    return hit;
}

void PhysicsWorld::ApplyTorqueImpulse(Rigidbody& rb, const Vector3& torqueImpulse) {
    Flush();
    if (!rb.body_ || !rb.body_->dynamic) return;
    const Vector3 factor = rb.AngularFactor();
    const btVector3 change = rb.body_->object->getInvInertiaTensorWorld() * ToBt(torqueImpulse * factor);
    rb.angularVelocity += FromBt(change) * factor;
}

// --- static face -------------------------------------------------------------------

PhysicsWorld& Physics::world() { return Runtime::Current().Service<PhysicsWorld>(); }

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           unsigned layerMask, QueryTriggerInteraction triggers) {
    return world().Raycast(origin, direction, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            unsigned layerMask, QueryTriggerInteraction triggers) {
    return world().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    world().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return world().GetIgnoreLayerCollision(layerA, layerB);
}
Vector3 Physics::gravity() { return world().gravity(); }
void Physics::SetGravity(const Vector3& g) { world().SetGravity(g); }
void Physics::SyncTransforms() { world().SyncTransforms(); }

}  // namespace engine

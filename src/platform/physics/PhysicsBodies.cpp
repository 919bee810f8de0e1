// Bodies: which Bullet object each collider belongs to. Colliders and
// rigidbodies queue themselves here; Flush builds what is pending, a static
// collider or a trigger on a body as a body of its own, a Rigidbody's solid
// colliders as one (compound) body.
#include <algorithm>
#include <new>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

Rigidbody* OwnerOf(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// A new Bullet object, made in the memory of `reuse` when it has one (a body
// taken from the spares: it is out of the world, so nothing refers to it).
void MakeObject(std::unique_ptr<btRigidBody>& reuse, float mass, btCollisionShape& shape, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    if (!reuse) {
        reuse = std::make_unique<btRigidBody>(info);
        return;
    }
    btRigidBody* place = reuse.get();
    place->~btRigidBody();
    new (place) btRigidBody(info);
}

// The shape of a single collider, rebuilt in place when the spare body's
// shape is of the same class.
void MakeSingleShape(PhysicsBody& body, const ShapeDesc& d, const Vector3& scale) {
    const int shapeClass = ShapeClassOf(d);
    if (body.shape && body.shapeClass == shapeClass) {
        ResizeShape(*body.shape, d, scale);
    } else {
        body.shape = MakeShape(d, scale);
        body.shapeClass = shapeClass;
        body.children.clear();  // the parts of a spare's compound
        body.childClasses.clear();
    }
}

}  // namespace

// --- component registration -----------------------------------------------------

void PhysicsWorld::OnColliderEnabled(Collider& c) {
    if (++nextColliderId_ == 0) ++nextColliderId_;
    c.worldId_ = nextColliderId_;
    pendingColliders_.emplace_back(&c);
    // Storage for its body and pairs is made now, in the frame that enables
    // it (often the one that made it), rather than at the step that builds it.
    ++enabledComponents_;
    ReserveBodies();
}

void PhysicsWorld::ReserveBodies() {
    // A body per pending component is the most a Flush can build.
    const size_t pending = pendingColliders_.size() + dirtyRigidbodies_.size();
    while (spareBodies_.size() < std::min(pending, kMaxSpareBodies)) {
        auto body = std::make_unique<PhysicsBody>();
        body->colliders.reserve(1);
        spareBodies_.push_back(std::move(body));
    }
    ReservePairs();
}

void PhysicsWorld::OnColliderDisabled(Collider& c) {
    if (c.worldId_ != 0 && enabledComponents_ > 0) --enabledComponents_;
    c.worldId_ = 0;
    if (c.body_) WakeTouching(*c.body_);
    DetachCollider(c);
}

// Bullet wakes nothing when a body leaves its world: whatever slept on it
// would stay where it was, held by nothing. A body that touches it (or whose
// bounds overlap it) has a manifold with it, asleep or not.
void PhysicsWorld::WakeTouching(const PhysicsBody& body) {
    const btCollisionObject* self = body.object.get();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m.getBody0() == self   ? m.getBody1()
                                         : m.getBody1() == self ? m.getBody0()
                                                                : nullptr;
        if (!other || other->isActive()) continue;
        PhysicsBody* touching = PhysicsBody::Of(other);
        if (!touching || !touching->dynamic) continue;
        touching->object->activate(true);
        touching->wasAwake = true;
        ++bodyEdits_;
    }
}

void PhysicsWorld::OnRigidbodyEnabled(Rigidbody& rb) {
    MarkDirty(rb);
    ++enabledComponents_;
    ReserveBodies();
}

void PhysicsWorld::OnRigidbodyDisabled(Rigidbody& rb) {
    if (enabledComponents_ > 0) --enabledComponents_;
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
    // Building bodies never flushes again; were it to, the loop below would
    // pick up what the inner call was asked for.
    if (flushing_) return;
    flushing_ = true;
    while (!pendingColliders_.empty() || !dirtyRigidbodies_.empty()) {
        // The batches trade places with the queues, so both keep their storage.
        pendingBatch_.swap(pendingColliders_);
        for (auto& ref : pendingBatch_) {
            Collider* c = ref.get();
            if (!c || c->worldId_ == 0 || c->body_ || !c->isActiveAndEnabled()) continue;
            if (Rigidbody* rb = OwnerOf(*c)) {
                MarkDirty(*rb);
            } else {
                BuildSingle(*c, nullptr);
            }
        }
        pendingBatch_.clear();
        dirtyBatch_.swap(dirtyRigidbodies_);
        for (auto& ref : dirtyBatch_) {
            Rigidbody* rb = ref.get();
            if (!rb || !rb->dirty_) continue;
            rb->dirty_ = false;
            if (rb->isActiveAndEnabled()) Rebuild(*rb);
        }
        dirtyBatch_.clear();
    }
    flushing_ = false;
    ReservePairs();
}

// --- the world's list ------------------------------------------------------------

PhysicsBody& PhysicsWorld::AddBody(std::unique_ptr<PhysicsBody> body) {
    ++bodyEdits_;
    btRigidBody& o = *body->object;
    o.setUserPointer(body.get());
    int flags = o.getCollisionFlags();
    if (body->kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    }
    if (body->trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (!MixesOnObject(*body)) {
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
    ++bodyEdits_;
    world_->removeRigidBody(body.object.get());
    for (Collider* c : body.colliders)
        if (c->body_ == &body) c->body_ = nullptr;
    if (body.isMain && body.rigidbody && body.rigidbody->body_ == &body) body.rigidbody->body_ = nullptr;
    const size_t index = body.index;
    if (index != bodies_.size() - 1) {
        std::swap(bodies_[index], bodies_.back());
        bodies_[index]->index = index;
    }
    // Kept with its object, shape and lists for the next body built: a
    // collider switched on again gets its body back without the heap.
    if (spareBodies_.size() < kMaxSpareBodies) {
        std::unique_ptr<PhysicsBody> spare = std::move(bodies_.back());
        bodies_.pop_back();
        spare->colliders.clear();  // its shape (and a compound's parts) stay for the next body
        spareBodies_.push_back(std::move(spare));
        return;
    }
    bodies_.pop_back();
}

// A spare whose shape can be rebuilt in its own memory for a body of `shapeClass`
// (for a compound, parts_ tells the parts).
bool PhysicsWorld::SpareFits(const PhysicsBody& spare, int shapeClass) const {
    if (spare.shapeClass != shapeClass) return false;
    if (shapeClass != kCompoundShape) return true;
    if (spare.childClasses.size() != parts_.size()) return false;
    for (size_t i = 0; i < parts_.size(); ++i)
        if (spare.childClasses[i] != ShapeClassOf(parts_[i].desc)) return false;
    return true;
}

std::unique_ptr<PhysicsBody> PhysicsWorld::NewBody(int shapeClass) {
    if (spareBodies_.empty()) return std::make_unique<PhysicsBody>();
    // The latest spare that fits: a body rebuilt from the colliders it had
    // (just torn down) gets its own shape back.
    size_t pick = spareBodies_.size() - 1;
    for (size_t i = spareBodies_.size(); i-- > 0;) {
        if (SpareFits(*spareBodies_[i], shapeClass)) {
            pick = i;
            break;
        }
    }
    std::swap(spareBodies_[pick], spareBodies_.back());
    std::unique_ptr<PhysicsBody> body = std::move(spareBodies_.back());
    spareBodies_.pop_back();
    // Everything but the storage worth keeping starts as in a new body.
    PhysicsBody& b = *body;
    b.rigidbody = nullptr;
    b.transform = nullptr;
    b.layerObject = nullptr;
    b.offset = Vector3(0.0f);
    b.version = 0;
    b.velocityAtStep = Vector3(0.0f);
    b.index = 0;
    b.layer = 0;
    b.compound = b.isMain = b.dynamic = b.kinematic = b.trigger = false;
    b.wasAwake = true;
    b.movedByPhysics = b.idle = false;
    return body;
}

void PhysicsWorld::TearDown(Rigidbody& rb) {
    for (size_t i = bodies_.size(); i-- > 0;)
        if (i < bodies_.size() && bodies_[i]->rigidbody == &rb) RemoveBody(*bodies_[i]);
    rb.body_ = nullptr;
}

// --- building bodies ----------------------------------------------------------------

void PhysicsWorld::BuildSingle(Collider& c, Rigidbody* owner) {
    const ShapeDesc d = c.Describe();
    std::unique_ptr<PhysicsBody> body = NewBody(ShapeClassOf(d));
    Transform& t = c.transform();
    body->rigidbody = owner;
    body->transform = &t;
    body->layerObject = &c.gameObject();
    body->layer = c.gameObject().layer();
    // A trigger on a body follows it as a kinematic object.
    body->kinematic = owner != nullptr;
    body->trigger = d.isTrigger;
    body->colliders.push_back(&c);
    Vector3 pos;
    Quaternion rot;
    RelativePose(c, t, pos, rot);
    body->offset = pos;
    c.built_ = d;
    c.builtScale_ = t.lossyScale();
    MakeSingleShape(*body, d, c.builtScale_);
    MakeObject(body->object, 0, *body->shape, PoseOf(*body));
    body->object->setFriction(c.material.dynamicFriction);
    body->object->setRestitution(c.material.bounciness);
    AddBody(std::move(body));
}

void PhysicsWorld::Rebuild(Rigidbody& rb) {
    TearDown(rb);
    GatherColliders(rb);
    PhysicsBody& body = BuildMain(rb);
    TakeOverFields(body, rb);
    for (Collider* c : gatherTriggers_) BuildSingle(*c, &rb);
}

void PhysicsWorld::GatherColliders(Rigidbody& rb) {
    gatherSolids_.clear();
    gatherTriggers_.clear();
    rb.gameObject().GetComponentsInChildren(gathered_);
    for (Collider* c : gathered_) {
        if (c->worldId_ == 0 || !c->isActiveAndEnabled() || OwnerOf(*c) != &rb) continue;
        if (c->body_) DetachCollider(*c);
        (c->isTrigger ? gatherTriggers_ : gatherSolids_).push_back(c);
    }
}

// No solid collider makes an empty shape, one unrotated collider its own
// shape, anything else a compound around the parts' centre of mass.
PhysicsBody& PhysicsWorld::BuildMain(Rigidbody& rb) {
    parts_.clear();
    for (Collider* c : gatherSolids_) {
        ShapePart p{c->Describe(), c->transform().lossyScale(), {}, {}};
        RelativePose(*c, rb.transform(), p.pos, p.rot);
        c->built_ = p.desc;
        c->builtScale_ = p.scale;
        parts_.push_back(p);
    }
    int shapeClass = kCompoundShape;
    if (parts_.empty()) {
        shapeClass = kEmptyShape;
    } else if (parts_.size() == 1 && NearlyIdentity(parts_[0].rot)) {
        shapeClass = ShapeClassOf(parts_[0].desc);
    }
    std::unique_ptr<PhysicsBody> body = NewBody(shapeClass);
    body->rigidbody = &rb;
    body->isMain = true;
    body->transform = &rb.transform();
    body->layerObject = &rb.gameObject();
    body->layer = rb.gameObject().layer();
    body->kinematic = rb.isKinematic;
    body->dynamic = !rb.isKinematic;
    body->colliders = gatherSolids_;
    BuildMainShape(*body, shapeClass);
    const float mass = body->dynamic ? std::max(rb.mass, kMinMass) : 0.0f;
    MakeObject(body->object, mass, *body->shape, PoseOf(*body));
    if (!gatherSolids_.empty()) {
        body->object->setFriction(gatherSolids_[0]->material.dynamicFriction);
        body->object->setRestitution(gatherSolids_[0]->material.bounciness);
    }
    btRigidBody& o = *body->object;
    if (body->dynamic) {
        o.setLinearVelocity(ToBt(rb.velocity));
        o.setAngularVelocity(ToBt(rb.angularVelocity));
        if (!rb.useGravity) o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    return AddBody(std::move(body));
}

void PhysicsWorld::BuildMainShape(PhysicsBody& body, int shapeClass) {
    if (shapeClass == kEmptyShape) {
        if (body.shapeClass != kEmptyShape) {
            body.shape = std::make_unique<btEmptyShape>();
            body.children.clear();
            body.childClasses.clear();
        }
        body.shapeClass = kEmptyShape;
        return;
    }
    if (shapeClass != kCompoundShape) {
        MakeSingleShape(body, parts_[0].desc, parts_[0].scale);
        body.offset = parts_[0].pos;
        return;
    }
    // Centre of mass at the volume-weighted centre of the parts.
    Vector3 com(0.0f);
    float total = 0;
    for (const ShapePart& p : parts_) {
        const float v = std::max(Volume(p.desc, p.scale), 1e-9f);
        com += p.pos * v;
        total += v;
    }
    com /= total;
    if (SpareFits(body, kCompoundShape)) {
        // The same kinds of parts as before: each is rebuilt in its memory and
        // put where it now sits, so a rebuild of a body in a running level
        // leaves the heap alone.
        auto& compound = static_cast<btCompoundShape&>(*body.shape);
        for (size_t i = 0; i < parts_.size(); ++i) {
            const ShapePart& p = parts_[i];
            ResizeShape(*body.children[i], p.desc, p.scale);
            compound.updateChildTransform(static_cast<int>(i), btTransform(ToBt(p.rot), ToBt(p.pos - com)), false);
        }
        compound.recalculateLocalAabb();
    } else {
        body.children.clear();
        body.childClasses.clear();
        auto compound = std::make_unique<btCompoundShape>();
        for (const ShapePart& p : parts_) {
            body.children.push_back(MakeShape(p.desc, p.scale));
            body.childClasses.push_back(ShapeClassOf(p.desc));
            compound->addChildShape(btTransform(ToBt(p.rot), ToBt(p.pos - com)), body.children.back().get());
        }
        body.shape = std::move(compound);
    }
    body.compound = true;
    body.offset = com;
    body.shapeClass = kCompoundShape;
}

// The new body starts from the Rigidbody's fields as they are now.
void PhysicsWorld::TakeOverFields(PhysicsBody& body, Rigidbody& rb) {
    rb.applied_.velocity = rb.velocity;
    rb.applied_.angularVelocity = rb.angularVelocity;
    rb.applied_.mass = rb.mass;
    rb.applied_.isKinematic = rb.isKinematic;
    rb.body_ = &body;
    rb.applied_.useGravity = !rb.useGravity;  // forces ApplySettings to set gravity after the world did
    rb.applied_.drag = -1;
    rb.applied_.constraints = ~rb.constraints;
    ApplySettings(body, rb, lastDt_);
}

bool PhysicsWorld::Rescale(PhysicsBody& body, Collider& c) {
    // A dynamic body's mass properties follow its shape, and a compound's
    // centre of mass moves: those are built afresh. A lone static or kinematic
    // collider (a button dipping, a tweened wall) only needs a new shape on the
    // same object, without a new body, object and pair every frame it scales.
    if (body.dynamic || body.compound || body.colliders.size() != 1 || &c.transform() != body.transform) return false;
    // The stale check found the description unchanged, so the shape keeps its
    // class and is rebuilt in its own memory: scaling every frame allocates nothing.
    ++bodyEdits_;
    c.builtScale_ = c.transform().lossyScale();
    ResizeShape(*body.shape, c.built_, c.builtScale_);
    Vector3 pos;
    Quaternion rot;
    RelativePose(c, *body.transform, pos, rot);
    body.offset = pos;
    btRigidBody& o = *body.object;
    o.setCollisionShape(body.shape.get());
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

void PhysicsWorld::ApplyTorqueImpulse(Rigidbody& rb, const Vector3& torqueImpulse) {
    Flush();
    if (!rb.body_ || !rb.body_->dynamic) return;
    const Vector3 factor = rb.AngularFactor();
    const btVector3 change = rb.body_->object->getInvInertiaTensorWorld() * ToBt(torqueImpulse * factor);
    rb.angularVelocity += FromBt(change) * factor;
}

}  // namespace engine

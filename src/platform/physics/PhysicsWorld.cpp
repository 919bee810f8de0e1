// The world itself: Bullet's objects, layer filtering, the order of a fixed
// step, and the static face. Bodies, the step's sync, contacts and queries
// each have a file of their own.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsBody.h"

namespace engine {

namespace {
// Bullet's pools, made and written through with the world. Fifty levels of
// autoplay touch at most about 150 manifolds at once; past a pool's end Bullet
// takes memory from the heap, so a larger world still works (the 500-body
// benchmark pile holds over 2,000, and steps no slower for it).
constexpr int kManifoldPool = 256;
constexpr int kAlgorithmPool = 512;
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

btDefaultCollisionConstructionInfo PhysicsWorld::CollisionPools() {
    // Bullet's default pools hold 4096 manifolds and 4096 algorithms: about
    // 3 MB resident in every run, for a few dozen bodies.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    return pools;
}

PhysicsWorld::PhysicsWorld() : runtime_(Runtime::TryCurrent()) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>(CollisionPools());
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
    InstallMaterialCallback();
    std::fill(std::begin(collisionMatrix_), std::end(collisionMatrix_), 0xffffffffu);
    bodies_.reserve(256);
    touched_.reserve(256);
    scratch_.reserve(16);
    rayHits_.reserve(16);
    if (runtime_) runtime_->SetPhysics(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (runtime_) runtime_->SetPhysics(nullptr);
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
    spareBodies_.clear();
    pairs_.clear();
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
    ++bodyEdits_;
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
    ++bodyEdits_;
    // Pairs that start overlapping again are offered to the filter anew.
    for (auto& body : bodies_) body->object->activate(body->dynamic);
    refilter_ = false;
}

// --- stepping -------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    ++stepIndex_;
    if (refilter_) RefilterPairs();
    Flush();
    PushState(dt);
    // A step that will find the world at rest (CollectContacts) walks no
    // pair, so who hears each body can wait; should Bullet change a manifold
    // after all, the walk marks them first.
    const bool restExpected = allKept_ && bodyEdits_ == keptEdits_ && pushedBodies_ == 0 && activeBodies_ == 0;
    if (restExpected) {
        heardStale_ = true;
    } else {
        MarkHeardBodies();
    }
    lastDt_ = dt;
    world_->stepSimulation(dt, 0, dt);
    PullState();
    CollectContacts();
    DeliverContacts();
}

// --- lookup and the static face ------------------------------------------------------

BodyRegistry& BodyRegistry::Of(Runtime& runtime) { return runtime.Service<PhysicsWorld>(); }
BodyRegistry* BodyRegistry::Find(Runtime& runtime) { return runtime.FindService<PhysicsWorld>(); }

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

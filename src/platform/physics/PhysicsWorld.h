#pragma once
// The Bullet world behind the physics components: a Runtime service that
// installs itself as the loop's PhysicsSystem. Each fixed step it builds or
// rebuilds bodies whose colliders changed, pushes moved Transforms and edited
// Rigidbody fields into Bullet, simulates, writes dynamic poses back, then
// derives contact and trigger enter/stay/exit from Bullet's manifolds and
// delivers them. Reach it with Runtime::Current().Service<PhysicsWorld>().
// Its code is in parts: PhysicsBodies, PhysicsStep, PhysicsContacts and
// PhysicsQueries.cpp beside PhysicsWorld.cpp.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PairIndex.h"
#include "platform/physics/PhysicsTypes.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
struct btDefaultCollisionConstructionInfo;
class btDiscreteDynamicsWorld;
class btManifoldPoint;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;
struct PhysicsBody;

class PhysicsWorld final : public PhysicsSystem, public BodyRegistry {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float fixedDeltaTime) override;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool queriesHitTriggers = true;

    // Bullet's contact manifolds with at least one point, and their points (benchmarks, diagnostics).
    void CountContacts(int& manifolds, int& points) const;
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      unsigned layerMask, QueryTriggerInteraction triggers);
    // Nearest first.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       unsigned layerMask, QueryTriggerInteraction triggers);

    // Builds pending bodies and moves bodies whose Transforms moved, so that
    // queries between steps see the scene as it is now.
    void SyncTransforms();

    // Called by the components.
    void OnColliderEnabled(Collider& c) override;
    void OnColliderDisabled(Collider& c) override;
    void OnRigidbodyEnabled(Rigidbody& rb) override;
    void OnRigidbodyDisabled(Rigidbody& rb) override;
    void ApplyTorqueImpulse(Rigidbody& rb, const Vector3& torqueImpulse) override;

    size_t bodyCount() const { return bodies_.size(); }

    // The sizes of Bullet's manifold and algorithm pools every world is made
    // with (the benchmark's raw Bullet world takes the same).
    static btDefaultCollisionConstructionInfo CollisionPools();

private:
    struct PairState;
    struct RayCallback;
    friend struct PhysicsFilter;

    // --- settings (PhysicsWorld.cpp)
    bool ShouldCollide(const PhysicsBody& a, const PhysicsBody& b) const;
    void RefilterPairs();

    // --- bodies (PhysicsBodies.cpp)
    void Flush();
    void MarkDirty(Rigidbody& rb);
    void Rebuild(Rigidbody& rb);
    // Fills gatherSolids_ and gatherTriggers_.
    void GatherColliders(Rigidbody& rb);
    PhysicsBody& BuildMain(Rigidbody& rb);
    // The main body's shape from parts_.
    void BuildMainShape(PhysicsBody& body, int shapeClass);
    void TakeOverFields(PhysicsBody& body, Rigidbody& rb);
    // A body of one collider: a static collider (no owner) or a trigger following its owner.
    void BuildSingle(Collider& c, Rigidbody* owner);
    void TearDown(Rigidbody& rb);
    PhysicsBody& AddBody(std::unique_ptr<PhysicsBody> body);
    // A spare one when there is one, preferably one whose shape fits (see SpareFits).
    std::unique_ptr<PhysicsBody> NewBody(int shapeClass);
    bool SpareFits(const PhysicsBody& spare, int shapeClass) const;
    void ReserveBodies();
    void RemoveBody(PhysicsBody& body);
    void DetachCollider(Collider& c);
    // Wakes the sleeping dynamic bodies touching `body`, which is about to leave.
    void WakeTouching(const PhysicsBody& body);
    bool Rescale(PhysicsBody& body, Collider& c);

    // --- step (PhysicsStep.cpp)
    void PushState(float dt);
    // Rebuilds (or queues) bodies whose shape, scale, layer or kind changed; true if any did.
    bool RebuildStale(float dt);
    bool IsStale(PhysicsBody& body, float dt);
    bool Idle(const PhysicsBody& body, const Rigidbody& rb, float dt) const;
    bool MovedWithinBody(const PhysicsBody& body, const Collider& c) const;
    void PushBody(PhysicsBody& body, float dt);
    void PushMove(PhysicsBody& body, Rigidbody& rb);
    void PushMotion(PhysicsBody& body, Rigidbody& rb, float dt);
    void ApplySettings(PhysicsBody& body, Rigidbody& rb, float dt);
    void PlaceFromTransform(PhysicsBody& body);
    void PullState();

    // --- contacts (PhysicsContacts.cpp)
    static void InstallMaterialCallback();
    // Whether Bullet's object holds the body's one material, so that its
    // contacts mix without our callback (the object's friction and restitution
    // must then be that collider's).
    static bool MixesOnObject(const PhysicsBody& body);
    // Marks on each Bullet object whether anyone hears its body's contacts
    // (see Unheard); the pairs of a body that starts to be heard are followed
    // from here on as pairs already in contact.
    void MarkHeardBodies();
    static bool Unheard(const PhysicsBody& body);
    void FollowNewlyHeardPairs();
    void CollectContacts();
    bool KeepQuiet(const btPersistentManifold& m);
    void CollectManifold(btPersistentManifold& m);
    void MarkSeen(PairState& pair);
    PairState* PairOf(btPersistentManifold& m, const PhysicsBody& b0, const PhysicsBody& b1, const btManifoldPoint& pt,
                      bool& swapped);
    PairState& FindOrAddPair(uint64_t key, Collider& a, Collider& b, bool trigger);
    void FreePair(PairState& pair);
    void ReservePairs();
    void DeliverContacts();
    void FindEndedPairs();
    void DeliverTouched();
    void DeliverEnded();
    void RecycleEnded();
    bool PairLive(const PairState& pair) const;
    bool PairAsleep(const PairState& pair) const;
    PairState* CachedPair(const btPersistentManifold& m);
    enum class Phase { Enter, Stay, Exit };
    // Both assume the pair was found live before any hook ran.
    void Deliver(PairState& pair, Phase phase);
    bool DeliverSide(PairState& pair, bool sideA, Phase phase, uint64_t& liveAt);

    // --- queries (PhysicsQueries.cpp)
    struct RayHit {
        Collider* collider;
        float fraction;
        Vector3 normal;
    };
    // Fills rayHits_ nearest first (one hit unless `all`); false for a ray that cannot hit.
    bool Cast(const Vector3& origin, const Vector3& direction, float maxDistance, unsigned layerMask,
              QueryTriggerInteraction triggers, bool all, float& distance);
    static RaycastHit MakeHit(const RayHit& h, const Vector3& origin, const Vector3& direction, float distance);

    Runtime* runtime_ = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<std::unique_ptr<PhysicsBody>> spareBodies_;  // removed, out of the world
    static constexpr size_t kMaxSpareBodies = 64;
    size_t enabledComponents_ = 0;  // colliders and rigidbodies: each may need a body
    std::vector<Ref<Collider>> pendingColliders_;
    std::vector<Ref<Rigidbody>> dirtyRigidbodies_;
    // What Flush works through while new requests queue above; kept, like the
    // gathering lists below, so a body rebuilt in a running level allocates nothing.
    std::vector<Ref<Collider>> pendingBatch_;
    std::vector<Ref<Rigidbody>> dirtyBatch_;
    bool flushing_ = false;
    std::vector<Collider*> gathered_, gatherSolids_, gatherTriggers_;
    struct ShapePart {
        ShapeDesc desc;
        Vector3 scale;
        Vector3 pos;
        Quaternion rot;
    };
    std::vector<ShapePart> parts_;  // the solid colliders of the main body being built
    uint32_t nextColliderId_ = 0;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    uint32_t collisionMatrix_[32];
    bool refilter_ = false;
    float lastDt_ = 0.02f;

    // Contacts: one state per touching collider pair, keyed by the colliders'
    // world ids, in one dense array: a manifold between two single shapes
    // remembers its pair's slot, so the per-manifold work reads contiguous
    // state and looks nothing up.
    struct ContactSample {
        Vector3 point;
        Vector3 normal;  // towards pair.a
        float separation;
    };
    // A manifold holds at most four points, and so does a pair in practice.
    static constexpr size_t kInlineSamples = 4;
    // What the manifold walk writes comes first; the colliders, read when
    // the pair is delivered, after the samples.
    struct PairState {
        uint64_t key = 0;                                // 0 while the slot is free
        const btPersistentManifold* manifold = nullptr;  // the one that remembers this slot
        uint64_t seenStep = 0;
        int slot = 0;
        uint32_t idA = 0, idB = 0;
        bool trigger = false;
        bool touching = false;
        // Neither side awake when collected: a touching pair then has nothing to report.
        bool quiet = false;
        // Whether collider a is the manifold's second body, for the manifold cached above.
        bool swapped = false;
        uint32_t sampleCount = 0;
        Vector3 relativeVelocity{0.0f};  // b's velocity minus a's
        ContactSample samples[kInlineSamples];
        Ref<Collider> a, b;
        std::vector<ContactSample> moreSamples;  // past the inline ones

        void AddSample(const ContactSample& s) {
            if (sampleCount < kInlineSamples) {
                samples[sampleCount] = s;
            } else {
                moreSamples.push_back(s);
            }
            ++sampleCount;
        }
        void ClearSamples() {
            sampleCount = 0;
            moreSamples.clear();
        }
        const ContactSample& Sample(size_t i) const {
            return i < kInlineSamples ? samples[i] : moreSamples[i - kInlineSamples];
        }
    };
    std::vector<PairState> pairs_;  // by slot; grows only while contacts are collected
    PairIndex pairIndex_;           // key to slot
    size_t livePairs_ = 0;          // slots in use
    bool delivering_ = false;       // hooks are running: pairs_ must not move
    std::vector<int> touched_;      // this step's slots, in manifold order
    std::vector<int> exits_;        // slots
    static constexpr uint64_t kFreeSlot = ~uint64_t{0};
    std::vector<uint64_t> slotSeen_;  // each slot's pair's seenStep, kFreeSlot where free
    // Pair slots made ahead while bodies are built, per body (a sphere in a pile touches about three).
    static constexpr size_t kPairsPerBody = 4;
    size_t reservedPairs_ = 0;
    std::vector<int> freeSlots_;
    // Counts contact hooks called; liveness only has to be checked again once one ran.
    uint64_t hookCalls_ = 0;
    // Counts what can change whether a pair is asleep: bodies added or removed, bodies placed or woken by hand.
    uint64_t bodyEdits_ = 0;
    // For a world at rest (CollectContacts): this step's bodies that PushState
    // pushed into and that Bullet has awake or kinematic after it, and what
    // the last full collection saw.
    size_t pushedBodies_ = 0;
    size_t activeBodies_ = 0;
    uint64_t pulledEdits_ = ~uint64_t{0};  // bodyEdits_ at the last PullState that looked at the bodies
    bool allKept_ = false;
    bool restingStep_ = false;
    // A step expected to rest does not mark who hears its bodies; should it
    // not rest after all, the contacts' walk marks them first.
    bool heardStale_ = true;
    int keptManifolds_ = -1;
    uint64_t keptEdits_ = 0;
    std::vector<ContactPoint> scratch_;
    std::vector<RayHit> rayHits_;  // kept between casts, so a cast allocates nothing once warm
    uint64_t stepIndex_ = 0;
};

// The static face game code uses; forwards to the current runtime's world.
class Physics {
public:
    static constexpr float kInfinity = 1e30f;
    // Every layer but "Ignore Raycast".
    static constexpr unsigned kDefaultRaycastLayers = ~(1u << 2);
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static void SyncTransforms();
    static PhysicsWorld& world();
};

}  // namespace engine

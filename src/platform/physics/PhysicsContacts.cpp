// Contacts: after each step, Bullet's manifolds become one state per touching
// collider pair, and the pairs' enter/stay/exit hooks are delivered to the
// colliders' objects and their bodies' objects.
#include <algorithm>
#include <string>

#include "platform/core/CatchAndLog.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Whether `o` holds no component but `collider` and `rigidbody`: then no one
// on it hears a contact (their hooks are final and empty).
bool HoldsOnly(const GameObject& o, const Component* collider, const Component* rigidbody) {
    for (const auto& c : o.components())
        if (c.get() != collider && c.get() != rigidbody) return false;
    return true;
}

// Below this relative speed a new contact grips with static friction.
constexpr float kStaticFrictionSpeed = 0.05f;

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
    cp.m_combinedRestitution = (m0.bounciness + m1.bounciness) * 0.5f;
    const float gripping = (m0.staticFriction + m1.staticFriction) * 0.5f;
    const float sliding = (m0.dynamicFriction + m1.dynamicFriction) * 0.5f;
    // Bullet calls this for every point of every awake pair each step; most
    // materials grip as they slide, and then the speed does not matter.
    if (gripping == sliding) {
        cp.m_combinedFriction = sliding;
        return true;
    }
    const auto* r0 = btRigidBody::upcast(w0->getCollisionObject());
    const auto* r1 = btRigidBody::upcast(w1->getCollisionObject());
    btVector3 relative(0, 0, 0);
    if (r0) relative += r0->getVelocityInLocalPoint(cp.getPositionWorldOnA() - r0->getCenterOfMassPosition());
    if (r1) relative -= r1->getVelocityInLocalPoint(cp.getPositionWorldOnB() - r1->getCenterOfMassPosition());
    const bool atRest = relative.length2() < kStaticFrictionSpeed * kStaticFrictionSpeed;
    cp.m_combinedFriction = atRest ? gripping : sliding;
    return true;
}

// A contact between two bodies that each mix as one material that grips as it
// slides needs no callback: the Bullet objects hold that material (friction
// and restitution), and these average it as CombineMaterials would. Objects
// that are not ours combine as Bullet does.
btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
    if (!o0->getUserPointer() || !o1->getUserPointer()) return btManifoldResult::calculateCombinedFriction(o0, o1);
    return (o0->getFriction() + o1->getFriction()) * 0.5f;
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
    if (!o0->getUserPointer() || !o1->getUserPointer()) return btManifoldResult::calculateCombinedRestitution(o0, o1);
    return (o0->getRestitution() + o1->getRestitution()) * 0.5f;
}

template <typename F>
void CallHook(Component& c, const char* hook, F&& fn) {
    CallLogged(std::forward<F>(fn), [&c, hook] { return HookContext(c, hook); });
}

// Only solid bodies report collisions, and those are main bodies or static.
Vector3 VelocityOf(const PhysicsBody& body) { return body.isMain ? body.velocityAtStep : Vector3(0.0f); }

// What a body's Bullet object says of who hears its contacts (its user index;
// Bullet's default, -1, is taken as heard).
constexpr int kHeard = 0;
constexpr int kUnheard = 1;
constexpr int kNewlyHeard = 2;  // unheard until this step's marking

}  // namespace

void PhysicsWorld::InstallMaterialCallback() {
    gContactAddedCallback = &CombineMaterials;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

bool PhysicsWorld::MixesOnObject(const PhysicsBody& body) {
    if (body.compound || body.colliders.size() != 1) return false;
    const PhysicMaterial& m = body.colliders.front()->material;
    return m.staticFriction == m.dynamicFriction;
}

// --- who hears a body -----------------------------------------------------------

// A body whose objects hold nothing but its own collider and rigidbody is
// heard by no one: their contact hooks are final and empty. The walk passes
// over a manifold between two such bodies, as raw Bullet would, and follows
// no pair for it. A trigger or a compound (whose manifold may stand for
// several pairs) is always followed.
bool PhysicsWorld::Unheard(const PhysicsBody& body) {
    if (body.trigger || body.compound || body.colliders.size() != 1) return false;
    const Collider* collider = body.colliders.front();
    const Component* rigidbody = body.rigidbody;
    const GameObject& object = collider->gameObject();
    if (!HoldsOnly(object, collider, rigidbody)) return false;
    return !body.rigidbody || &body.rigidbody->gameObject() == &object ||
           HoldsOnly(body.rigidbody->gameObject(), collider, rigidbody);
}

void PhysicsWorld::MarkHeardBodies() {
    heardStale_ = false;
    bool newlyHeard = false;
    for (auto& body : bodies_) {
        btCollisionObject& o = *body->object;
        if (Unheard(*body)) {
            o.setUserIndex(kUnheard);
            continue;
        }
        const bool becomes = o.getUserIndex() == kUnheard;
        newlyHeard |= becomes;
        o.setUserIndex(becomes ? kNewlyHeard : kHeard);
    }
    if (newlyHeard) FollowNewlyHeardPairs();
}

// A body someone starts to hear (a listener was added to one of its objects)
// may touch others while no pair is followed: Bullet's manifolds still hold
// the points of the last step. Those pairs were in contact then, so they are
// followed as touching pairs, as if heard all along: they stay (or keep quiet
// while asleep) and exit, and do not enter.
void PhysicsWorld::FollowNewlyHeardPairs() {
    const auto passedOver = [](int mark) { return mark == kUnheard || mark == kNewlyHeard; };
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        if (m.getNumContacts() == 0) continue;
        const int mark0 = m.getBody0()->getUserIndex();
        const int mark1 = m.getBody1()->getUserIndex();
        if ((mark0 != kNewlyHeard && mark1 != kNewlyHeard) || !passedOver(mark0) || !passedOver(mark1)) continue;
        const PhysicsBody* b0 = PhysicsBody::Of(m.getBody0());
        const PhysicsBody* b1 = PhysicsBody::Of(m.getBody1());
        if (!b0 || !b1 || CachedPair(m)) continue;
        Collider* c0 = b0->colliders.front();
        Collider* c1 = b1->colliders.front();
        if (c0 == c1 || c0->worldId_ == 0 || c1->worldId_ == 0) continue;
        const bool swapped = c0->worldId_ > c1->worldId_;
        Collider& a = swapped ? *c1 : *c0;
        Collider& b = swapped ? *c0 : *c1;
        const uint64_t key = (static_cast<uint64_t>(a.worldId_) << 32) | b.worldId_;
        if (pairIndex_.Find(key) != PairIndex::kNone) continue;
        PairState& pair = FindOrAddPair(key, a, b, false);
        m.m_companionIdA = pair.slot + 1;
        pair.manifold = &m;
        pair.swapped = swapped;
        pair.touching = true;
        // Seen at the last step, so that the walk reads its points afresh and
        // a pair that parts in this step exits.
        pair.seenStep = stepIndex_ - 1;
        slotSeen_[static_cast<size_t>(pair.slot)] = pair.seenStep;
    }
    for (auto& body : bodies_)
        if (body->object->getUserIndex() == kNewlyHeard) body->object->setUserIndex(kHeard);
    // The world is not at rest for this step's walk: the new pairs must be seen.
    ++bodyEdits_;
}

// --- collecting --------------------------------------------------------------------

void PhysicsWorld::CollectContacts() {
    const int manifolds = dispatcher_->getNumManifolds();
    // A world at rest: every pair was kept quiet last step, and since then no
    // body was added, removed, placed, pushed into or woken, and nothing is
    // awake or kinematic. Bullet then changed no manifold: the same pairs stay.
    const bool atRest =
        allKept_ && manifolds == keptManifolds_ && bodyEdits_ == keptEdits_ && pushedBodies_ == 0 && activeBodies_ == 0;
    restingStep_ = atRest;
    // The pairs keep the step they were last seen at: at rest nothing ends
    // (touched_ still holds every pair) and nothing is delivered, and the
    // first step after sees them as not seen last step, so it reads their
    // manifolds again.
    if (atRest) return;
    if (heardStale_) MarkHeardBodies();
    touched_.clear();
    bool allKept = true;
    // A manifold's pair lies wherever its slot is: asked for a few manifolds
    // ahead, it is in the cache by the time the walk reaches it.
    constexpr int kAhead = 4;
    const auto prefetch = [this](const btPersistentManifold& m) {
        const auto index = static_cast<size_t>(m.m_companionIdA) - 1;
        if (m.m_companionIdA > 0 && index < pairs_.size()) __builtin_prefetch(&pairs_[index], 1);
    };
    for (int i = 0; i < std::min(kAhead, manifolds); ++i) prefetch(*dispatcher_->getManifoldByIndexInternal(i));
    for (int i = 0; i < manifolds; ++i) {
        if (i + kAhead < manifolds) prefetch(*dispatcher_->getManifoldByIndexInternal(i + kAhead));
        btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        if (m.getNumContacts() == 0) continue;
        if (m.getBody0()->getUserIndex() == kUnheard && m.getBody1()->getUserIndex() == kUnheard) continue;
        if (KeepQuiet(m)) continue;
        allKept = false;
        CollectManifold(m);
    }
    allKept_ = allKept;
    keptManifolds_ = manifolds;
    keptEdits_ = bodyEdits_;
}

// Bullet runs no narrow phase between two objects it has both asleep (static
// ones never wake), so such a manifold holds the points read last step. A pair
// that was quiet then stays touched without reading them again; only its
// bodies' velocities are taken afresh, as a woken pair would report them.
bool PhysicsWorld::KeepQuiet(const btPersistentManifold& m) {
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    if (o0->isActive() || o1->isActive()) return false;
    PairState* pair = CachedPair(m);
    if (!pair || !pair->quiet || pair->seenStep + 1 != stepIndex_) return false;
    const PhysicsBody* b0 = PhysicsBody::Of(o0);
    const PhysicsBody* b1 = PhysicsBody::Of(o1);
    if (!b0 || !b1) return false;
    const PhysicsBody& bodyA = pair->swapped ? *b1 : *b0;
    const PhysicsBody& bodyB = pair->swapped ? *b0 : *b1;
    pair->relativeVelocity = VelocityOf(bodyB) - VelocityOf(bodyA);
    MarkSeen(*pair);
    touched_.push_back(pair->slot);
    return true;
}

void PhysicsWorld::MarkSeen(PairState& pair) {
    pair.seenStep = stepIndex_;
    slotSeen_[static_cast<size_t>(pair.slot)] = stepIndex_;
}

void PhysicsWorld::CollectManifold(btPersistentManifold& m) {
    const int count = m.getNumContacts();
    if (count == 0) return;
    const PhysicsBody* b0 = PhysicsBody::Of(m.getBody0());
    const PhysicsBody* b1 = PhysicsBody::Of(m.getBody1());
    if (!b0 || !b1) return;
    const bool trigger = b0->trigger || b1->trigger;
    PairState* pair = nullptr;
    bool swapped = false;
    for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        // The solver acts on every point of a manifold, so every point is a
        // contact; a trigger reports actual overlap only.
        if (trigger && pt.getDistance() > 0) continue;
        // Each point of a compound's manifold may belong to another child.
        if (!pair || b0->compound || b1->compound) {
            PairState* found = PairOf(m, *b0, *b1, pt, swapped);
            if (!found) continue;
            pair = found;
        }
        // Bullet's normal points from body 1 to body 0.
        const Vector3 normal = FromBt(pt.m_normalWorldOnB);
        pair->AddSample({(FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f,
                         swapped ? -normal : normal, pt.getDistance()});
    }
}

// The pair a contact point stands for, marked as touched this step; null for
// a point between colliders that are not (or no longer) in the world. It may
// add a pair, which may move the others: only the returned one is valid.
PhysicsWorld::PairState* PhysicsWorld::PairOf(btPersistentManifold& m, const PhysicsBody& b0, const PhysicsBody& b1,
                                              const btManifoldPoint& pt, bool& swapped) {
    // A manifold between two single shapes is always the same pair; it
    // remembers that pair's slot in a field Bullet leaves unused (and zeroes
    // for a new manifold), which spares the colliders and the map lookup.
    const bool cacheable = !b0.compound && !b1.compound;
    PairState* pair = cacheable ? CachedPair(m) : nullptr;
    if (pair) {
        swapped = pair->swapped;
    } else {
        Collider* c0 = b0.ColliderAt(pt.m_index0);
        Collider* c1 = b1.ColliderAt(pt.m_index1);
        if (!c0 || !c1 || c0 == c1 || c0->worldId_ == 0 || c1->worldId_ == 0) return nullptr;
        swapped = c0->worldId_ > c1->worldId_;
        Collider& a = swapped ? *c1 : *c0;
        Collider& b = swapped ? *c0 : *c1;
        const uint64_t key = (static_cast<uint64_t>(a.worldId_) << 32) | b.worldId_;
        pair = &FindOrAddPair(key, a, b, b0.trigger || b1.trigger);
        if (cacheable) {
            m.m_companionIdA = pair->slot + 1;
            pair->manifold = &m;
            pair->swapped = swapped;
        }
    }
    if (pair->seenStep != stepIndex_) {
        MarkSeen(*pair);
        pair->ClearSamples();
        const PhysicsBody& bodyA = swapped ? b1 : b0;
        const PhysicsBody& bodyB = swapped ? b0 : b1;
        pair->relativeVelocity = VelocityOf(bodyB) - VelocityOf(bodyA);
        // What PairAsleep would say now; a collider's body is the body it is listed in.
        const auto awake = [](const PhysicsBody& body) { return body.rigidbody && body.object->isActive(); };
        pair->quiet = !awake(b0) && !awake(b1);
        touched_.push_back(pair->slot);
    }
    return pair;
}

PhysicsWorld::PairState& PhysicsWorld::FindOrAddPair(uint64_t key, Collider& a, Collider& b, bool trigger) {
    const int found = pairIndex_.Find(key);
    if (found != PairIndex::kNone) return pairs_[static_cast<size_t>(found)];
    int slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<int>(pairs_.size());
        pairs_.emplace_back();
        slotSeen_.push_back(kFreeSlot);
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    PairState& pair = pairs_[static_cast<size_t>(slot)];
    pair.key = key;
    pair.slot = slot;
    pair.manifold = nullptr;
    pair.a = &a;
    pair.b = &b;
    pair.idA = a.worldId_;
    pair.idB = b.worldId_;
    pair.trigger = trigger;
    pair.touching = pair.quiet = pair.swapped = false;
    pair.seenStep = 0;
    pair.ClearSamples();
    slotSeen_[static_cast<size_t>(slot)] = pair.seenStep;
    pairIndex_.Insert(key, slot);
    ++livePairs_;
    return pair;
}

// An ended pair's slot goes back to the free list; its state stays in place
// for the next pair to overwrite.
void PhysicsWorld::FreePair(PairState& pair) {
    if (pair.key == 0) return;
    pairIndex_.Erase(pair.key);
    slotSeen_[static_cast<size_t>(pair.slot)] = kFreeSlot;
    freeSlots_.push_back(pair.slot);
    pair.key = 0;
    pair.manifold = nullptr;
    pair.a.reset();
    pair.b.reset();
    pair.touching = false;
    pair.seenStep = 0;
    pair.ClearSamples();
    --livePairs_;
}

// Pairs come and go as bodies touch. Room for a few per body is made while
// bodies are built, so a step that meets new pairs does not grow the storage.
void PhysicsWorld::ReservePairs() {
    // A hook may enable a collider while pairs are delivered; their storage
    // stays where it is until the next step's flush.
    if (delivering_) return;
    const size_t needed = std::max(bodies_.size(), enabledComponents_) * kPairsPerBody;
    if (needed <= reservedPairs_) return;
    // A level that keeps adding a few bodies (a bottle at a time) grows its
    // storage in few, large steps rather than one per body.
    const size_t wanted = std::max(needed, reservedPairs_ * 2);
    reservedPairs_ = wanted;
    pairs_.reserve(wanted);
    pairIndex_.Reserve(wanted);
    slotSeen_.reserve(wanted);
    freeSlots_.reserve(wanted);
    touched_.reserve(wanted);
    exits_.reserve(wanted);
}

PhysicsWorld::PairState* PhysicsWorld::CachedPair(const btPersistentManifold& m) {
    const int slotPlusOne = m.m_companionIdA;
    const auto index = static_cast<size_t>(slotPlusOne) - 1;
    if (slotPlusOne <= 0 || index >= pairs_.size()) return nullptr;
    // A freed slot may hold another pair by now; only the manifold's own pair counts.
    PairState& pair = pairs_[index];
    return pair.key != 0 && pair.manifold == &m ? &pair : nullptr;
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

// --- delivering --------------------------------------------------------------------

void PhysicsWorld::DeliverContacts() {
    FindEndedPairs();
    delivering_ = true;
    DeliverTouched();
    DeliverEnded();
    delivering_ = false;
    RecycleEnded();
}

void PhysicsWorld::FindEndedPairs() {
    exits_.clear();
    // Touched pairs are distinct live slots, so equal counts mean none ended.
    if (touched_.size() == livePairs_) return;
    // The slots' steps lie side by side: cheaper to scan than the states.
    for (size_t i = 0; i < slotSeen_.size(); ++i) {
        const uint64_t seen = slotSeen_[i];
        if (seen != stepIndex_ && seen != kFreeSlot) exits_.push_back(static_cast<int>(i));
    }
    // In the order of the colliders' ids, as pairs were always ended.
    std::sort(exits_.begin(), exits_.end(),
              [this](int x, int y) { return pairs_[static_cast<size_t>(x)].key < pairs_[static_cast<size_t>(y)].key; });
}

void PhysicsWorld::DeliverTouched() {
    // Every pair of a world at rest is touching and quiet: nothing to say.
    if (restingStep_) return;
    // Until a hook changes the world's bodies or wakes one, the pairs are as
    // quiet as they were collected.
    const uint64_t editsAtStart = bodyEdits_;
    for (size_t t = 0; t < touched_.size(); ++t) {
        PairState& pair = pairs_[static_cast<size_t>(touched_[t])];
        // Resting piles stay quiet while everything in them sleeps. Such a pair
        // is checked before its liveness: a dead one delivers nothing either
        // way, and it is dropped as soon as it is no longer touched.
        if (pair.touching && (bodyEdits_ == editsAtStart ? pair.quiet : PairAsleep(pair))) continue;
        if (!PairLive(pair)) {
            exits_.push_back(pair.slot);  // gone: dropped without an exit
            continue;
        }
        const Phase phase = pair.touching ? Phase::Stay : Phase::Enter;
        pair.touching = true;
        Deliver(pair, phase);
    }
}

void PhysicsWorld::DeliverEnded() {
    const size_t exitCount = exits_.size();
    for (size_t i = 0; i < exitCount; ++i) {
        PairState& pair = pairs_[static_cast<size_t>(exits_[i])];
        if (pair.key != 0 && pair.seenStep != stepIndex_ && pair.touching && PairLive(pair)) Deliver(pair, Phase::Exit);
    }
}

void PhysicsWorld::RecycleEnded() {
    for (const int slot : exits_) FreePair(pairs_[static_cast<size_t>(slot)]);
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
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    Rigidbody* selfBody = self->attachedRigidbody();
    if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();
    // Most objects in a pile hold nothing but their collider and body: then
    // there is no one to tell, and no collision to fill in.
    const auto listens = [&](const GameObject* receiver) { return receiver && !HoldsOnly(*receiver, self, selfBody); };
    if (!listens(receivers[0]) && !listens(receivers[1])) return true;
    Collision collision;
    if (!pair.trigger) {
        scratch_.clear();
        for (size_t i = 0; i < pair.sampleCount; ++i) {
            const ContactSample& s = pair.Sample(i);
            scratch_.push_back({s.point, sideA ? s.normal : -s.normal, s.separation, self, other});
        }
        collision.collider = other;
        collision.gameObject = &other->gameObject();
        collision.rigidbody = other->attachedRigidbody();
        collision.relativeVelocity = sideA ? pair.relativeVelocity : -pair.relativeVelocity;
        collision.contacts = scratch_;
    }
    static constexpr const char* kCollisionHooks[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    static constexpr const char* kTriggerHooks[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const char* hook = (pair.trigger ? kTriggerHooks : kCollisionHooks)[static_cast<int>(phase)];
    for (GameObject* receiver : receivers) {
        if (!receiver) continue;
        for (size_t i = 0;; ++i) {
            // The receivers exist while this side's collider does.
            if (!(sideA ? pair.a : pair.b)) return false;
            const auto& components = receiver->components();
            if (i >= components.size()) break;
            // Any hook may destroy or deactivate either side; stop as soon as one
            // does. After the last hook, the next side's first look tells.
            if (!live()) return false;
            Component& c = *components[i];
            // The pair's own collider and body have no contact hooks (they are final and empty).
            if (&c == self || &c == selfBody) continue;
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

}  // namespace engine

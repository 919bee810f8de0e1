// Contact and trigger hooks: ordering, who receives them, and objects that go away mid-delivery.
#include "unit/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

using Strings = std::vector<std::string>;

TEST_F(PhysicsTest, CollisionEntersOnceStaysThenExitsOnBothSides) {
    auto* floorLog = Floor()->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, 2, 0});
    auto* ballLog = ball->AddComponent<Recorder>();
    runtime.RunFor(1);
    ball->GetComponent<Rigidbody>()->velocity = {0, 8, 0};  // thrown up and away
    Steps(10);

    EXPECT_EQ(ballLog->Phases(), (Strings{"CollisionEnter Floor", "CollisionStay Floor", "CollisionExit Floor"}));
    EXPECT_EQ(floorLog->Phases(), (Strings{"CollisionEnter Ball", "CollisionStay Ball", "CollisionExit Ball"}));
    EXPECT_EQ(ballLog->Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(ballLog->Count("CollisionExit Floor"), 1);

    // Each side sees the normal pointing at itself and the other's approach speed.
    const Recorder::Entry& enter = ballLog->entries.front();
    EXPECT_GT(enter.contacts, 0);
    EXPECT_GT(enter.normal.y, 0.99f);
    EXPECT_GT(enter.relativeVelocity.y, 3);  // the ball fell about 1.5 m
    EXPECT_LT(floorLog->entries.front().normal.y, -0.99f);
    EXPECT_LT(floorLog->entries.front().relativeVelocity.y, -3);
    EXPECT_EQ(enter.frame, floorLog->entries.front().frame);
}

TEST_F(PhysicsTest, TwoContactsInOneStepAreEachDeliveredOnce) {
    auto* floorLog = Floor()->AddComponent<Recorder>();
    auto* leftLog = Ball("Left", {-2, 2, 0})->AddComponent<Recorder>();
    auto* rightLog = Ball("Right", {2, 2, 0})->AddComponent<Recorder>();
    // A resting box touches at its four corners: still one event, four points.
    GameObject* crate = Box("Crate", {0, 2.5f, 3}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    auto* crateLog = crate->AddComponent<Recorder>();
    runtime.RunFor(1.5f);

    ASSERT_EQ(leftLog->Count("CollisionEnter Floor"), 1);
    ASSERT_EQ(rightLog->Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(leftLog->entries.front().frame, rightLog->entries.front().frame);
    EXPECT_EQ(floorLog->Count("CollisionEnter Left"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter Right"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter Crate"), 1);
    // At most one hook per pair per step.
    std::map<std::pair<uint64_t, std::string>, int> perStep;
    for (const auto& e : floorLog->entries) ++perStep[{e.frame, e.text.substr(e.text.find(' '))}];
    for (const auto& [key, n] : perStep) EXPECT_EQ(n, 1) << key.second << " at frame " << key.first;
    EXPECT_EQ(crateLog->entries.back().contacts, 4);
}

TEST_F(PhysicsTest, CompoundChildrenReportToTheirOwnObjectAndToTheBody) {
    Floor();
    GameObject* root = GameObject::Create("Cart");
    root->transform().SetPosition({0, 1, 0});
    auto* rootLog = root->AddComponent<Recorder>();
    Recorder* wheelLogs[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* wheel = GameObject::Create(i ? "Back" : "Front", &root->transform());
        wheel->transform().SetLocalPosition({0, 0, i ? -1.0f : 1.0f});
        wheel->AddComponent<SphereCollider>()->radius = 0.3f;
        wheelLogs[i] = wheel->AddComponent<Recorder>();
    }
    root->AddComponent<Rigidbody>();
    runtime.RunFor(1.5f);
    EXPECT_EQ(rootLog->Count("CollisionEnter Floor"), 2);  // one per wheel
    EXPECT_EQ(wheelLogs[0]->Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(wheelLogs[1]->Count("CollisionEnter Floor"), 1);
}

TEST_F(PhysicsTest, KinematicBodyFeedsAStaticTriggerEnterStayExit) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* mover = Ball("Mover", {-3, 0, 0}, 0.25f);
    mover->GetComponent<Rigidbody>()->isKinematic = true;
    auto* moverLog = mover->AddComponent<Recorder>();
    // A falling ball passes straight through the trigger.
    GameObject* faller = Ball("Faller", {0, 3, 3});
    GameObject* column = Box("Column", {0, 0, 3}, {1, 1, 1});
    column->GetComponent<BoxCollider>()->isTrigger = true;

    for (int i = 0; i < 60; ++i) {
        mover->transform().Translate({0.1f, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_EQ(zoneLog->Phases(), (Strings{"TriggerEnter Mover", "TriggerStay Mover", "TriggerExit Mover"}));
    EXPECT_EQ(moverLog->Phases(), (Strings{"TriggerEnter Zone", "TriggerStay Zone", "TriggerExit Zone"}));
    EXPECT_EQ(zoneLog->Count("TriggerEnter Mover"), 1);
    // Enter when the ball's edge reaches the box (x = -1.25), exit after it leaves (x = 1.25).
    const uint64_t enterFrame = zoneLog->entries.front().frame;
    const uint64_t exitFrame = zoneLog->entries.back().frame;
    EXPECT_NEAR(static_cast<double>(exitFrame - enterFrame), 25, 2);
    EXPECT_LT(faller->transform().position().y, -3);
}

TEST_F(PhysicsTest, PairsThatEndAndStartAgainReportEachVisitAfresh) {
    // Out through two zones and back: ended pairs are recycled for the next
    // ones, and a zone's old pair must not be mistaken for a new visit's.
    GameObject* first = Box("First", {0, 0, 0}, {1, 1, 1});
    GameObject* second = Box("Second", {3, 0, 0}, {1, 1, 1});
    first->GetComponent<BoxCollider>()->isTrigger = true;
    second->GetComponent<BoxCollider>()->isTrigger = true;
    auto* firstLog = first->AddComponent<Recorder>();
    auto* secondLog = second->AddComponent<Recorder>();
    GameObject* mover = Ball("Mover", {-2, 0, 0}, 0.25f);
    mover->GetComponent<Rigidbody>()->isKinematic = true;
    auto* moverLog = mover->AddComponent<Recorder>();

    for (const float dx : {0.1f, -0.1f}) {
        for (int i = 0; i < 60; ++i) {
            mover->transform().Translate({dx, 0, 0}, Space::World);
            Steps(1);
        }
    }
    const Strings twice{"TriggerEnter Mover", "TriggerStay Mover", "TriggerExit Mover",
                        "TriggerEnter Mover", "TriggerStay Mover", "TriggerExit Mover"};
    EXPECT_EQ(firstLog->Phases(), twice);
    EXPECT_EQ(secondLog->Phases(), twice);
    EXPECT_EQ(moverLog->Phases(),
              (Strings{"TriggerEnter First", "TriggerStay First", "TriggerExit First", "TriggerEnter Second",
                       "TriggerStay Second", "TriggerExit Second", "TriggerEnter Second", "TriggerStay Second",
                       "TriggerExit Second", "TriggerEnter First", "TriggerStay First", "TriggerExit First"}));
}

TEST_F(PhysicsTest, TriggerUnderARigidbodyMovesWithItAndReportsToTheBody) {
    Floor();
    GameObject* cup = GameObject::Create("Cup");
    cup->transform().SetPosition({0, 3, 0});
    cup->AddComponent<BoxCollider>()->size = {1, 0.2f, 1};
    GameObject* mouth = GameObject::Create("Mouth", &cup->transform());
    mouth->transform().SetLocalPosition({0, 0.6f, 0});
    auto* sensor = mouth->AddComponent<BoxCollider>();
    sensor->size = {4, 1, 1};
    sensor->isTrigger = true;
    cup->AddComponent<Rigidbody>();
    auto* cupLog = cup->AddComponent<Recorder>();
    auto* mouthLog = mouth->AddComponent<Recorder>();
    // A marble sits beside the cup, where the wide mouth will come to rest.
    GameObject* marble = Box("Marble", {1.5f, 0.7f, 0}, {0.1f, 0.1f, 0.1f});
    runtime.RunFor(2);
    EXPECT_EQ(sensor->attachedRigidbody(), cup->GetComponent<Rigidbody>());
    EXPECT_EQ(mouthLog->Count("TriggerEnter Marble"), 1);
    EXPECT_EQ(cupLog->Count("TriggerEnter Marble"), 1);
    EXPECT_EQ(cupLog->Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(mouthLog->Count("CollisionEnter Floor"), 0);
    (void)marble;
}

// Outlives the objects it hears from.
struct Journal {
    std::vector<std::string> lines;
};

class DestroyOnHit : public Component {
public:
    explicit DestroyOnHit(Journal& j) : journal(j) {}
    void OnCollisionEnter(const Collision& c) override {
        journal.lines.push_back("destroyer hit " + c.gameObject->name());
        GameObject::Destroy(&gameObject());
    }
    Journal& journal;
};

class Witness : public Component {
public:
    Witness(Journal& j, std::string id) : journal(j), id(std::move(id)) {}
    void OnCollisionEnter(const Collision& c) override { Add("Enter", c); }
    void OnCollisionStay(const Collision& c) override { Add("Stay", c); }
    void OnCollisionExit(const Collision& c) override { Add("Exit", c); }
    Journal& journal;
    std::string id;

private:
    void Add(const char* hook, const Collision& c) {
        journal.lines.push_back(id + " " + hook + " " + c.gameObject->name());
    }
};

TEST_F(PhysicsTest, ObjectDestroyedInsideOnCollisionEnterGetsNothingMore) {
    Journal journal;
    // The slab lands on both plinths in the same step: two pairs, one destroy.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* plinth = Box(x < 0 ? "PlinthA" : "PlinthB", {x, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
        plinth->AddComponent<Witness>(journal, plinth->name());
    }
    GameObject* slab = Box("Slab", {0, 2, 0}, {3, 0.4f, 1});
    slab->AddComponent<Rigidbody>();
    slab->AddComponent<DestroyOnHit>(journal);
    slab->AddComponent<Witness>(journal, "SlabWitness");  // after the destroyer on the same object
    Ref<GameObject> ref(slab);
    for (int i = 0; i < 100 && ref; ++i) Steps(1);
    ASSERT_FALSE(ref);
    Steps(20);

    // The plinth of the first pair heard the hit before the slab blew up; nothing after that.
    ASSERT_EQ(journal.lines.size(), 2u) << ::testing::PrintToString(journal.lines);
    EXPECT_TRUE(journal.lines[0] == "PlinthA Enter Slab" || journal.lines[0] == "PlinthB Enter Slab");
    EXPECT_TRUE(journal.lines[1] == "destroyer hit PlinthA" || journal.lines[1] == "destroyer hit PlinthB");
    EXPECT_EQ(world.bodyCount(), 2u);
}

TEST_F(PhysicsTest, OverlappingStaticCollidersReportNothingToEachOther) {
    // Static pieces of a level often interpenetrate (a table top inside its legs, a
    // trigger zone inside a wall); without a rigidbody nothing is reported.
    GameObject* wall = Box("Wall", {0, 1, 0}, {2, 2, 2});
    GameObject* shelf = Box("Shelf", {0.5f, 1, 0}, {2, 0.2f, 2});
    GameObject* zone = Box("Zone", {0, 1, 0.2f}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* wallLog = wall->AddComponent<Recorder>();
    auto* shelfLog = shelf->AddComponent<Recorder>();
    auto* zoneLog = zone->AddComponent<Recorder>();
    Steps(20);
    EXPECT_TRUE(wallLog->entries.empty());
    EXPECT_TRUE(shelfLog->entries.empty());
    EXPECT_TRUE(zoneLog->entries.empty());

    // A body dropped into the same place is still seen by all three.
    Ball("Ball", {0.3f, 1.2f, 0.1f}, 0.2f);
    Steps(3);
    EXPECT_GT(wallLog->Count("CollisionEnter Ball") + shelfLog->Count("CollisionEnter Ball"), 0);
    EXPECT_EQ(zoneLog->Count("TriggerEnter Ball"), 1);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, APairBulletGivesANewManifoldStaysTheSamePair) {
    // Resizing the floor drops Bullet's cached pairs with it, so every step
    // the rolling ball touches it through a manifold made afresh.
    GameObject* floor = Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(5);
    ASSERT_EQ(ballLog->Phases(), (Strings{"CollisionEnter Floor", "CollisionStay Floor"}));
    for (int i = 0; i < 30; ++i) {
        floor->transform().SetLocalScale({1, i % 2 ? 1.0f : 1.002f, 1});
        ball->GetComponent<Rigidbody>()->velocity = {1, 0, 0};  // kept rolling, so kept awake
        Steps(1);
    }
    EXPECT_EQ(ballLog->Phases(), (Strings{"CollisionEnter Floor", "CollisionStay Floor"}));
    EXPECT_EQ(ballLog->Count("CollisionStay Floor"), 34);
}

TEST_F(PhysicsTest, APairInAFreedSlotReportsItsOwnContacts) {
    // A rises 3 cm off the floor and hovers: its pair ends and frees its slot
    // while Bullet keeps the manifold (their bounds still overlap). B lands
    // and takes the slot; then A settles back through its old manifold.
    auto* floorLog = Floor()->AddComponent<Recorder>();
    GameObject* a = Ball("A", {-3, 0.5f, 0});
    GameObject* c = Ball("C", {3, 0.5f, 0});
    auto* aLog = a->AddComponent<Recorder>();
    auto* cLog = c->AddComponent<Recorder>();
    Steps(10);
    auto* aBody = a->GetComponent<Rigidbody>();
    aBody->useGravity = false;
    aBody->velocity = {0, 0.5f, 0};
    Steps(3);
    aBody->velocity = Vector3(0.0f);
    Steps(2);
    ASSERT_EQ(aLog->Phases().back(), "CollisionExit Floor");
    GameObject* b = Ball("B", {0, 0.5f, 0});
    auto* bLog = b->AddComponent<Recorder>();
    Steps(5);
    aBody->useGravity = true;
    Steps(30);

    EXPECT_EQ(aLog->Phases(), (Strings{"CollisionEnter Floor", "CollisionStay Floor", "CollisionExit Floor",
                                       "CollisionEnter Floor", "CollisionStay Floor"}));
    EXPECT_EQ(floorLog->Count("CollisionEnter A"), 2);
    // Each ball's contacts lie under it, on both sides of the pair.
    const std::vector<std::pair<Recorder*, float>> balls{{aLog, -3.0f}, {bLog, 0.0f}, {cLog, 3.0f}};
    for (const auto& [log, x] : balls) {
        ASSERT_FALSE(log->entries.empty());
        for (const Recorder::Entry& e : log->entries) {
            if (e.text.find("Exit") != std::string::npos) continue;
            EXPECT_NEAR(e.point.x, x, 0.05f) << e.text << " at frame " << e.frame;
            EXPECT_GT(e.normal.y, 0.99f) << e.text << " at frame " << e.frame;
        }
    }
    EXPECT_EQ(bLog->Phases(), (Strings{"CollisionEnter Floor", "CollisionStay Floor"}));
    for (const Recorder::Entry& e : floorLog->entries) {
        if (e.text.find("Exit") != std::string::npos) continue;
        const float x = e.text.back() == 'A' ? -3.0f : e.text.back() == 'B' ? 0.0f : 3.0f;
        EXPECT_NEAR(e.point.x, x, 0.05f) << e.text << " at frame " << e.frame;
    }
}

}  // namespace

namespace {

// A pair where neither side listens is not followed; once one side does, it
// is a pair that was touching all along: it stays (or keeps quiet while
// asleep) and exits, and never enters.
TEST_F(PhysicsTest, AListenerAddedToATouchingPairHearsItAsAlreadyInContact) {
    struct Case {
        const char* name;
        bool onFloor;  // the listener goes on the floor rather than the ball
        int settle;    // steps before it is added: 150 puts the ball to sleep
        bool thrownAtOnce;
    };
    const std::vector<Case> cases{
        {"ball, awake", false, 20, false},
        {"ball, asleep", false, 150, false},
        {"floor, awake", true, 20, false},
        {"ball, awake, thrown off at once", false, 20, true},
        {"floor, asleep, thrown off at once", true, 150, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const float x = 10.0f * static_cast<float>(i);
        GameObject* floor = Box("Floor", {x, -0.5f, 0}, {4, 1, 4});
        GameObject* ball = Ball("Ball", {x, 0.5f, 0});
        auto* body = ball->GetComponent<Rigidbody>();
        Steps(c.settle);
        const bool asleep = c.settle >= 150;
        ASSERT_EQ(body->IsSleeping(), asleep);
        auto* log = (c.onFloor ? floor : ball)->AddComponent<Recorder>();
        const std::string other = c.onFloor ? "Ball" : "Floor";
        if (!c.thrownAtOnce) {
            Steps(5);
            EXPECT_EQ(log->Phases(), asleep ? Strings{} : Strings{"CollisionStay " + other});
            body->WakeUp();
            Steps(1);
            EXPECT_EQ(log->Phases(), Strings{"CollisionStay " + other});
        }
        body->velocity = {0, 8, 0};
        Steps(5);  // well up, not down again yet
        EXPECT_EQ(log->Count("CollisionEnter " + other), 0);
        EXPECT_EQ(log->Count("CollisionExit " + other), 1);
        ASSERT_FALSE(log->entries.empty());
        EXPECT_EQ(log->entries.back().text, "CollisionExit " + other);
    }
}

}  // namespace

// A world at rest: sleeping bodies and their pairs are left alone until
// something is edited, woken, moved, switched off or on.
#include <functional>

#include "unit/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

using Strings = std::vector<std::string>;

// A ball asleep on the floor, 0.5 m up.
struct Resting {
    GameObject* ball;
    Rigidbody* body;
};

Resting RestingBall(PhysicsTest& t, const std::string& name, float x) {
    GameObject* ball = t.Ball(name, {x, 0.5f, 0});
    t.Steps(150);  // asleep after about two seconds at rest
    return {ball, ball->GetComponent<Rigidbody>()};
}

TEST_F(PhysicsTest, EditsToASleepingBodyReachTheNextSteps) {
    Floor();
    struct Case {
        const char* name;
        std::function<void(Resting&)> edit;
        float minY, maxY;  // where the ball is 40 steps later
        float dx = 0;      // and how far it went along x
    };
    const std::vector<Case> cases = {
        {"velocity",
         [](Resting& r) {
             r.body->velocity = {0, 5, 0};
         },
         1.0f, 1.6f},
        {"force",
         [](Resting& r) {
             r.body->AddForce({0, 300, 0});
         },
         1.8f, 2.6f},
        {"impulse",
         [](Resting& r) {
             r.body->AddForce({0, 5, 0}, ForceMode::Impulse);
         },
         1.0f, 1.6f},
        {"no gravity, then a push",
         [](Resting& r) {
             r.body->useGravity = false;
             r.body->velocity = {0, 0.5f, 0};
         },
         0.85f, 0.95f},
        {"radius", [](Resting& r) { r.ball->GetComponent<SphereCollider>()->radius = 1; }, 0.95f, 1.05f},
        {"center",
         [](Resting& r) {
             r.ball->GetComponent<SphereCollider>()->center = {0, 1, 0};
         },
         -0.55f, -0.45f},
        {"moved by hand",
         [](Resting& r) {
             r.ball->transform().Translate({1, 0, 0}, Space::World);
         },
         0.45f, 0.55f, 1},
        {"kinematic, then moved",
         [](Resting& r) {
             r.body->isKinematic = true;
             r.body->MovePosition(r.ball->transform().position() + Vector3(0, 3, 0));
         },
         3.49f, 3.51f},
    };
    std::vector<Resting> balls;
    for (size_t i = 0; i < cases.size(); ++i) {
        GameObject* o = Ball(cases[i].name, {static_cast<float>(i) * 2.5f - 8, 0.5f, 0});
        balls.push_back({o, o->GetComponent<Rigidbody>()});
    }
    Steps(150);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(balls[i].body->IsSleeping());
        cases[i].edit(balls[i]);
    }
    Steps(40);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vector3 p = balls[i].ball->transform().position();
        EXPECT_GE(p.y, cases[i].minY);
        EXPECT_LE(p.y, cases[i].maxY);
        EXPECT_NEAR(p.x, static_cast<float>(i) * 2.5f - 8 + cases[i].dx, 0.05f);
    }
}

TEST_F(PhysicsTest, ASleepingPairStaysUntilItsBodyIsWokenAndMovedApart) {
    auto* floorLog = Floor()->AddComponent<Recorder>();
    Resting r = RestingBall(*this, "Ball", 0);
    auto* ballLog = r.ball->AddComponent<Recorder>();
    ASSERT_TRUE(r.body->IsSleeping());
    ASSERT_EQ(floorLog->Count("CollisionEnter Ball"), 1);
    const size_t heard = floorLog->entries.size();
    Steps(100);
    // Asleep, the pair neither stays aloud nor ends.
    EXPECT_EQ(floorLog->entries.size(), heard);
    EXPECT_TRUE(ballLog->entries.empty());

    r.body->WakeUp();
    Steps(1);
    r.body->velocity = {0, 8, 0};
    Steps(10);
    EXPECT_EQ(ballLog->Phases(), (Strings{"CollisionStay Floor", "CollisionExit Floor"}));
    EXPECT_EQ(floorLog->Count("CollisionExit Ball"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter Ball"), 1);
}

// Colliders switched off and on again, also for another kind of shape in the
// same place: the body built anew (from the one kept) stands where it should,
// and contacts start afresh.
TEST_F(PhysicsTest, CollidersSwitchedOffAndOnAgainTouchAfresh) {
    GameObject* floor = Floor();
    GameObject* shelf = Box("Shelf", {0, 1, 0}, {2, 0.2f, 2});
    auto* sphere = shelf->AddComponent<SphereCollider>();
    sphere->SetEnabled(false);
    Resting r = RestingBall(*this, "Ball", 0);
    r.ball->transform().SetPosition({0, 2, 0});
    auto* ballLog = r.ball->AddComponent<Recorder>();
    Steps(150);
    ASSERT_NEAR(r.ball->transform().position().y, 1.6f, 0.02f);  // on the shelf

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        shelf->GetComponent<BoxCollider>()->SetEnabled(false);
        r.body->WakeUp();  // taking its support away does not wake a sleeping body
        Steps(100);
        EXPECT_NEAR(r.ball->transform().position().y, 0.5f, 0.02f);  // fell to the floor
        shelf->GetComponent<BoxCollider>()->SetEnabled(true);
        r.ball->transform().SetPosition({0, 2, 0});
        Steps(150);
        EXPECT_NEAR(r.ball->transform().position().y, 1.6f, 0.02f);
    }
    EXPECT_EQ(ballLog->Count("CollisionEnter Shelf"), 3);
    EXPECT_EQ(ballLog->Count("CollisionEnter Floor"), 2);

    // The shelf as a sphere of radius 0.5 instead: the ball rests on top of it.
    shelf->GetComponent<BoxCollider>()->SetEnabled(false);
    sphere->SetEnabled(true);
    r.ball->transform().SetPosition({0, 2.5f, 0});
    Steps(150);
    EXPECT_NEAR(r.ball->transform().position().x, 0, 0.05f);
    EXPECT_GT(r.ball->transform().position().y, 1.9f);
    EXPECT_GE(world.bodyCount(), 3u);
    (void)floor;
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ABoxAsleepOnAFloorThatGoesAwayFalls) {
    struct Case {
        const char* how;
        std::function<void(GameObject&)> remove;
    };
    const std::vector<Case> cases{
        {"collider disabled", [](GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"object deactivated", [](GameObject& o) { o.SetActive(false); }},
        {"object destroyed", [](GameObject& o) { GameObject::Destroy(&o); }},
    };
    std::vector<std::pair<GameObject*, GameObject*>> scene;  // floor and box, side by side
    for (size_t i = 0; i < cases.size(); ++i) {
        const float x = 10.0f * static_cast<float>(i);
        GameObject* floor = Box("Floor", {x, -0.5f, 0}, {4, 1, 4});
        GameObject* box = Box("Box", {x, 0.5f, 0}, {1, 1, 1});
        box->AddComponent<Rigidbody>();
        scene.emplace_back(floor, box);
    }
    runtime.RunFor(4);
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(scene[i].second->GetComponent<Rigidbody>()->IsSleeping()) << cases[i].how;
        cases[i].remove(*scene[i].first);
    }
    Steps(30);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_LT(scene[i].second->transform().position().y, -1) << cases[i].how;
}

}  // namespace

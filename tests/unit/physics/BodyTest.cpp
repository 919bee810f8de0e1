// Bodies: resting, forces, constraints, Transform sync, removal and filtering.
#include "unit/physics/PhysicsFixture.h"

#include <vector>

using namespace physics_test;

namespace {

struct RestCase {
    const char* name;
    std::function<void(GameObject&)> addShape;
    Vector3 scale;
    float restingY;  // of the object's origin
};

TEST_F(PhysicsTest, EveryShapeComesToRestOnTheFloorAtItsOwnHeight) {
    Floor();
    const std::vector<RestCase> cases = {
        {"Box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>()->size = {1, 0.4f, 1};
         },
         {1, 1, 1},
         0.2f},
        {"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->radius = 0.3f; }, {1, 1, 1}, 0.3f},
        {"ScaledSphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->radius = 0.5f; }, {2, 2, 2}, 1.0f},
        {"FlatScaledBox", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, {2, 0.5f, 2}, 0.25f},
        {"Capsule",
         [](GameObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->radius = 0.25f;
             c->height = 1.0f;
             c->direction = 0;  // lying along x
         },
         {1, 1, 1},
         0.25f},
        {"Cylinder",
         [](GameObject& o) {
             auto* c = o.AddComponent<CylinderCollider>();
             c->radius = 0.5f;
             c->height = 0.6f;
         },
         {1, 1, 1},
         0.3f},
        {"OffsetCenter",
         [](GameObject& o) {
             auto* c = o.AddComponent<BoxCollider>();
             c->center = {0, 0.5f, 0};
         },
         {1, 1, 1},
         0.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < cases.size(); ++i) {
        GameObject* o = GameObject::Create(cases[i].name);
        o->transform().SetPosition({static_cast<float>(i) * 2.5f - 8, 1.5f, 0});
        o->transform().SetLocalScale(cases[i].scale);
        cases[i].addShape(*o);
        bodies.push_back(o->AddComponent<Rigidbody>());
    }
    runtime.RunFor(4);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Transform& t = bodies[i]->transform();
        EXPECT_NEAR(t.position().y, cases[i].restingY, 0.02f);
        EXPECT_NEAR(t.position().x, static_cast<float>(i) * 2.5f - 8, 0.1f);
        EXPECT_LT(glm::length(bodies[i]->velocity), 0.05f);
        EXPECT_TRUE(bodies[i]->IsSleeping());
    }
}

// A dumbbell: two balls of radius 0.4 under one root at y 2, which itself has
// no shape.
GameObject* Dumbbell() {
    GameObject* root = GameObject::Create("Dumbbell");
    root->transform().SetPosition({0, 2, 0});
    for (float x : {-1.0f, 1.0f}) {
        GameObject* end = GameObject::Create(x < 0 ? "Left" : "Right", &root->transform());
        end->transform().SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->radius = 0.4f;
    }
    return root;
}

TEST_F(PhysicsTest, CompoundBodyFromChildCollidersRestsOnBoth) {
    Floor();
    GameObject* root = Dumbbell();
    auto* rb = root->AddComponent<Rigidbody>();
    runtime.RunFor(3);
    EXPECT_NEAR(root->transform().position().y, 0.4f, 0.02f);
    EXPECT_NEAR(root->transform().Find("Left")->position().y, 0.4f, 0.02f);
    EXPECT_NEAR(root->transform().Find("Right")->position().y, 0.4f, 0.02f);
    EXPECT_EQ(root->transform().Find("Left")->gameObject().GetComponent<SphereCollider>()->attachedRigidbody(), rb);
}

// Edits keep the parts' kinds, so the compound is rebuilt in its own memory:
// its parts must still take their new sizes and places.
TEST_F(PhysicsTest, CompoundRebuiltAfterAPartGrowsOrMovesRestsOnItsNewParts) {
    Floor();
    GameObject* root = Dumbbell();
    root->AddComponent<Rigidbody>();
    runtime.RunFor(2);
    Transform* left = root->transform().Find("Left");
    Transform* right = root->transform().Find("Right");
    right->gameObject().GetComponent<SphereCollider>()->radius = 0.8f;
    runtime.RunFor(3);
    EXPECT_NEAR(right->position().y, 0.8f, 0.03f);
    EXPECT_NEAR(left->position().y, 0.4f, 0.03f);
    const auto top = Physics::Raycast({right->position().x, 5, right->position().z}, {0, -1, 0});
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->point.y, 1.6f, 0.05f);

    left->SetLocalPosition({-2, 0, 0});
    runtime.RunFor(3);
    EXPECT_NEAR(left->position().y, 0.4f, 0.03f);
    const auto moved = Physics::Raycast({left->position().x, 5, left->position().z}, {0, -1, 0});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->collider, left->gameObject().GetComponent<SphereCollider>());
    EXPECT_NEAR(moved->point.y, 0.8f, 0.05f);
}

struct ForceCase {
    ForceMode mode;
    Vector3 amount;
    Vector3 atOnce;      // velocity right after the call
    Vector3 afterStep;   // after one fixed step
    Vector3 afterSteps;  // after a second step without the force
};

TEST_F(PhysicsTest, ForceModesChangeVelocityOverOneStepOrAtOnce) {
    // mass 2, no gravity: Force acts over exactly one 0.02 s step.
    const std::vector<ForceCase> cases = {
        {ForceMode::Force, {10, 0, 0}, {0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0, 0}},
        {ForceMode::Acceleration, {0, 5, 0}, {0, 0, 0}, {0, 0.1f, 0}, {0, 0.1f, 0}},
        {ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, {0, 0, 3}, {0, 0, 3}, {0, 0, 3}, {0, 0, 3}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].mode));
        GameObject* o = Ball("Ball" + std::to_string(i), {static_cast<float>(i) * 5, 10, 0}, 0.5f, 2);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->useGravity = false;
        Steps(1);
        rb->AddForce(cases[i].amount, cases[i].mode);
        EXPECT_NEAR(glm::length(rb->velocity - cases[i].atOnce), 0, 1e-5f);
        Steps(1);
        EXPECT_NEAR(glm::length(rb->velocity - cases[i].afterStep), 0, 1e-5f);
        Steps(1);
        EXPECT_NEAR(glm::length(rb->velocity - cases[i].afterSteps), 0, 1e-5f);
        GameObject::DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, GravityAndDragShapeAFall) {
    GameObject* o = Ball("Ball", {0, 100, 0});
    auto* rb = o->GetComponent<Rigidbody>();
    Steps(50);
    EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3f);  // one second of free fall
    rb->drag = 1;
    Steps(1);
    // Drag divides the velocity by (1 + drag * dt), then gravity adds its step.
    EXPECT_NEAR(rb->velocity.y, -9.81f / 1.02f - 9.81f * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, FreezeConstraintsHoldTheirAxes) {
    Floor();
    // Frozen in y: gravity cannot pull it down, a push along x still moves it.
    GameObject* hover = Ball("Hover", {0, 3, 0});
    auto* hoverRb = hover->GetComponent<Rigidbody>();
    hoverRb->constraints = RigidbodyConstraints::FreezePositionY;
    // Rotation frozen: a torque leaves it unturned while it still falls.
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({5, 3, 0});
    crate->AddComponent<BoxCollider>();
    auto* crateRb = crate->AddComponent<Rigidbody>();
    crateRb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(1);
    hoverRb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    crateRb->AddTorque({0, 50, 0}, ForceMode::Impulse);
    Steps(50);
    EXPECT_NEAR(hover->transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(hover->transform().position().x, 1, 0.03f);
    EXPECT_LT(math::Angle(crate->transform().rotation(), math::Identity()), 0.01f);
    EXPECT_LT(crate->transform().position().y, 2);

    // Releasing all lets it fall.
    hoverRb->constraints = RigidbodyConstraints::None;
    Steps(20);
    EXPECT_LT(hover->transform().position().y, 2.9f);
}

TEST_F(PhysicsTest, TransformsAndBodiesStayInSyncBothWays) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    // A kinematic paddle follows its Transform and shoves the ball along.
    GameObject* paddle = Box("Paddle", {-2, 0.5f, 0}, {0.5f, 1, 1});
    auto* paddleRb = paddle->AddComponent<Rigidbody>();
    paddleRb->isKinematic = true;
    Steps(5);
    for (int i = 0; i < 50; ++i) {
        paddle->transform().Translate({0.06f, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_NEAR(paddle->transform().position().x, 1, 1e-4f);  // the world never moves a kinematic body
    EXPECT_GT(ball->transform().position().x, 1.2f);

    // Moving a dynamic body's Transform teleports it.
    ball->transform().SetPosition({0, 5, 7});
    Steps(1);
    EXPECT_NEAR(ball->transform().position().z, 7, 1e-3f);
    EXPECT_GT(ball->transform().position().y, 4.9f);

    // MovePosition on a kinematic body lands there after the step.
    paddleRb->MovePosition({3, 0.5f, 3});
    Steps(1);
    EXPECT_NEAR(glm::length(paddle->transform().position() - Vector3(3, 0.5f, 3)), 0, 1e-4f);
}

TEST_F(PhysicsTest, DisablingAColliderOrRemovingABodyTakesItOutOfTheWorld) {
    GameObject* floor = Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    Steps(10);
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

    // Removing the Rigidbody leaves a static ball that no longer falls.
    GameObject::Destroy(ball->GetComponent<Rigidbody>());
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(30);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}).has_value());  // the ball is still there

    ball->AddComponent<Rigidbody>();
    Steps(30);
    EXPECT_LT(ball->transform().position().y, -1);  // no floor any more
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}).has_value());

    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}).has_value());
    floor->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}).has_value());
    GameObject::DestroyImmediate(ball);
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
    Floor();
    GameObject* ghost = Ball("Ghost", {0, 2, 0});
    ghost->SetLayer(8);
    GameObject* solid = Ball("Solid", {3, 2, 0});
    solid->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
    runtime.RunFor(1);
    EXPECT_LT(ghost->transform().position().y, -1);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);

    // Turning the pair back on catches the next fall.
    Physics::IgnoreLayerCollision(8, 0, false);
    ghost->transform().SetPosition({0, 2, 0});
    ghost->GetComponent<Rigidbody>()->velocity = Vector3(0.0f);
    runtime.RunFor(1);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ShapeEditsRebuildTheBody) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    Steps(20);
    ball->GetComponent<SphereCollider>()->radius = 1;
    Steps(40);
    EXPECT_NEAR(ball->transform().position().y, 1, 0.02f);
    ball->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

// A lone static or kinematic collider takes its new size in place when its
// object scales (a pressed button, a tweened wall): rays and resting bodies see it.
TEST_F(PhysicsTest, ScalingALoneStaticOrKinematicColliderResizesIt) {
    struct Pile {
        GameObject* block;
        GameObject* ball;
        float x;
    };
    std::vector<Pile> piles;
    for (const bool kinematic : {false, true}) {
        const float x = kinematic ? 5.0f : -5.0f;
        GameObject* block = Box(kinematic ? "Kinematic" : "Static", {x, 0, 0}, {2, 1, 2});
        block->GetComponent<BoxCollider>()->center = Vector3(0, 0.5f, 0);  // top at 1
        if (kinematic) block->AddComponent<Rigidbody>()->isKinematic = true;
        piles.push_back({block, Ball("Ball", {x, 1.5f, 0}), x});
    }
    Steps(20);
    struct Change {
        float scaleY, top;
    };
    for (const Change change : {Change{2, 2}, Change{0.5f, 0.5f}, Change{1, 1}}) {
        SCOPED_TRACE(change.scaleY);
        for (const Pile& p : piles) p.block->transform().SetLocalScale({1, change.scaleY, 1});
        Steps(1);
        for (const Pile& p : piles) {
            SCOPED_TRACE(p.block->name());
            const auto hit = Physics::Raycast({p.x + 0.8f, 5, 0}, {0, -1, 0});
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->gameObject.get(), p.block);
            EXPECT_NEAR(hit->point.y, change.top, 1e-3f);
        }
        Steps(90);
        // Grown under a resting ball, it lifts the ball without flinging it.
        // (A ball asleep on a shrinking block stays asleep, as on a rebuilt one.)
        if (change.scaleY > 1) {
            for (const Pile& p : piles) EXPECT_NEAR(p.ball->transform().position().y, change.top + 0.5f, 0.03f);
        }
    }
}

// Every kind of shape takes its new size in place, as the class it was built
// with (a capsule keeps its axis): a ray from above finds the scaled top, and
// a ray from the side finds the scaled flank.
TEST_F(PhysicsTest, EveryLoneStaticShapeScalesToItsNewSize) {
    struct ShapeCase {
        const char* name;
        std::function<void(GameObject&)> addShape;
        Vector3 scale;
        float top;   // of the scaled shape, above its object's origin
        float side;  // half width along x
    };
    const std::vector<ShapeCase> cases = {
        {"Box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>()->size = {1, 1, 1};
         },
         {2, 3, 1},
         1.5f,
         1.0f},
        {"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->radius = 0.5f; }, {2, 2, 2}, 1.0f, 1.0f},
        {"CapsuleAlongX",
         [](GameObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->radius = 0.25f;
             c->height = 2;
             c->direction = 0;
         },
         {2, 2, 2},
         0.5f,
         2.0f},
        {"Cylinder",
         [](GameObject& o) {
             auto* c = o.AddComponent<CylinderCollider>();
             c->radius = 0.5f;
             c->height = 1;
         },
         {1, 3, 1},
         1.5f,
         0.5f},
    };
    std::vector<GameObject*> objects;
    for (size_t i = 0; i < cases.size(); ++i) {
        GameObject* o = GameObject::Create(cases[i].name);
        o->transform().SetPosition({static_cast<float>(i) * 10.0f, 0, 0});
        cases[i].addShape(*o);
        objects.push_back(o);
    }
    Steps(1);
    for (size_t i = 0; i < cases.size(); ++i) objects[i]->transform().SetLocalScale(cases[i].scale);
    Steps(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const float x = static_cast<float>(i) * 10.0f;
        const auto top = Physics::Raycast({x, 10, 0}, {0, -1, 0});
        ASSERT_TRUE(top.has_value());
        EXPECT_EQ(top->gameObject.get(), objects[i]);
        EXPECT_NEAR(top->point.y, cases[i].top, 0.02f);
        const auto side = Physics::Raycast({x - 4.5f, 0, 0}, {1, 0, 0}, 4.5f);
        ASSERT_TRUE(side.has_value());
        EXPECT_NEAR(side->point.x, x - cases[i].side, 0.02f);
    }
}

}  // namespace

// Physics components declared in templates: fields land on the components and
// the bodies behave; bad physics fields are rejected like any other field.
#include "platform/app/EngineComponents.h"
#include "platform/resources/Template.h"
#include "unit/physics/PhysicsFixture.h"
#include "unit/resources/TestAssets.h"

using namespace physics_test;

namespace {

// The ball is given a sideways velocity along the very axis it freezes, so the simulation itself
// shows whether the constraint arrived. The floor's material leaves out dynamicFriction to
// exercise the default.
constexpr const char* kScene = R"({
  "name": "Root",
  "children": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20],
                     "material": {"bounciness": 0.0, "staticFriction": 0.9}}]},
    {"name": "Ball", "position": [0, 3, 0],
     "components": [{"type": "SphereCollider", "radius": 0.5},
                    {"type": "Rigidbody", "mass": 2, "drag": 0.1,
                     "constraints": ["FreezePositionX", "FreezeRotation"], "velocity": [4, 0, 0]}]},
    {"name": "Zone", "position": [5, 0, 0],
     "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 0.25, "height": 2, "direction": 2}]}
  ]
})";

struct PhysicsTemplateTest : PhysicsTest {
    testassets::TempAssets assets;
    // Runs before each test body, so the component type names used in the templates are registered
    // before anything is instantiated.
    void SetUp() override { RegisterPhysicsComponents(); }
};

TEST_F(PhysicsTemplateTest, TemplateFieldsReachTheComponentsAndTheSimulation) {
    assets.Write("Scene.json", kScene);
    GameObject* root = Instantiate(std::string_view("Scene"));
    ASSERT_NE(root, nullptr);
    auto* ball = root->transform().Find("Ball")->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->mass, 2.0f);
    EXPECT_TRUE(HasFlag(ball->constraints, RigidbodyConstraints::FreezePositionX));
    // The scene names only the combined FreezeRotation, so finding the Z flag shows that it covers
    // the single axes; the next check shows that an axis not listed stays free.
    EXPECT_TRUE(HasFlag(ball->constraints, RigidbodyConstraints::FreezeRotationZ));
    EXPECT_FALSE(HasFlag(ball->constraints, RigidbodyConstraints::FreezePositionY));
    auto* floor = root->transform().Find("Floor")->gameObject().GetComponent<BoxCollider>();
    EXPECT_FLOAT_EQ(floor->material.staticFriction, 0.9f);
    // Compared with a default-constructed material rather than a number, so the test holds if the
    // default changes.
    EXPECT_FLOAT_EQ(floor->material.dynamicFriction, PhysicMaterial{}.dynamicFriction);
    auto* zone = root->transform().Find("Zone")->gameObject().GetComponent<CapsuleCollider>();
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_EQ(zone->direction, 2);

    // 200 steps of 0.02 s are 4 s, time for the ball to drop 2.5 m and settle with its centre one
    // radius above the floor.
    Steps(200);
    const Vector3 p = ball->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);  // resting on the floor
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);  // the initial sideways velocity is frozen out
}

TEST_F(PhysicsTemplateTest, BadPhysicsFieldsFailTheWholeTemplate) {
    struct Case {
        const char* component;
        const char* expect;
    };
    // In order: an unknown key inside material, a wrong value type inside it, an unknown
    // constraint name, and a wrong type in a plain field. For the nested cases the error is
    // expected to name the outer field, material.
    const std::vector<Case> cases = {
        {R"({"type": "BoxCollider", "material": {"bounce": 1}})", "material"},
        {R"({"type": "BoxCollider", "material": {"bounciness": "high"}})", "material"},
        {R"({"type": "Rigidbody", "constraints": ["FreezeEverything"]})", "constraints"},
        {R"({"type": "SphereCollider", "radius": "big"})", "radius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Every case reuses the name Bad, so a cached result from the previous case must not
        // answer for the new text.
        Resources::ClearCache();
        assets.Write("Bad.json", std::string(R"({"name": "Bad", "components": [)") + c.component + "]}");
        // Created anew for each case, so the single expected line belongs to this template alone.
        testassets::ErrorLines errors;
        EXPECT_EQ(Instantiate(std::string_view("Bad")), nullptr);
        ASSERT_EQ(errors.lines().size(), 1u);
        EXPECT_NE(errors.lines()[0].find(c.expect), std::string::npos) << errors.lines()[0];
        // A failed template must not leave a partly built object in the scene.
        EXPECT_TRUE(runtime.scene().roots().empty());
    }
}

}  // namespace

// The car drawing pieces on a small road made in code, seen from the game's
// camera pose: how a drag becomes a line (the pixel threshold, the lift, whose
// line it is), the drive along it, the crash and its knock-back.
#include <gtest/gtest.h>

#include "game/Boot.h"
#include "levels/car/CarController.h"
#include "levels/car/CarCrashAnim.h"
#include "levels/car/CarDraw.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"

namespace {

using namespace engine;

// Two car pieces stand on a thin road slab under a tilted camera, red at x = -1.5 and blue at x =
// 1.5. Touches go through the input queue and a runtime tick, so a test runs gesture handling,
// line drawing, driving and physics together.
struct CarDrawingTest : ::testing::Test {
    Runtime runtime;
    // Members initialise in declaration order, so runtime has to stay above this line, which
    // already asks it for a service.
    PhysicsWorld& physics = runtime.Service<PhysicsWorld>();
    InputManager& input = InputManager::Current();
    Camera* camera = nullptr;
    CarController* red = nullptr;
    CarController* blue = nullptr;
    static constexpr float kRoadZ = 0.5f;

    // Component types are registered before Place instantiates the car templates, and the fixed
    // random seed keeps runs repeatable.
    CarDrawingTest() {
        SettingsStore::OpenInMemory();
        Random::InitState(5);
        ResetEngineForTests();
        RegisterAllComponents();
        GameObject* cam = GameObject::Create("GameCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 4, -10});
        cam->transform().SetEulerAngles({15, 0, 0});
        GameObject* road = GameObject::Create("Road");
        road->SetLayer(Layers::NameToLayer("Road"));
        road->AddComponent<BoxCollider>();
        // The slab is 0.2 thick, so a centre at kRoadZ + 0.1 puts its near face at z = 0.5, the
        // depth that RoadPoint projects from.
        road->transform().SetPosition({0, 0, kRoadZ + 0.1f});
        road->transform().SetLocalScale({8, 10, 0.2f});
        red = Place("CarRed", {-1.5f, -2, 0.2f});
        blue = Place("CarBlue", {1.5f, -2, 0.2f});
        runtime.RunFrames(2);
    }
    // Runs before the members are destroyed, so the store closes while the runtime still exists.
    ~CarDrawingTest() override { SettingsStore::Close(); }

    // Uses EXPECT because gtest's fatal ASSERT macros need a function returning void; a missing
    // template is therefore reported and gives null. The quarter turn about z points the car's own
    // right axis up the screen, which the arrival test relies on.
    CarController* Place(const std::string& piece, Vector3 at) {
        const auto t = Resources::Load<Template>("Levels/Prefabs/Pieces/" + piece);
        EXPECT_NE(t, nullptr) << piece;
        if (!t) return nullptr;
        GameObject* car = Instantiate(*t, nullptr, at, math::Euler(0, 0, 90));
        return car ? car->GetComponent<CarController>() : nullptr;
    }

    Vector2 ScreenOf(Vector3 world) const { return Vector2(camera->WorldToScreenPoint(world)); }
    // The screen point whose ray meets the road at (x, y).
    Vector2 RoadPoint(float x, float y) const { return ScreenOf({x, y, kRoadZ}); }
    // Dereferences Line() directly, so call it only while the car has a line: after Reset, Line()
    // is null until the next touch.
    static lines::VectorLine& LineOf(CarController* car) { return *car->carDraw->Line(); }

    // One event and one tick per call, so each step of a gesture has been handled before the test
    // looks at the result.
    void Press(Vector2 p) {
        InputQueue::Current().Press(p);
        runtime.Tick();
    }
    void Move(Vector2 p) {
        InputQueue::Current().Move(p);
        runtime.Tick();
    }
    void Release(Vector2 p) {
        InputQueue::Current().Release(p);
        runtime.Tick();
    }
    // Press on the car, drag over the road to (x, y) in `steps` moves, let go.
    void DrawRoute(CarController* car, float x, float y, int steps = 20) {
        const Vector2 from = ScreenOf(car->transform().position());
        // Points after the first are stored POINT_LIFT above the road hit, so the finger aims that
        // much lower and the line ends at y itself.
        const Vector2 to = RoadPoint(x, y - CarDraw::POINT_LIFT);
        Press(from);
        // The moves split the way evenly and the last, i = steps, lands on `to`, so the release
        // adds no travel. Many steps over a short way can make a move too small to add a point.
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (float(i) / float(steps)));
        Release(to);
    }
};

// Travel is the straight-line pixel distance and must exceed five: (3, 4) is exactly 5 and adds
// nothing, while (4, 4) is about 5.66 and adds a point although neither axis passes five.
TEST_F(CarDrawingTest, APointNeedsMoreThanFivePixelsOfTravel) {
    struct Case {
        Vector2 move;
        int added;
    };
    for (const Case& c :
         {Case{{5, 0}, 0}, Case{{0, -5}, 0}, Case{{3, 4}, 0}, Case{{6, 0}, 1}, Case{{0, 6}, 1}, Case{{4, 4}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        const Vector2 at = ScreenOf(red->transform().position());
        // The same car is pressed again in each case and must show a single point, so a press has
        // to drop the line left by the case before.
        Press(at);
        ASSERT_TRUE(red->carDraw->canDrag);
        ASSERT_EQ(LineOf(red).pointCount(), 1);
        Move(at + c.move);
        EXPECT_EQ(LineOf(red).pointCount(), 1 + c.added);
        Release(at + c.move);
    }
}

TEST_F(CarDrawingTest, TheFirstPointIsTheRoadUnderTheTouchAndLaterOnesSitHigher) {
    const Vector2 at = ScreenOf(red->transform().position());
    const Ray ray0 = camera->ScreenPointToRay(at);
    // Masked to the Road layer because the car stands between the camera and the road at this
    // pixel and could be hit first.
    const auto road0 = Physics::Raycast(ray0.origin, ray0.direction, 100, Layers::GetMask({"Road"}));
    ASSERT_TRUE(road0);
    Press(at);
    const Vector2 next = at + Vector2(0, 40);
    const Ray ray1 = camera->ScreenPointToRay(next);
    const auto road1 = Physics::Raycast(ray1.origin, ray1.direction, 100, Layers::GetMask({"Road"}));
    ASSERT_TRUE(road1);
    Move(next);
    const auto& points = LineOf(red).points3;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(glm::length(points[0] - road0->point), 1e-4f);
    EXPECT_LT(glm::length(points[1] - (road1->point + Vector3(0, CarDraw::POINT_LIFT, 0))), 1e-4f);
    EXPECT_FALSE(LineOf(red).renderer()->body.empty()) << "a drag redraws the line in the world";
}

// Blue's empty point list and empty renderer body show that red's drag reached neither. In the
// second half red's count has to hold while it is moving, so driving must not use up the points of
// its line.
TEST_F(CarDrawingTest, DrawingForOneCarLeavesTheOtherCarsLineAlone) {
    DrawRoute(red, -1.5f, 1.0f);
    EXPECT_GT(LineOf(red).pointCount(), 10);
    EXPECT_EQ(LineOf(blue).pointCount(), 0);
    EXPECT_TRUE(LineOf(blue).renderer()->body.empty());
    EXPECT_TRUE(red->isDriving());
    EXPECT_FALSE(blue->isDriving());
    // And the other way round, while the first car is still on its way.
    const int redPoints = LineOf(red).pointCount();
    DrawRoute(blue, 1.5f, 1.0f);
    EXPECT_EQ(LineOf(red).pointCount(), redPoints);
}

// A press that meets no car puts the road point into both lines without the lift, so RoadPoint(0,
// 2) is stored at y = 2. With canDrag false, the forty-pixel move that follows adds nothing and
// the count stays at one.
TEST_F(CarDrawingTest, ATouchOnBareRoadAddsThatPointToEveryCarsLine) {
    const Vector2 bare = RoadPoint(0, 2);
    Press(bare);
    Move(bare + Vector2(40, 0));
    Release(bare + Vector2(40, 0));
    for (CarController* car : {red, blue}) {
        ASSERT_EQ(LineOf(car).pointCount(), 1) << car->gameObject().name();
        EXPECT_NEAR(LineOf(car).points3[0].y, 2.0f, 1e-3f);
        EXPECT_TRUE(LineOf(car).renderer()->body.empty()) << "no redraw";
        EXPECT_FALSE(car->carDraw->canDrag);
        EXPECT_FALSE(car->isDriving());
    }
    // The next touch on a car starts that car's line afresh.
    Press(ScreenOf(red->transform().position()));
    EXPECT_EQ(LineOf(red).pointCount(), 1);
    // Blue still holds the bare point at (0, 2), while red's new first point lies near (-1.5, -2),
    // about four units away. A small gap would mean that red had kept its old point at index 0.
    EXPECT_GT(glm::length(LineOf(red).points3[0] - LineOf(blue).points3[0]), 1.0f);
}

TEST_F(CarDrawingTest, ARouteDrivesTheCarToItsEndAndReportsOnce) {
    int finished = 0;
    red->OnFinishRace = [&](CarController& c) {
        EXPECT_EQ(&c, red);
        ++finished;
    };
    const float z = red->transform().position().z;
    DrawRoute(red, -1.5f, 0.5f);
    ASSERT_TRUE(red->isDriving());
    runtime.RunUntil([&] { return finished > 0; }, 5.0f);
    // Another second after the arrival would expose a repeated report.
    runtime.RunFor(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(red->isDriving());
    const Vector3 end = LineOf(red).points3.back();
    // Compared in x and y only: the line lies at the road's depth, while the car must keep its own
    // z.
    EXPECT_LT(glm::length(Vector2(red->transform().position()) - Vector2(end)), 0.05f);
    EXPECT_FLOAT_EQ(red->transform().position().z, z);
    // Heading up the screen: turned a quarter about z, flat otherwise.
    const Vector3 forward = red->transform().right();
    EXPECT_GT(std::abs(forward.y), 0.9f);
}

// The touch ray slopes down past the car to the road behind it, so the line begins a little below
// at.y and may come out longer than the 0.3 asked for. Six moves instead of twenty give each one
// more pixels to pass the threshold with.
TEST_F(CarDrawingTest, ARouteOfHalfAUnitOrLessDoesNotStart) {
    int finished = 0;
    red->OnFinishRace = [&](CarController&) { ++finished; };
    const Vector3 at = red->transform().position();
    DrawRoute(red, at.x, at.y + 0.3f, 6);
    ASSERT_GE(LineOf(red).pointCount(), 2);
    // A default-built CarDraw supplies the limit, so this checks against the class default rather
    // than a value set on the piece.
    EXPECT_LE(LineOf(red).GetLength(), CarDraw{}.minLineLength);
    runtime.RunFor(0.5f);
    EXPECT_FALSE(red->isDriving());
    EXPECT_EQ(finished, 0);
    EXPECT_GT(LineOf(red).pointCount(), 0) << "a short line stays on screen";
}

TEST_F(CarDrawingTest, ResetDestroysTheLineAndTheNextTouchBringsOneBack) {
    int finished = 0;
    red->OnFinishRace = [&](CarController&) { ++finished; };
    DrawRoute(red, -1.5f, 0.5f);
    runtime.RunFrames(10);
    // Taken before Reset, because LineOf cannot be used afterwards. The Ref reads false once the
    // object is destroyed, which is checked a tick after Line() has already become null.
    Ref<GameObject> lineObject(LineOf(red).gameObject());
    red->Reset();
    EXPECT_EQ(red->carDraw->Line(), nullptr);
    runtime.Tick();
    EXPECT_FALSE(lineObject);
    EXPECT_FALSE(red->isDriving()) << "the drive ends with its line";
    EXPECT_EQ(finished, 0) << "and reports no arrival";
    DrawRoute(red, -1.5f, 0.5f);
    ASSERT_NE(red->carDraw->Line(), nullptr);
    EXPECT_TRUE(red->isDriving());
}

TEST_F(CarDrawingTest, ARoadTouchWhileDrivingExtendsTheRouteToThatPoint) {
    int finished = 0;
    red->OnFinishRace = [&](CarController&) { ++finished; };
    DrawRoute(red, -1.5f, -0.5f);
    ASSERT_TRUE(red->isDriving());
    const int before = LineOf(red).pointCount();
    // A bare touch is stored without the lift, so the goal is passed as it is, unlike in
    // DrawRoute. No frames run between the two drags, which keeps red on its way when the press
    // arrives.
    const Vector2 bare = RoadPoint(-0.5f, 0.5f);
    Press(bare);
    Release(bare);
    EXPECT_EQ(LineOf(red).pointCount(), before + 1);
    runtime.RunUntil([&] { return finished > 0; }, 10.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_LT(glm::length(Vector2(red->transform().position()) - Vector2(-0.5f, 0.5f)), 0.05f);
}

// The line sits on a game object of its own, so hiding, showing and destroying the car each have
// to be passed on to it.
TEST_F(CarDrawingTest, ALineGoesAwayWithItsCar) {
    DrawRoute(red, -1.5f, 0.5f);
    Ref<GameObject> lineObject(LineOf(red).gameObject());
    red->gameObject().SetActive(false);
    EXPECT_FALSE(lineObject->activeSelf());
    red->gameObject().SetActive(true);
    EXPECT_TRUE(lineObject->activeSelf());
    GameObject::Destroy(&red->gameObject());
    // Destroy does not have to take effect at once, so frames run before the handle is checked.
    runtime.RunFrames(2);
    EXPECT_FALSE(lineObject);
}

TEST(CarKnockBack, AwayFromTheContactAndUpByThreeTimesItsVerticalShare) {
    struct Case {
        Vector3 contact;
        Vector3 force;
    };
    for (const Case& c :
         {Case{{0, -1, 0}, {0, 900, 0}}, Case{{0, 1, 0}, {0, 900, 0}}, Case{{2, 0, 0}, {-300, 0, 0}},
          Case{{0, 0, -3}, {0, 0, 300}}, Case{{1, -1, 0}, {-212.132f, 636.396f, 0}}, Case{{0, 0, 0}, {0, 900, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.contact.x << "," << c.contact.y << "," << c.contact.z);
        const Vector3 f = CarCrashAnim::KnockBack({0, 0, 0}, c.contact);
        EXPECT_NEAR(f.x, c.force.x, 1e-2f);
        EXPECT_NEAR(f.y, c.force.y, 1e-2f);
        EXPECT_NEAR(f.z, c.force.z, 1e-2f);
    }
    // Relative to the car, wherever it stands.
    const Vector3 f = CarCrashAnim::KnockBack({5, 5, 5}, {5, 4, 5});
    EXPECT_NEAR(f.y, 900, 1e-2f);
}

TEST_F(CarDrawingTest, HittingAWallStopsTheCarReportsTheContactAndKnocksItBack) {
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider>();
    // The wall spans x = 0.05 to 0.35 across red's way from -1.5 to 1.5, so the contact belongs at
    // x = 0.05.
    wall->transform().SetPosition({0.2f, -2, 0.2f});
    wall->transform().SetLocalScale({0.3f, 2, 0.5f});
    runtime.RunFrames(2);
    std::vector<Vector3> crashes;
    red->OnCrash = [&](Vector3 p) { crashes.push_back(p); };
    int finished = 0;
    red->OnFinishRace = [&](CarController&) { ++finished; };
    DrawRoute(red, 1.5f, -2.0f);
    runtime.RunUntil([&] { return !crashes.empty(); }, 5.0f);
    // Fatal on purpose, since crashes[0] is read below.
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_TRUE(red->carCrashAnim->isCrashing);
    EXPECT_FALSE(red->isDriving());
    EXPECT_NEAR(crashes[0].x, 0.05f, 0.15f) << "the wall's near face";
    runtime.RunFor(0.3f);
    auto* rb = red->gameObject().GetComponent<Rigidbody>();
    EXPECT_LT(rb->velocity.x, -0.5f) << "knocked back, away from the wall";
    EXPECT_LT(red->transform().position().x, 0.0f);
    runtime.RunFor(2.0f);
    EXPECT_EQ(crashes.size(), 1u) << "later contacts are ignored";
    EXPECT_EQ(finished, 0);
}

TEST_F(CarDrawingTest, TwoCarsMeetingBothCrash) {
    int redCrashes = 0, blueCrashes = 0;
    red->OnCrash = [&](Vector3) { ++redCrashes; };
    blue->OnCrash = [&](Vector3) { ++blueCrashes; };
    // The route ends at x = 2.5, beyond blue at 1.5, so red meets blue before it can arrive. Blue
    // has no route, so its crash has to come from the contact alone, and it is checked as soon as
    // red's has been seen.
    DrawRoute(red, 2.5f, -2.0f);
    runtime.RunUntil([&] { return redCrashes > 0; }, 5.0f);
    EXPECT_EQ(redCrashes, 1);
    EXPECT_EQ(blueCrashes, 1);
}

}  // namespace

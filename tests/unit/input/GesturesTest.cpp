/*
 * Feeds pointer events through the queue and checks which gestures come out, in what order and
 * with what data. A touch that moves is a drag if it began on an object and a swipe if it began on
 * nothing; one that stays put is a tap. Queued events take effect at the next Tick. GestureLog
 * stores its text lines and the gestures themselves at matching indices, so a line found by name
 * leads to its data. Unless a test swaps the camera, 100 pixels are one world unit.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"

using namespace engine;
using namespace input_test;

namespace {

// Follows drags that picked its own object, keeping the grab offset: the way
// level pieces use the gesture layer.
class Follower : public Component {
public:
    void Start() override {
        connections_[0] = Gestures::Current().onDragStart.Connect([this](const Gesture& g) {
            // Followers hear the drags of all objects, so each has to ignore gestures that picked
            // another one.
            if (!(g.pickedObject == &gameObject())) return;
            // For a grab at pixel (320, 300) on an object at (3, 3) the offset is (0.2, 0). When
            // the finger reaches (520, 400), world (5.2, 4), subtracting it puts the object at (5,
            // 4) with no jump at the start.
            offset_ = g.GetTouchToWorldPoint(g.pickedObject->transform().position()) - transform().position();
        });
        connections_[1] = Gestures::Current().onDrag.Connect([this](const Gesture& g) {
            if (!(g.pickedObject == &gameObject())) return;
            const Vector3 p = g.GetTouchToWorldPoint(g.pickedObject->transform().position()) - offset_;
            // The object's own z is written back, so dragging cannot change its depth.
            transform().SetPosition({p.x, p.y, transform().position().z});
        });
    }

private:
    Vector3 offset_{0, 0, 0};
    Connection connections_[2];
};

using GesturesTest = InputFixture;

}  // namespace

TEST_F(GesturesTest, TapWithoutMovingRaisesTouchStartTapAndTouchEnd) {
    GameObject* box = MakePickable("Box", {3, 3, 0});
    GestureLog log(gestures);

    queue.Press(300, 300);
    // One pixel short of the threshold, the largest whole-pixel shift that still has to count as a
    // tap.
    queue.Move(300 + gestures.moveThreshold - 1, 300);  // a jitter, not a move
    runtime.Tick();
    queue.Release(300 + gestures.moveThreshold - 1, 300);
    runtime.Tick();

    EXPECT_EQ(log.lines, (std::vector<std::string>{"TouchStart:Box", "Tap:Box", "TouchEnd:Box"}));
    EXPECT_TRUE(log.gestures[1].pickedObject == box);
}

TEST_F(GesturesTest, DragMovesThePickedObjectKeepingTheGrabOffset) {
    GameObject* box = MakePickable("Box", {3, 3, 2});
    box->AddComponent<Follower>();
    runtime.Tick();  // Start subscribes
    GestureLog log(gestures);

    // Grab 20 px right of the centre, move by (+200, +100) px = (2, 1) units.
    driver.Drag({320, 300}, {520, 400}, 5);

    const Vector3 p = box->transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4);
    EXPECT_NEAR(p.y, 4.0f, 1e-4);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines.front(), "TouchStart:Box");
    EXPECT_EQ(log.lines[1], "DragStart:Box");
    // The driver's five steps give one Drag event each.
    EXPECT_EQ(log.Count("Drag:Box"), 5);
    EXPECT_EQ(log.Count("DragEnd:Box"), 1);
    EXPECT_FALSE(log.AnyStartsWith("Swipe"));
    EXPECT_FALSE(log.AnyStartsWith("Tap"));
    // The drag start reports where the finger went down.
    EXPECT_EQ(log.gestures[1].position, Vector2(320, 300));
    EXPECT_EQ(log.gestures.back().position, Vector2(520, 400));
}

TEST_F(GesturesTest, DragThatBeganOnAnotherObjectKeepsReportingIt) {
    GameObject* a = MakePickable("A", {2, 2, 0});
    GameObject* b = MakePickable("B", {6, 2, 0});
    b->AddComponent<Follower>();
    runtime.Tick();
    GestureLog log(gestures);

    // From A, across B and beyond; B must stay put.
    driver.Drag({200, 200}, {700, 200}, 10);

    EXPECT_EQ(b->transform().position(), Vector3(6, 2, 0));
    // The object is picked once, at the press. Passing over B does not pick again, so B's follower
    // ignores the whole gesture.
    for (const auto& g : log.gestures) EXPECT_TRUE(g.pickedObject == a);
    EXPECT_EQ(log.Count("DragEnd:A"), 1);
}

TEST_F(GesturesTest, MovingTouchOverNothingIsASwipeWithoutDragEvents) {
    // The box covers pixels 750 to 850 on both axes, well off the swipe's path; the swipe has to
    // begin on empty space even though something pickable exists.
    MakePickable("Box", {8, 8, 0});
    GestureLog log(gestures);

    driver.Drag({100, 500}, {600, 520}, 4);

    EXPECT_FALSE(log.AnyStartsWith("Drag"));
    EXPECT_FALSE(log.AnyStartsWith("Tap"));
    EXPECT_EQ(log.Count("SwipeStart:-"), 1);
    EXPECT_EQ(log.Count("Swipe:-"), 4);
    ASSERT_EQ(log.Count("SwipeEnd:-"), 1);
    const Gesture& end = log.gestures[log.gestures.size() - 2];  // the last is TouchEnd
    EXPECT_EQ(end.swipe, SwipeDirection::Right);
    // The vector spans the whole touch from press to release, (600 - 100, 520 - 500), not just the
    // last step.
    EXPECT_EQ(end.swipeVector, Vector2(500, 20));
}

TEST(SwipeDirection, EightSectorsAroundTheAxes) {
    struct Case {
        Vector2 delta;
        SwipeDirection expected;
    };
    // Sectors are 45 degrees wide and centred on the axes and diagonals, so the border lies at
    // 22.5 degrees, where y/x is about 0.414. Hence (100, 40) at 21.8 degrees is still Right and
    // (100, 42) at 22.8 is UpRight.
    const Case cases[] = {
        {{100, 0}, SwipeDirection::Right},        {{-100, 0}, SwipeDirection::Left},
        {{0, 100}, SwipeDirection::Up},           {{0, -100}, SwipeDirection::Down},
        {{100, 100}, SwipeDirection::UpRight},    {{-100, 100}, SwipeDirection::UpLeft},
        {{100, -100}, SwipeDirection::DownRight}, {{-100, -100}, SwipeDirection::DownLeft},
        {{100, 40}, SwipeDirection::Right},       {{100, -40}, SwipeDirection::Right},  // under 22.5 degrees
        {{100, 42}, SwipeDirection::UpRight},     {{40, 100}, SwipeDirection::Up},
        {{-100, 30}, SwipeDirection::Left},       {{-30, -100}, SwipeDirection::Down},
        {{0, 0}, SwipeDirection::None},
    };
    for (const auto& c : cases) EXPECT_EQ(Gestures::DirectionOf(c.delta), c.expected) << c.delta.x << "," << c.delta.y;
    // The second argument is a minimum length: a 5 pixel move under a limit of 10 has no
    // direction.
    EXPECT_EQ(Gestures::DirectionOf({5, 0}, 10.0f), SwipeDirection::None);
}

TEST_F(GesturesTest, SwipeEndDirectionThroughTheQueue) {
    GestureLog log(gestures);
    // Screen y grows upwards, so going from 900 to 400 is down.
    driver.Drag({500, 900}, {480, 400}, 3);   // mostly down
    driver.Drag({500, 900}, {100, 1300}, 3);  // up-left
    std::vector<SwipeDirection> ends;
    for (size_t i = 0; i < log.lines.size(); ++i)
        if (log.lines[i] == "SwipeEnd:-") ends.push_back(log.gestures[i].swipe);
    EXPECT_EQ(ends, (std::vector<SwipeDirection>{SwipeDirection::Down, SwipeDirection::UpLeft}));
}

TEST_F(GesturesTest, TouchToWorldPointUsesTheCurrentFingerAtTheDepthAsked) {
    // A perspective camera at the origin looking along +z, 500 px focal length,
    // centred on the screen: a point further away moves more per pixel.
    input.SetScreenToWorld([](Vector2 p, const Vector3& depthOf) {
        // Half a thousand pixels right of centre gives x = 500 / 500 * d, which is 5 at depth 5
        // and 10 at depth 10.
        const float d = depthOf.z;
        return Vector3((p.x - 540.0f) / 500.0f * d, (p.y - 960.0f) / 500.0f * d, d);
    });
    // The fixture's rectangle still uses 100 pixels per unit, so this lands on the screen centre
    // (540, 960), where the drag begins, whatever the new camera does.
    MakePickable("Box", {5.4f, 9.6f, 0});
    std::vector<Vector3> near, far;
    auto c = gestures.onDrag.Connect([&](const Gesture& g) {
        near.push_back(g.GetTouchToWorldPoint({0, 0, 5}));
        // The odd x and y show that only the depth of the point passed in matters; the result
        // still lies under the finger.
        far.push_back(g.GetTouchToWorldPoint({99, -3, 10}));
    });
    driver.Drag({540, 960}, {1040, 960}, 1);

    ASSERT_EQ(near.size(), 1u);
    EXPECT_NEAR(near[0].x, 5.0f, 1e-4);
    EXPECT_NEAR(near[0].z, 5.0f, 1e-4);
    EXPECT_NEAR(far[0].x, 10.0f, 1e-4);
    EXPECT_NEAR(far[0].y, 0.0f, 1e-4);
    EXPECT_NEAR(far[0].z, 10.0f, 1e-4);
}

TEST_F(GesturesTest, TwoFingersAreSeparateGestures) {
    MakePickable("A", {2, 2, 0});
    GestureLog log(gestures);
    queue.Press(200, 200, 0);
    queue.Press(800, 800, 1);
    runtime.Tick();
    EXPECT_EQ(Input::touchCount(), 2);
    queue.Move(400, 200, 0);
    // The second finger falls from 800 to 300 over empty space while the first drags A. Mixing up
    // their start points would give a wrong direction or a second drag.
    queue.Move(800, 300, 1);
    runtime.Tick();
    queue.Release(400, 200, 0);
    queue.Release(800, 300, 1);
    runtime.Tick();

    EXPECT_EQ(log.Count("DragEnd:A"), 1);
    EXPECT_EQ(log.Count("SwipeEnd:-"), 1);
    for (size_t i = 0; i < log.lines.size(); ++i) {
        if (log.lines[i] == "SwipeEnd:-") {
            EXPECT_EQ(log.gestures[i].swipe, SwipeDirection::Down);
        }
    }
}

TEST_F(GesturesTest, PickedObjectDestroyedMidDragReadsEmpty) {
    GameObject* box = MakePickable("Box", {2, 2, 0});
    GestureLog log(gestures);
    queue.Press(200, 200);
    runtime.Tick();
    queue.Move(300, 200);
    runtime.Tick();
    // The Tick that follows lets the destruction take effect before the finger moves again.
    GameObject::Destroy(box);
    runtime.Tick();
    queue.Move(400, 200);
    queue.Release(400, 200);
    runtime.Tick();

    EXPECT_EQ(log.lines.back(), "TouchEnd:-");
    // The gesture still ends as a drag; losing its object neither cancels it nor turns it into a
    // swipe.
    EXPECT_EQ(log.Count("DragEnd:-"), 1);
}

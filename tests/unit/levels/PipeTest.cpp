/*
 * Turns pipe segments by pointer presses and simulated time, and checks when a segment fits, when
 * the board counts as won and what then plays out. A test calls Begin to make an inactive root,
 * Segment to hang pieces under it, then Activate to wire the controller and switch the root on.
 * That order is needed because Segment parents to root and the controller works from the list it
 * is given. The outcome comes back through two callbacks, which fill the fixture's results and
 * starts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "levels/pipe/Pipe.h"
#include "levels/pipe/PipeController.h"
#include "platform/app/EngineServices.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PipeTest : LevelFixture {
    GameObject* root = nullptr;
    PipeController* level = nullptr;
    GameObject* flower = nullptr;

    // Needs Begin first, since it parents to root. Steps and target are set while the root is
    // still inactive, so they are in place before the level starts.
    Pipe* Segment(const std::string& name, int steps, int target, Vector3 position = {0, 0, 0},
                  Vector3 euler = {0, 0, 0}) {
        GameObject* o = GameObject::Create(name, &root->transform());
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalEulerAngles(euler);
        o->AddComponent<BoxCollider>()->size = {1, 1, 0.3f};
        o->AddComponent<MeshRenderer>();
        auto* pipe = o->AddComponent<Pipe>();
        pipe->availableSteps = steps;
        pipe->targetRotateTimes = target;
        return pipe;
    }

    // The level stays inactive until Activate, as a template builds it.
    void Begin() {
        root = GameObject::Create("Pipe_Test", nullptr, false);
        flower = GameObject::Create("Flower", &root->transform());
        // A scale other than 1 lets a test tell the flower's own size from a plain default once it
        // has grown back.
        flower->transform().SetLocalScale({2, 2, 2});
    }
    // The board is judged on the listed segments alone; one left out still hangs under root and
    // can be turned. All fields are filled before SetActive, and the one Tick lets startup run.
    PipeController* Activate(std::vector<Pipe*> listed) {
        level = root->AddComponent<PipeController>();
        for (Pipe* p : listed) level->pipes.emplace_back(p);
        level->flower = flower;
        level->flowerEndPos = {0, 1, 0};
        level->winAnimPosition = {0, 0.5f, -1};
        level->winAnimRotation = {0, 20, 0};
        level->winParticle = GameObject::Create("WinParticle", &root->transform());
        level->pipeWithWaterColor = {0, 0.5f, 1, 1};
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
        root->SetActive(true);
        runtime.Tick();
        return level;
    }

    // Waits a little past the turn's length, because the fit is judged when the turn ends. A press
    // on a turning or locked segment is dropped, so use this on a free one.
    void Turn(Pipe& pipe) {
        pipe.OnPointerDown();
        runtime.RunFor(Pipe::TURN_TIME + 0.05f);
    }
};

// A segment fits when turns % steps equals the target: with 4 steps and target 1, turns 1, 5 and 9
// leave remainder 1. With 1 step each count leaves 0, so that segment fits throughout.
TEST_F(PipeTest, CorrectExactlyWhenTurnsModuloStepsMatchTheTarget) {
    struct Case {
        int steps, target;
        std::vector<int> correctAfter;  // turn counts 0..9 at which it fits
    };
    for (const Case& c : {Case{4, 1, {1, 5, 9}}, Case{2, 0, {0, 2, 4, 6, 8}}, Case{4, 0, {0, 4, 8}},
                          Case{2, 1, {1, 3, 5, 7, 9}}, Case{1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
        SCOPED_TRACE("steps " + std::to_string(c.steps) + " target " + std::to_string(c.target));
        Begin();
        Pipe* pipe = Segment("S", c.steps, c.target);
        // Other wants one turn and gets none. A win would lock the tested segment and stop its
        // count from going up.
        Activate({pipe, Segment("Other", 4, 1)});  // keeps the level from being won
        for (int turns = 0; turns <= 9; ++turns) {
            const bool expected =
                std::find(c.correctAfter.begin(), c.correctAfter.end(), turns) != c.correctAfter.end();
            // Checked before the turn, so the loop covers the untouched state as well as 1 to 9
            // finished turns.
            EXPECT_EQ(pipe->IsCorrect, expected) << "after " << turns << " turns";
            Turn(*pipe);
        }
        EXPECT_TRUE(results.empty());
        GameObject::DestroyImmediate(root);
    }
}

// Starts at 30 degrees so that the quarter has to be added to the angle already there: 30 + 90 =
// 120. The second press comes 0.1 s into the turn and leaves rotateTimes at 1, so the count goes
// up at the press, not at the end.
TEST_F(PipeTest, ATapTurnsAQuarterAboutItsAxisAndTapsDuringTheTurnAreDropped) {
    Begin();
    Pipe* pipe = Segment("S", 4, 2, {0, 0, 0}, {0, 0, 30});
    Activate({pipe, Segment("Other", 4, 1)});
    pipe->OnPointerDown();
    runtime.RunFor(0.1f);
    EXPECT_TRUE(pipe->isRotating);
    pipe->OnPointerDown();
    EXPECT_EQ(pipe->rotateTimes, 1);
    runtime.RunFor(0.25f);
    EXPECT_FALSE(pipe->isRotating);
    EXPECT_NEAR(pipe->transform().localEulerAngles().z, 120, 0.01f);
    // Round the full circle: the fourth turn lands back at 30, taking the short way each time.
    for (int i = 0; i < 3; ++i) Turn(*pipe);
    const float z = pipe->transform().localEulerAngles().z;
    // Four quarters from 30 make 390, which may read back as an angle a full circle lower. The
    // remainder folds full circles away, so 390 - 30 gives 0 either way.
    EXPECT_NEAR(std::remainder(z - 30, 360.0f), 0, 0.01f);
}

TEST_F(PipeTest, TapReachesTheSegmentThroughTheInputQueue) {
    ConnectWorldPicking();
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    Begin();
    Pipe* pipe = Segment("S", 4, 3);
    Activate({pipe});
    // Aiming at the projected screen point makes the press go through picking instead of a direct
    // OnPointerDown call.
    const Vector3 screen = Camera::main()->WorldToScreenPoint(pipe->transform().position());
    driver.Tap({screen.x, screen.y});
    runtime.RunFrames(3);
    EXPECT_EQ(pipe->rotateTimes, 1);
    EXPECT_EQ(starts, 0) << "play starts when the turn ends, not at the tap";
    runtime.RunFor(0.35f);
    EXPECT_EQ(starts, 1);
}

// Both targets are 0, so the board fits untouched, yet a win is looked for only when a turn ends.
// Straight has 2 steps: one turn gives 1 % 2 = 1 and breaks it, the second gives 2 % 2 = 0 and
// wins.
TEST_F(PipeTest, BoardThatFitsFromTheStartIsWonOnlyAfterATurnThatKeepsItFitting) {
    Begin();
    Pipe* straight = Segment("Straight", 2, 0);
    Pipe* bend = Segment("Bend", 4, 0);
    Activate({straight, bend});
    ASSERT_TRUE(level->CheckWin());
    // A win on two segments reports after 0.2 * 2 + 1.5 = 1.9 s, so silence for 3 s means none was
    // started.
    runtime.RunFor(3);
    EXPECT_TRUE(results.empty());
    Turn(*straight);  // breaks it
    EXPECT_FALSE(level->CheckWin());
    EXPECT_EQ(starts, 1);
    runtime.RunFor(3);
    EXPECT_TRUE(results.empty());
    Turn(*straight);
    EXPECT_TRUE(level->isWinning());
    runtime.RunFor(5);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(PipeTest, WinningTurnRunsWaterInListOrderThenPoseFlowerAndResultAfterPointTwoNPlusOneAndAHalf) {
    Begin();
    std::vector<Pipe*> pipes;
    // Only index 2 is one turn short, so a single press there completes the board, and water that
    // started from the pressed segment would show up as a wrong order.
    for (int i = 0; i < 4; ++i) pipes.push_back(Segment("S" + std::to_string(i), 4, i == 2 ? 1 : 0));
    Pipe* spare = Segment("Spare", 4, 1);
    Activate(pipes);
    EXPECT_FALSE(level->winParticle->activeSelf()) << "hidden at creation";
    Turn(*spare);  // not listed: turns, but the level does not hear of it
    EXPECT_EQ(spare->rotateTimes, 1);
    EXPECT_EQ(starts, 0);

    pipes[2]->OnPointerDown();
    runtime.RunUntil([&] { return level->isWinning(); }, 1.0f);
    ASSERT_TRUE(level->isWinning());
    const float wonAt = Time::time();
    // A locked segment carries the same flag as a turning one, which is why presses on it are
    // dropped.
    for (Pipe* p : pipes) EXPECT_TRUE(p->isRotating) << "locked";
    EXPECT_FALSE(spare->isRotating);

    auto painted = [&](int i) {
        const auto& m = pipes[static_cast<size_t>(i)]->GetComponent<MeshRenderer>()->activeMaterial();
        return std::abs(m.color.b - 1) < 1e-3f && std::abs(m.color.r) < 1e-3f;
    };
    // Each segment fills 0.2 s after the one before it.
    for (int i = 0; i < 4; ++i) {
        runtime.RunUntil([&] { return painted(i); }, 1.0f);
        // The fill times come to 0.2, 0.4, 0.6 and 0.8 s after the win, and the next segment must
        // still be dry at each.
        EXPECT_NEAR(Time::time() - wonAt, 0.2f * static_cast<float>(i + 1), 0.05f) << "segment " << i;
        if (i + 1 < 4) {
            EXPECT_FALSE(painted(i + 1));
        }
    }
    pipes[0]->OnPointerDown();
    EXPECT_EQ(pipes[0]->rotateTimes, 0) << "no turn after the win";
    runtime.RunUntil([&] { return level->winParticle->activeSelf(); }, 1.0f);
    EXPECT_NEAR(Time::time() - wonAt, 0.8f, 0.05f);
    runtime.RunUntil([&] { return !results.empty(); }, 5.0f);
    // The last segment fills at 0.8 s and the result follows 1.5 s later, at 2.3 s.
    EXPECT_NEAR(Time::time() - wonAt, 0.2f * 4 + 1.5f, 0.05f);
    EXPECT_EQ(results, std::vector<bool>{true});
    const Vector3 pose = root->transform().localPosition();
    EXPECT_NEAR(pose.y, 0.5f, 1e-3f);
    EXPECT_NEAR(pose.z, -1, 1e-3f);
    EXPECT_NEAR(root->transform().localEulerAngles().y, 20, 0.01f);
    EXPECT_NEAR(flower->transform().localScale().x, 2, 1e-3f) << "grown back to its own size";
    EXPECT_NEAR(flower->transform().localPosition().y, 1, 1e-3f);
    runtime.RunFor(2);
    EXPECT_EQ(results.size(), 1u);
}

// B's turn ends first and wins while A, pressed 0.1 s later, is still turning. A's own turn then
// ends under the lock and must leave isRotating set, or the next press would turn A on a board
// already won.
TEST_F(PipeTest, LockDuringAnotherSegmentsTurnHolds) {
    Begin();
    Pipe* a = Segment("A", 4, 0);
    Pipe* b = Segment("B", 4, 1);
    Activate({a, b});
    b->OnPointerDown();
    runtime.RunFor(0.1f);
    a->OnPointerDown();  // still fitting until its own turn ends
    runtime.RunFor(0.25f);
    ASSERT_TRUE(level->isWinning());
    runtime.RunFor(0.2f);
    EXPECT_TRUE(a->isRotating) << "the turn that ended after the win unlocked it";
    a->OnPointerDown();
    EXPECT_EQ(a->rotateTimes, 1);
}

// No turn count has a remainder by 0, so 0 steps become 4. A target of 3 can't be reached with 2
// steps and becomes 1, the same as 3 % 2, so one turn solves it.
TEST_F(PipeTest, OutOfRangeFieldsAreReportedAndBroughtIntoRange) {
    LogCapture log;
    Begin();
    Pipe* zeroSteps = Segment("ZeroSteps", 0, 1);
    Pipe* beyond = Segment("Beyond", 2, 3);
    Activate({zeroSteps, beyond});
    EXPECT_EQ(log.Count("Pipe_Test/ZeroSteps, field 'availableSteps'"), 1);
    EXPECT_EQ(zeroSteps->availableSteps, 4);
    EXPECT_EQ(log.Count("Pipe_Test/Beyond, field 'targetRotateTimes'"), 1);
    EXPECT_EQ(beyond->targetRotateTimes, 1);
    Turn(*beyond);
    EXPECT_TRUE(beyond->IsCorrect) << "still solvable";
}

TEST_F(PipeTest, LevelWithoutSegmentsSaysSo) {
    LogCapture log;
    Begin();
    Activate({});
    runtime.Tick();
    // Still one line after a further Tick, so the report isn't repeated each frame.
    EXPECT_EQ(log.Count("field 'pipes'"), 1);
}

}  // namespace

/*
 * Runs tweens on a real Runtime, a fixed number of frames at a time, and compares positions,
 * handles and callback counts with values worked out from the frame count. A test starts tweens
 * through Tween, lets Frames advance the runtime, then reads the transform or the locals that the
 * callbacks changed. Callbacks capture those locals by reference, so frames are run only while the
 * locals live. Some tests build a second Runtime inside the fixture's one; objects and tweens made
 * while it exists belong to it. Checks partway through a tween set Ease::Linear, so that value
 * follows time directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

using namespace engine;

namespace {

// 60 frames of 1/60 s are one second; a tween made before a frame starts in it.
struct TweenTest : ::testing::Test {
    // Declaration order matters: members are initialised from top to bottom, so the runtime exists
    // before the object is created, and the object before its transform is bound to t.
    Runtime runtime;
    GameObject* object = GameObject::Create("Mover");
    Transform& t = object->transform();

    void Frames(int n) { runtime.RunFrames(n); }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace

TEST_F(TweenTest, MoveRunsOneSecondOnSixtyFramesThenCompletesOnceAndReadsDead) {
    int completed = 0;
    TweenHandle h = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    EXPECT_TRUE(h.IsActive());
    Frames(30);
    ExpectNear(t.position(), {5, 0, 0});
    // Stops at frame 59, one short of the full second, so the next single frame must be the one
    // that completes. The tighter tolerance after it checks that the tween lands on its end value.
    Frames(29);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(h.IsActive());
    Frames(1);
    ExpectNear(t.position(), {10, 0, 0}, 1e-5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsOnTheNext) {
    struct Starter : Component {
        TweenHandle handle;
        void Update() override {
            // The guard starts one tween only. The test runs 31 frames in all, so the one-second
            // tween is still active when it ends.
            if (!handle) handle = Tween::Move(transform(), {6, 0, 0}, 1.0f).SetEase(Ease::Linear);
        }
    };
    auto* starter = object->AddComponent<Starter>();
    Frames(1);  // made in Update, not advanced by this frame
    ExpectNear(t.position(), {0, 0, 0});
    // 30 of 60 frames give 6 * 0.5 = 3. Had the frame that made the tween also advanced it, x
    // would be 3.1 here.
    Frames(30);
    ExpectNear(t.position(), {3, 0, 0});
    EXPECT_TRUE(starter->handle.IsActive());
}

TEST_F(TweenTest, DelayWaitsThenTakesTheStartValueWhenItEnds) {
    Tween::LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(15);
    t.SetLocalPosition({4, 0, 0});  // moved by something else during the delay
    // Frame 30 ends the delay, and the start is read as 4. Halfway through the move x is then 4 +
    // (10 - 4) / 2 = 7; a start value taken at creation would give 5.
    Frames(15);
    ExpectNear(t.localPosition(), {4, 0, 0});
    Frames(30);
    ExpectNear(t.localPosition(), {7, 0, 0});
    Frames(30);
    ExpectNear(t.localPosition(), {10, 0, 0});
}

TEST_F(TweenTest, LoopsYoyoAndIncremental) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<std::pair<int, float>> frameToX;  // after that many frames
    };
    // Each loop is 60 frames long. Frame 75 is a quarter into the second loop: Restart gives 2.5,
    // Yoyo runs backwards to 7.5. Yoyo thus ends at 0 after two loops and at 10 after three.
    // Incremental starts each loop where the last one ended, so frame 150 is 20 + 5 = 25, and
    // frame 240 shows that it stays at 30 once complete.
    const Case cases[] = {
        {LoopType::Restart, 2, {{30, 5}, {75, 2.5f}, {120, 10}}},
        {LoopType::Yoyo, 2, {{30, 5}, {75, 7.5f}, {120, 0}}},
        {LoopType::Yoyo, 3, {{90, 5}, {180, 10}}},
        {LoopType::Incremental, 3, {{30, 5}, {90, 15}, {150, 25}, {180, 30}, {240, 30}}},
    };
    for (const Case& c : cases) {
        // A runtime and an object for each case, so every row starts from x = 0 at frame 0.
        Runtime local;
        GameObject* o = GameObject::Create("Looper");
        int steps = 0;
        bool done = false;
        Tween::MoveX(o->transform(), 10, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { done = true; });
        int frame = 0;
        for (const auto& [at, x] : c.frameToX) {
            // The table holds frames counted from the start, so only the difference is run: from
            // 30 to 75 that is 45 frames.
            local.RunFrames(at - frame);
            frame = at;
            EXPECT_NEAR(o->transform().position().x, x, 1e-3f)
                << "loop type " << static_cast<int>(c.type) << " x" << c.loops << " at frame " << at;
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(steps, c.loops);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepGoingAndCountSteps) {
    int steps = 0;
    bool done = false;
    TweenHandle h = Tween::MoveX(t, 1, 0.5f).SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        done = true;
    });
    Frames(600);
    // Half a second is 30 frames, so 600 frames finish 20 loops. Each finished loop is a step, but
    // an endless tween does not complete by itself.
    EXPECT_EQ(steps, 20);
    EXPECT_FALSE(done);
    EXPECT_TRUE(h.IsActive());
    h.Kill(true);  // ends at the end of the current loop
    EXPECT_TRUE(done);
    EXPECT_NEAR(t.position().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, KillWithoutCompleteRunsNothingAndWithCompleteJumpsToTheEnd) {
    int completes = 0, updates = 0;
    TweenHandle a = Tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frames(30);
    Tween::Kill(a);
    EXPECT_FALSE(a.IsActive());
    Frames(60);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-3f);
    EXPECT_EQ(completes, 0);

    TweenHandle b = Tween::MoveY(t, 4, 1.0f).SetDelay(2.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completes;
    });
    Frames(10);  // still in its delay: completing takes the start value first
    // Completing from within the delay reads y = 0 as the start, jumps to 4, and runs OnUpdate
    // once and OnComplete once. That single update is the one counted at the end. x keeps the 5
    // where the first tween was killed.
    Tween::Kill(b, true);
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(completes, 1);
    ExpectNear(t.position(), {5, 4, 0});
    Tween::Kill(b, true);  // a dead handle does nothing
    EXPECT_EQ(completes, 1);
    Frames(200);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    int calls = 0;
    TweenHandle h = Tween::Move(t, {1, 1, 1}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Frames(10);
    const int before = calls;
    GameObject::Destroy(object);
    // The object still exists while this frame runs, so the tween updates once more, hence before
    // + 1. After that neither OnUpdate nor OnComplete is called.
    Frames(1);  // the destroy happens at the end of this frame
    Frames(100);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(calls, before + 1);

    // Same for a value tween tied to a component.
    GameObject* holder = GameObject::Create("Holder");
    auto* c = holder->AddComponent<Component>();
    float v = 0;
    bool completed = false;
    TweenHandle value = Tween::Value<float>(Ref<Object>(c), [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                            .OnComplete([&] { completed = true; });
    // Unlike Destroy above, this takes effect at once. The tween has not run a frame yet, so v is
    // still 0 and stays there.
    GameObject::DestroyImmediate(holder);
    Frames(60);
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsRunWhileTimeScaleIsZero) {
    Time::SetTimeScale(0);
    float scaled = 0, unscaled = 0;
    Tween::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 0.5f);
    // SetUpdate(true), like the last argument of DelayedCall below, makes the tween follow real
    // time. The tween and the call without it stand still at time scale 0.
    Tween::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 0.5f).SetUpdate(true);
    bool realCall = false, gameCall = false;
    Tween::DelayedCall(1.0f, [&] { realCall = true; }, true);
    Tween::DelayedCall(1.0f, [&] { gameCall = true; });
    Frames(59);
    EXPECT_FALSE(realCall);
    Frames(1);
    EXPECT_TRUE(realCall);
    EXPECT_FALSE(gameCall);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);

    Time::SetTimeScale(2);  // game time now runs twice as fast
    // 30 frames at double speed are one second of game time: just enough for the delayed call, and
    // more than the half second the scaled tween needs.
    Frames(30);
    EXPECT_TRUE(gameCall);
    EXPECT_FLOAT_EQ(scaled, 1.0f);
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, RelativeValuesAddToTheStart) {
    t.SetPosition({2, 1, 0});
    Tween::Move(t, {1, 0, 3}, 0.5f).SetRelative();
    // Not marked relative, so 2 is the final scale itself, while the move above ends at {2, 1, 0}
    // + {1, 0, 3} = {3, 1, 3}.
    Tween::Scale(t, 2.0f, 0.5f);
    Frames(30);
    ExpectNear(t.position(), {3, 1, 3});
    ExpectNear(t.localScale(), {2, 2, 2});
}

TEST_F(TweenTest, RotateTakesTheShortestWayUnlessAskedToGoBeyond360) {
    t.SetRotation(math::Euler(0, 350, 0));
    Tween::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    // The short way from 350 to 10 degrees is 20 degrees, with 0 at its middle, so forward is +z.
    // The long way would be at 180 degrees here, facing -z.
    Frames(30);
    ExpectNear(t.forward(), {0, 0, 1});  // through 0, not round the back
    Frames(30);
    EXPECT_NEAR(t.eulerAngles().y, 10.0f, 1e-2f);

    GameObject* spinner = GameObject::Create("Spinner");
    Transform& s = spinner->transform();
    int halfTurns = 0;
    float lastZ = 1;
    Tween::LocalRotate(s, {0, 720, 0}, 2.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetRelative()
        .OnUpdate([&] {
            const float z = s.forward().z;
            // Counts sign changes of z. Two full turns cross the x axis at 90, 270, 450 and 630
            // degrees, which gives the 4 expected below. The end rotation alone could not tell two
            // turns from none.
            if ((z < 0) != (lastZ < 0)) ++halfTurns;  // forward crossed the x axis
            lastZ = z;
        });
    Frames(30);
    ExpectNear(s.forward(), {0, 0, -1});  // a quarter of two turns is half a turn
    Frames(90);
    EXPECT_EQ(halfTurns, 4);
    ExpectNear(s.forward(), {0, 0, 1});

    Tween::Rotate(s, {0, 90, 0}, 0.5f);
    Frames(30);
    ExpectNear(s.forward(), {1, 0, 0});
}

TEST_F(TweenTest, SequencePlaysItsItemsInOrderAndTakesStartValuesWhenReached) {
    std::vector<std::string> events;
    auto seq = Tween::Sequence();
    // Timeline in frames: the move runs from 0 to 60, with the joined scale beside it from 0 to
    // 30. The interval lasts until 90, where the callback fires, and the relative move runs from
    // 90 to 120. That last move reads its start only at 90, so it goes from 4 to 6 and is at 5 on
    // frame 105.
    seq.Append(Tween::MoveX(t, 4, 1.0f).SetEase(Ease::Linear))
        .Join(Tween::Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("scaled"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("callback"); })
        .Append(Tween::MoveX(t, 2, 0.5f).SetEase(Ease::Linear).SetRelative());
    seq.OnComplete([&] { events.push_back("done"); });

    Frames(30);
    EXPECT_NEAR(t.position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(t.localScale().x, 2.0f, 1e-3f);
    EXPECT_EQ(events, (std::vector<std::string>{"scaled"}));
    // Up to frame 89, the last one before the callback is due. The interval holds x at 4.
    Frames(59);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_NEAR(t.position().x, 4.0f, 1e-3f);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"scaled", "callback"}));
    Frames(15);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-3f);  // relative to where the first move ended
    Frames(15);
    EXPECT_EQ(events, (std::vector<std::string>{"scaled", "callback", "done"}));
    EXPECT_NEAR(t.position().x, 6.0f, 1e-3f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceLoopsAndKillCompletesEveryItem) {
    int callbacks = 0;
    auto seq = Tween::Sequence()
                   .Append(Tween::MoveX(t, 10, 0.5f).SetEase(Ease::Linear))
                   .AppendCallback([&] { ++callbacks; });
    seq.SetLoops(2, LoopType::Restart);
    // One loop is 30 frames, so frame 45 is 15 frames into the second and x is halfway, at 5. Only
    // the first loop has reached its callback.
    Frames(45);  // a quarter into the second loop: back at the start value first
    EXPECT_NEAR(t.position().x, 5.0f, 1e-3f);
    EXPECT_EQ(callbacks, 1);

    GameObject* other = GameObject::Create("Other");
    bool done = false;
    auto popup = Tween::Sequence()
                     .Append(Tween::Scale(other->transform(), 3.0f, 1.0f))
                     .AppendCallback([&] { ++callbacks; })
                     .Append(Tween::MoveY(other->transform(), 5, 1.0f));
    popup.OnComplete([&] { done = true; });
    Frames(1);
    // Killed after one frame, with the first item barely begun. Completing has to finish the
    // scale, run the callback and carry out the move that was never reached. The other sequence is
    // at frame 46 and fires again only at 60, so the second callback counted is this one's.
    Tween::Kill(popup, true);
    EXPECT_TRUE(done);
    EXPECT_EQ(callbacks, 2);
    ExpectNear(other->transform().localScale(), {3, 3, 3});
    EXPECT_NEAR(other->transform().position().y, 5.0f, 1e-5f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    int chained = 0;
    TweenHandle self;
    // self is declared before the assignment so that the lambda can capture it by reference. The
    // callback first runs in a later frame, when self already holds the handle. The tween thus
    // ends itself from inside its own update, soon after x passes 1.
    self = Tween::MoveX(t, 10, 1.0f).OnUpdate([&] {
        if (t.position().x > 1) self.Kill();
    });
    Tween::MoveY(t, 1, 0.2f).OnComplete([&] {
        // Starts a tween while the manager is completing another. Both last 12 frames, so 60 leave
        // ample room for the chained one to finish.
        Tween::MoveZ(t, 1, 0.2f).OnComplete([&] { ++chained; });
    });
    Frames(60);
    EXPECT_FALSE(self.IsActive());
    EXPECT_LT(t.position().x, 2.0f);
    EXPECT_EQ(chained, 1);
    EXPECT_NEAR(t.position().z, 1.0f, 1e-5f);
}

TEST_F(TweenTest, PoolGrowsWithALogLineAndOldHandlesStayDead) {
    LogCapture log;
    Tween::SetTweensCapacity(2, 1);  // never shrinks below the start-up size
    auto& manager = TweenManager::Instance();
    EXPECT_EQ(manager.tweenCapacity(), TweenManager::kDefaultTweens);

    std::vector<TweenHandle> first;
    // One more than the pool holds, so the last Move has to make it grow. Each tween lasts 6
    // frames, and the 10 frames run below finish them all.
    for (int i = 0; i < TweenManager::kDefaultTweens + 1; ++i) first.push_back(Tween::MoveX(t, 1, 0.1f));
    EXPECT_TRUE(log.Contains("Tween capacity reached: raised to 1000 tweens and 50 sequences"));
    EXPECT_TRUE(first.back().IsActive());
    Frames(10);
    for (const auto& h : first) EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);

    // New tweens reuse the slots; the old handles must not see them.
    TweenHandle fresh = Tween::MoveX(t, 2, 1.0f);
    EXPECT_TRUE(fresh.IsActive());
    // A handle has to tell its own tween from a later one in the same slot; otherwise an old
    // handle could report, or kill, a tween it never started.
    for (const auto& h : first) EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tween::KillTweensOf(t), 1);
    EXPECT_FALSE(fresh.IsActive());
    // The single new tween fits in the freed slots, so the pool does not grow a second time.
    EXPECT_EQ(log.Count("Tween capacity reached"), 1);
}

TEST_F(TweenTest, ManagerInstallsItselfOnTheRuntime) {
    float v = 0;
    {
        Runtime other;
        // Made while the inner runtime exists, so it runs on that runtime's frames: 0.1 s is 6 of
        // them. The fixture's runtime has seen no tween yet, which is why Find gives null after
        // the block.
        Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f);
        other.RunFrames(6);
        EXPECT_FLOAT_EQ(v, 1.0f);
    }
    // The outer runtime has its own manager, made on first use.
    EXPECT_EQ(TweenManager::Find(), nullptr);
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 0.1f);
    EXPECT_NE(TweenManager::Find(), nullptr);
    Frames(6);
    EXPECT_FLOAT_EQ(v, 3.0f);
}

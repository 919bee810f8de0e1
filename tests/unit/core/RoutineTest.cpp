/*
 * Runs routines and delayed calls on a component, stepping the runtime by hand and checking the
 * exact frame in which each step happens. Small coroutines mark the host's list or a log whenever
 * they resume, and the tests compare those marks with the number of frames run. Starting a routine
 * runs it to its first wait inside the call; later steps come from the runtime's frames. The time
 * scale is shared static state, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

// Frames are 1/60 s; `frame` records the frame count at each step.
struct Host : Component {
    // Frame numbers, not times, so expectations can be exact integers.
    std::vector<uint64_t> steps;
    void Mark() { steps.push_back(Time::frameCount()); }
};

struct RoutineTest : ::testing::Test {
    // Members are built in declaration order, so the runtime exists before the object is created.
    // Each test gets a new fixture, and its frame count starts at 0.
    Runtime runtime;
    GameObject* object = GameObject::Create("Host");
    Host* host = object->AddComponent<Host>();
    void TearDown() override { Time::SetTimeScale(1); }
};

Routine WaitSeconds(Host& h, float s) {
    h.Mark();
    co_await Wait::Seconds(s);
    h.Mark();
}
Routine WaitRealtime(Host& h, float s) {
    co_await Wait::Realtime(s);
    h.Mark();
}
Routine WaitNextFrame(Host& h) {
    co_await Wait::NextFrame();
    h.Mark();
    co_await Wait::NextFrame();
    h.Mark();
}
// The flag is held by reference across the wait, so the caller's variable must outlive the
// routine. A copy would never see the test's later change.
Routine WaitUntil(Host& h, const bool& flag) {
    co_await Wait::Until([&flag] { return flag; });
    h.Mark();
}
// Has no end of its own, so whenever it stops running, something outside stopped it.
Routine Forever(Host& h) {
    for (;;) {
        co_await Wait::NextFrame();
        h.Mark();
    }
}

// Runs after LateUpdate: sees what LateUpdate wrote this frame.
struct LateWriter : Component {
    int lateFrames = 0;
    void LateUpdate() override { ++lateFrames; }
};
// The writer and the list are references too and must outlive the wait.
Routine WaitEndOfFrame(Host& h, LateWriter& w, std::vector<int>& seen) {
    co_await Wait::EndOfFrame();
    seen.push_back(w.lateFrames);
    h.Mark();
}

}  // namespace

TEST_F(RoutineTest, WaitsCountedInFrames) {
    host->StartRoutine(WaitSeconds(*host, 1.0f));
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{0}));  // runs to its first wait at once
    // One second is 60 frames: after 59 the wait is still pending, and the next frame ends it.
    runtime.RunFrames(59);
    EXPECT_EQ(host->steps.size(), 1u);
    runtime.RunFrames(1);
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{0, 60}));

    host->steps.clear();
    host->StartRoutine(WaitNextFrame(*host));
    runtime.RunFrames(3);
    // Started after frame 60, it resumes in 61 and 62; the third frame adds nothing because the
    // routine has ended.
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{61, 62}));

    host->steps.clear();
    bool flag = false;
    host->StartRoutine(WaitUntil(*host, flag));
    runtime.RunFrames(5);
    EXPECT_TRUE(host->steps.empty());
    flag = true;
    runtime.Tick();
    // The count stood at 63 when this wait began. Five frames with the flag down bring it to 68,
    // and the condition is found true in 69.
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{69}));

    host->steps.clear();
    auto* writer = object->AddComponent<LateWriter>();
    std::vector<int> seen;
    runtime.Tick();  // writer starts
    host->StartRoutine(WaitEndOfFrame(*host, *writer, seen));
    runtime.Tick();
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{71}));
    // The writer counted frame 70 before the routine started and frame 71 during it. A resume
    // ahead of LateUpdate would have seen 1.
    EXPECT_EQ(seen, std::vector<int>{2});  // after this frame's LateUpdate
}

TEST_F(RoutineTest, SecondsFollowGameTimeAndRealtimeIgnoresTimeScale) {
    // At scale 0 game time stands still, so only the real-time wait can finish.
    Time::SetTimeScale(0);
    host->StartRoutine(WaitSeconds(*host, 0.5f));
    host->StartRoutine(WaitRealtime(*host, 0.5f));
    runtime.RunFrames(30);
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{0, 30}));  // only the real-time wait ended
    runtime.RunFrames(120);
    EXPECT_EQ(host->steps.size(), 2u);
    Time::SetTimeScale(2);
    // At scale 2 each frame adds 1/30 s of game time. Fourteen frames give about 0.467 s, still
    // short of 0.5; the fifteenth reaches it at frame 30 + 120 + 15 = 165.
    runtime.RunFrames(14);
    EXPECT_EQ(host->steps.size(), 2u);
    runtime.RunFrames(1);
    EXPECT_EQ(host->steps, (std::vector<uint64_t>{0, 30, 165}));
}

namespace {
Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await Wait::Seconds(0.5f);
    log.push_back("inner end");
}
Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    // Awaiting another routine starts it at once and parks this one until it ends.
    co_await Inner(log);
    log.push_back("outer after inner");
    co_await Wait::NextFrame();
    log.push_back("outer end");
}
}  // namespace

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    RoutineHandle h = host->StartRoutine(Outer(log));
    // Both first lines are logged inside StartRoutine, before any frame has run.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    runtime.RunFrames(30);
    // The inner wait ends in frame 30 and the outer routine goes on in that same frame, up to its
    // own next wait.
    EXPECT_EQ(log.back(), "outer after inner");
    EXPECT_TRUE(h.running());
    runtime.Tick();
    EXPECT_EQ(log.back(), "outer end");
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StopByHandleByNameAndWithTheObject) {
    RoutineHandle byHandle = host->StartRoutine(Forever(*host));
    runtime.RunFrames(2);
    host->StopRoutine(byHandle);
    EXPECT_FALSE(byHandle.running());
    runtime.RunFrames(2);
    EXPECT_EQ(host->steps.size(), 2u);

    host->steps.clear();
    RoutineHandle named = host->StartRoutine("Blink", Forever(*host));
    runtime.Tick();
    // A name that matches nothing leaves the other routines running.
    host->StopRoutine("Other");
    EXPECT_TRUE(named.running());
    host->StopRoutine("Blink");
    EXPECT_FALSE(named.running());

    RoutineHandle untilOff = host->StartRoutine(Forever(*host));
    object->SetActive(false);
    EXPECT_FALSE(untilOff.running());
    object->SetActive(true);
    runtime.RunFrames(3);
    EXPECT_FALSE(untilOff.running());  // deactivation stops it for good

    host->steps.clear();
    RoutineHandle untilGone = host->StartRoutine(Forever(*host));
    // Neither object nor host is used after this; the checks go through the handle and the
    // runtime.
    GameObject::Destroy(object);
    runtime.Tick();  // still runs this frame; the destroy comes at its end
    runtime.RunFrames(3);
    EXPECT_FALSE(untilGone.running());
    // Counts the whole scheduler, so a leftover from the earlier stops in this test would show up
    // as well.
    EXPECT_EQ(runtime.routines().ActiveCount(), 0u);
}

// The scheduler reuses a finished routine's storage: an old handle must
// neither see the new routine as its own nor stop it.
TEST_F(RoutineTest, AnOldHandleLeavesTheRoutineThatReusedItsPlaceAlone) {
    RoutineHandle old = host->StartRoutine(Forever(*host));
    host->StopRoutine(old);
    runtime.Tick();
    RoutineHandle fresh = host->StartRoutine(Forever(*host));
    EXPECT_FALSE(old.running());
    EXPECT_TRUE(fresh.running());
    // The old handle must carry more than the place it pointed to, or this call would stop the
    // fresh routine.
    host->StopRoutine(old);
    runtime.Tick();
    EXPECT_TRUE(fresh.running());
    host->StopRoutine(fresh);
    EXPECT_FALSE(fresh.running());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    object->SetActive(false);
    // The refusal shows as a handle that is not running, so callers can test the result without a
    // special case.
    EXPECT_FALSE(host->StartRoutine(Forever(*host)).running());
}

TEST_F(RoutineTest, InvokeAndCancelInvoke) {
    int fired = 0;
    host->Invoke("Ping", 0.5f, [&] { ++fired; });
    // Adds 10 rather than 1, so a cancelled call that fired anyway could not be mistaken for Ping.
    host->Invoke("Pong", 0.5f, [&] { fired += 10; });
    EXPECT_TRUE(host->IsInvoking("Ping"));
    host->CancelInvoke("Pong");
    EXPECT_FALSE(host->IsInvoking("Pong"));
    runtime.RunFrames(29);
    EXPECT_EQ(fired, 0);
    runtime.Tick();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(host->IsInvoking("Ping"));

    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++fired; });
    runtime.RunFrames(30);
    // 0.1 s is 6 frames, so the calls land on frames 6, 12, 18, 24 and 30 of this run: five on top
    // of the earlier one.
    EXPECT_EQ(fired, 1 + 5);
    // Without a name it cancels every pending call of the component, repeating ones included.
    host->CancelInvoke();
    runtime.RunFrames(30);
    EXPECT_EQ(fired, 6);

    // A pending call dies with its component.
    host->Invoke("Late", 0.1f, [&] { fired = -1; });
    GameObject::Destroy(object);
    runtime.RunFrames(30);
    EXPECT_EQ(fired, 6);
}

/*
 * Checks a queue that runs coroutines one after another on a host component. Each job writes its
 * start and end frame to a journal, so order and overlap can be read from it. An arrival at an
 * idle queue starts at once, later ones wait, and a job that throws is logged and passed over.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "services/crosspromo/RoutineQueue.h"

using namespace engine;

namespace {

struct Host : Component {};

struct RoutineQueueTest : ::testing::Test {
    // The name is taken by value because the coroutine outlives the call that created it.
    Routine Job(std::string name, float seconds) {
        journal.push_back(name + " start@" + std::to_string(Time::frameCount()));
        co_await Wait::Seconds(seconds);
        journal.push_back(name + " end@" + std::to_string(Time::frameCount()));
    }
    Routine Broken() {
        co_await Wait::NextFrame();
        throw std::runtime_error("download exploded");
    }

    Runtime runtime;
    Host* host = GameObject::Create("RestClientCrossPromotion")->AddComponent<Host>();
    std::vector<std::string> journal;
};

TEST_F(RoutineQueueTest, RunsRoutinesOneAtATimeInArrivalOrderAndStopsWhenEmpty) {
    RoutineQueue queue(*host);
    queue.EnqueueAction(Job("a", 0.1f));
    queue.EnqueueAction(Job("b", 0.1f));
    EXPECT_TRUE(queue.IsRunning());
    // Only b is counted: a left the waiting list when it started.
    EXPECT_EQ(queue.Pending(), 1u);
    runtime.RunFrames(3);
    queue.EnqueueAction(Job("c", 0.0f));  // arrives while a runs: waits for b
    runtime.RunFrames(30);
    // 0.1 s lasts 6 frames here. Each job starts in the frame its predecessor ends, and a zero
    // wait still costs one frame.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a start@0", "a end@6", "b start@6", "b end@12", "c start@12", "c end@13"}));
    EXPECT_FALSE(queue.IsRunning());

    // An idle queue starts again for the next arrival.
    journal.clear();
    queue.EnqueueAction(Job("d", 0.0f));
    EXPECT_EQ(journal.size(), 1u);
    runtime.RunFrames(2);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_FALSE(queue.IsRunning());
}

TEST_F(RoutineQueueTest, AFailingRoutineDoesNotStallTheQueueAndStopKeepsTheRest) {
    LogCapture log;
    RoutineQueue queue(*host);
    queue.EnqueueAction(Broken());
    queue.EnqueueAction(Job("after", 0.0f));
    runtime.RunFrames(3);
    EXPECT_TRUE(log.Contains("download exploded"));
    ASSERT_EQ(journal.size(), 2u);

    journal.clear();
    queue.EnqueueAction(Job("long", 1.0f));
    queue.EnqueueAction(Job("next", 0.0f));
    queue.StopLoop();
    // 90 frames outlast the 1 s job, so a missing end entry means it was abandoned, not that it is
    // still running.
    runtime.RunFrames(90);
    EXPECT_EQ(journal, std::vector<std::string>{"long start@" + std::to_string(Time::frameCount() - 90)});
    EXPECT_EQ(queue.Pending(), 1u);
    queue.StartLoop();
    runtime.RunFrames(2);
    // One entry from "long" and two from "next": restarting takes the waiting job and does not
    // resume the abandoned one.
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(RoutineQueueTest, AQueueDestroyedMidRoutineTakesItsLoopWithIt) {
    {
        RoutineQueue queue(*host);
        queue.EnqueueAction(Job("a", 1.0f));
        queue.EnqueueAction(Job("b", 0.0f));
    }
    // The host is still alive, so only the queue's own destruction can have stopped the loop.
    runtime.RunFrames(90);
    EXPECT_EQ(journal.size(), 1u);
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/app/StartupHold.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

struct StartupHoldTest : ::testing::Test {
    ~StartupHoldTest() override { StartupHold::End(); }
};

// A limit no test run reaches: a wait that should return at once and does
// not hangs the test instead of passing.
constexpr auto kForever = std::chrono::hours(1);

TEST_F(StartupHoldTest, AWorkerWaitsUntilTheHoldEnds) {
    StartupHold::Begin();
    std::atomic<bool> through{false};
    std::thread worker([&] {
        StartupHold::WaitWhileHeld(kForever);
        through = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(through) << "the worker went on while the hold was on";
    StartupHold::End();
    worker.join();
    EXPECT_TRUE(through);
    EXPECT_FALSE(StartupHold::held());
}

TEST_F(StartupHoldTest, NobodyWaitsWithoutAHoldOrOnTheHoldingThread) {
    // Never held, and End() with nothing held changes nothing.
    StartupHold::End();
    std::thread([] { StartupHold::WaitWhileHeld(kForever); }).join();
    // The thread that holds loads what it needs at once.
    StartupHold::Begin();
    EXPECT_TRUE(StartupHold::held());
    StartupHold::WaitWhileHeld(kForever);
    // Ended twice (the loop after the first frame, then start-up's exit).
    StartupHold::End();
    StartupHold::End();
    std::thread([] { StartupHold::WaitWhileHeld(kForever); }).join();
}

TEST_F(StartupHoldTest, AHoldThatIsNeverEndedLetsWorkersGoAfterTheLimit) {
    StartupHold::Begin();
    std::thread([] { StartupHold::WaitWhileHeld(10ms); }).join();
    EXPECT_TRUE(StartupHold::held());
}

TEST_F(StartupHoldTest, EndOnExitEndsTheHold) {
    {
        StartupHold::EndOnExit end;
        StartupHold::Begin();
    }
    EXPECT_FALSE(StartupHold::held());
}

}  // namespace

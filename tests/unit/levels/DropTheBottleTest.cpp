/*
 * Checks the level in which bottles slide to and fro and a tap drops the current one. LevelFixture
 * builds the scene, sends the taps and records finished levels in results and drops in starts. A
 * drop starts a delay of about a second, after which the next bottle is handed out or, after the
 * last one, a win is reported. A floor hit takes one of three lives at once, and losing the third
 * reports a loss without waiting for that delay. Most timings below are chosen to fall just before
 * or just after the delay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelFixture.h"

using namespace engine;
using namespace levels_test;

namespace {

using DropTheBottleTest = LevelFixture;

// Before the first frame no bottle is active; the tick hands out bottle 0 and copies the level's
// margin and speed into it.
TEST_F(DropTheBottleTest, FirstFrameHandsOutTheFirstBottleOnly) {
    DropTheBottleController* level = Level(3, 3.0f);
    ASSERT_EQ(level->bottleCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(BottleAt(*level, i).gameObject().activeSelf()) << i;

    runtime.Tick();
    EXPECT_TRUE(BottleAt(*level, 0).gameObject().activeInHierarchy());
    EXPECT_FALSE(BottleAt(*level, 1).gameObject().activeSelf());
    EXPECT_EQ(level->lives, 3);
    EXPECT_EQ(BottleAt(*level, 0).margin, level->margin);
    EXPECT_EQ(BottleAt(*level, 0).moveSpeed, level->moveSpeed);
}

TEST_F(DropTheBottleTest, InactiveBottlesInTheTemplateAreNotHandedOut) {
    GameObject* root = GameObject::Create("Level", nullptr, false);
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, &root->transform(), "Floor");
    Bottle("Used", &root->transform(), 0);
    // This parent stays inactive when the root is switched on, so the bottle below it is not
    // active in the scene and must be left out of the list.
    GameObject* spare = GameObject::Create("Spare", &root->transform(), false);
    Bottle("Unused", &spare->transform(), 0);
    auto* level = root->AddComponent<DropTheBottleController>();
    root->SetActive(true);
    ASSERT_EQ(level->bottleCount(), 1);
    EXPECT_EQ(level->bottles[0]->gameObject().name(), "Used");
}

TEST_F(DropTheBottleTest, BottleSlidesInsideItsLaneAndTurnsBackAtTheMargin) {
    struct Case {
        float margin, speed;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{1.5f, 3.0f}, Case{2.5f, 6.0f}}) {
        SCOPED_TRACE("margin " + std::to_string(c.margin) + " speed " + std::to_string(c.speed));
        DropTheBottleController* level = Level(1, 0, c.margin, c.speed);
        runtime.Tick();
        BottleController& bottle = BottleAt(*level, 0);
        float maxAbsX = 0;
        int turns = 0;
        int lastDirection = bottle.MoveDirection;
        // Four seconds of frames at 60 a second. The slowest case travels 4 units in that time,
        // twice the width of its lane, which leaves room for two turns.
        for (int frame = 0; frame < 60 * 4; ++frame) {
            runtime.Tick();
            maxAbsX = std::max(maxAbsX, std::abs(bottle.transform().position().x));
            turns += bottle.MoveDirection != lastDirection;
            lastDirection = bottle.MoveDirection;
        }
        EXPECT_LT(maxAbsX, c.margin);
        // The slack is two frames of travel: at speed 6 that is 0.2, so the bottle must get beyond
        // 2.3 but stay under the margin of 2.5.
        EXPECT_GT(maxAbsX, c.margin - 2 * c.speed / 60.0f);  // it does reach the edge of the lane
        EXPECT_GE(turns, 2);
        EXPECT_NEAR(bottle.transform().position().y, kBottleY + 0.5f, 1e-4f);  // kinematic: no fall while sliding
        // Clears the scene so that the next case does not run beside this level.
        GameObject::DestroyImmediate(&level->gameObject());
    }
}

TEST_F(DropTheBottleTest, TwoTapsWithinOneSecondDropOneBottle) {
    DropTheBottleController* level = Level(3, 3.0f);
    runtime.Tick();
    BottleController& first = BottleAt(*level, 0);
    const float xAtTap = first.transform().position().x;

    Tap();
    EXPECT_FALSE(first.canMove);
    EXPECT_FALSE(first.rb->isKinematic);
    EXPECT_FALSE(first.indicator->activeSelf());
    EXPECT_EQ(starts, 1);

    runtime.RunFor(0.5f);
    // Falls halfway through the delay. It must neither drop another bottle nor restart the wait,
    // so the next bottle is still due one second after the first tap.
    Tap();
    EXPECT_EQ(level->bottleIndex, 0);
    EXPECT_FALSE(BottleAt(*level, 1).gameObject().activeSelf());
    EXPECT_EQ(starts, 1);  // the ignored tap does not count as an action either

    runtime.RunFor(0.5f);
    EXPECT_EQ(level->bottleIndex, 1);
    BottleController& second = BottleAt(*level, 1);
    EXPECT_TRUE(second.gameObject().activeInHierarchy());
    EXPECT_TRUE(second.canMove);
    EXPECT_NEAR(first.transform().position().x, xAtTap, 0.05f);  // fell straight down onto the table
    EXPECT_NEAR(first.transform().position().y, 1.5f, 0.05f);

    Tap();
    EXPECT_FALSE(second.canMove);
    EXPECT_EQ(starts, 2);  // every drop reports an action; the game controller counts the first
    EXPECT_TRUE(results.empty());
}

// With three lives, two bottles on the floor leave one, and that is enough: the win depends on
// running out of bottles with a life left, not on where they land.
TEST_F(DropTheBottleTest, LastBottleWinsAfterItsDelayEvenIfItFallsToTheFloor) {
    // No table: both bottles land on the floor and cost a life each.
    DropTheBottleController* level = Level(2);
    runtime.Tick();
    Tap();
    runtime.RunFor(1.0f);
    Tap();
    // The checks at 0.9 s and 1.1 s after the last drop bracket the one-second delay.
    runtime.RunFor(0.9f);
    EXPECT_EQ(level->lives, 1);
    EXPECT_TRUE(results.empty()) << "the win waits for the last bottle's delayed call";
    runtime.RunFor(0.2f);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The index has moved past the last bottle, to the bottle count, so a further tap finds
    // nothing to drop and no second win is reported.
    EXPECT_EQ(level->bottleIndex, 2);

    Tap();  // nothing left to drop
    runtime.RunFor(2.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(DropTheBottleTest, ThirdFloorHitLosesAtOnceAndLaterDropsReportNothing) {
    DropTheBottleController* level = Level(4);
    runtime.Tick();
    uint64_t lostAtFrame = 0;
    bool delayedCallPending = false;
    // Replaces the fixture's callback to note the frame of the loss and whether the delay was
    // still running at that instant; neither could be told afterwards.
    level->OnFinishLevel = [&](bool win) {
        results.push_back(win);
        lostAtFrame = Time::frameCount();
        delayedCallPending = level->waitingForNextBottle();
    };
    for (int i = 0; i < 3; ++i) {
        Tap();
        // Slightly longer than the delay, so that the next bottle is out before the next tap.
        runtime.RunFor(1.05f);
    }
    ASSERT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(level->lives, 0);
    const auto& thirdFloorHits = BottleAt(*level, 2).GetComponent<FloorContacts>()->frames;
    ASSERT_FALSE(thirdFloorHits.empty());
    // A bottle may bounce and touch the floor again, so only the front entry, its first contact,
    // is compared.
    EXPECT_EQ(lostAtFrame, thirdFloorHits.front()) << "lost in the frame of the third floor contact";
    EXPECT_TRUE(delayedCallPending) << "lost without waiting for the delayed call";

    // The delayed call after the loss still hands out the fourth bottle, and a tap still drops it.
    EXPECT_EQ(level->bottleIndex, 3);
    Tap();
    runtime.RunFor(1.5f);
    EXPECT_EQ(level->bottleIndex, 4);
    // Lives go on falling below zero, from 0 to -1. The level has already reported its loss, so
    // neither this hit nor using up the last bottle adds a result.
    EXPECT_EQ(level->lives, -1);
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(DropTheBottleTest, BouncingOnTheFloorCostsOneLife) {
    DropTheBottleController* level = Level(2);
    runtime.Tick();
    Tap();
    runtime.RunFor(3.0f);
    // Makes sure there was more than one contact, without which the check on lives would prove
    // nothing.
    EXPECT_GT(BottleAt(*level, 0).GetComponent<FloorContacts>()->frames.size(), 1u) << "it bounced";
    EXPECT_EQ(level->lives, 2);
}

TEST_F(DropTheBottleTest, FloorBreakLowersTheBounceFor51TicksThenTheBottleIsBroken) {
    DropTheBottleController* level = Level(1);
    runtime.Tick();
    BottleController& bottle = BottleAt(*level, 0);
    Tap();
    runtime.RunUntil([&] { return bottle.hasHitFloor(); }, 2.0f);
    ASSERT_TRUE(bottle.hasHitFloor());
    EXPECT_TRUE(bottle.bottleBrokenParticle->isPlaying());
    EXPECT_TRUE(bottle.hitFloorRoutine.running());

    runtime.RunFor(4.9f);
    EXPECT_FALSE(bottle.isBroken);
    runtime.RunUntil([&] { return bottle.isBroken; }, 2.0f);
    EXPECT_TRUE(bottle.isBroken);
    EXPECT_FLOAT_EQ(bottle.force, BottleController::START_FORCE - 51 * BottleController::FORCE_STEP);
    EXPECT_FALSE(bottle.bottleBrokenParticle->isPlaying());
    EXPECT_EQ(level->lives, 2);
}

TEST_F(DropTheBottleTest, HitParticleMarksTheFirstContactAfterTheDropWhateverItTouches) {
    DropTheBottleController* level = Level(2, 3.0f);
    runtime.Tick();
    BottleController& bottle = BottleAt(*level, 0);
    GameObject* other = GameObject::Create("OtherBottle");
    GameObject* floor = Box("FloorPiece", {0, -5, 0}, {1, 1, 1}, nullptr, "Floor");
    // The contacts are built by hand and passed straight to OnCollisionEnter, so their order does
    // not depend on the physics. One object has the Floor tag and the other has none.
    Collision onBottle;
    onBottle.gameObject = other;
    Collision onFloor;
    onFloor.gameObject = floor;

    bottle.OnCollisionEnter(onBottle);  // still sliding: not a drop contact
    EXPECT_FALSE(bottle.hitBottleParticle->isPlaying());

    bottle.Drop();
    bottle.OnCollisionEnter(onBottle);
    EXPECT_TRUE(bottle.hitBottleParticle->isPlaying());
    EXPECT_EQ(level->lives, 3);

    // Stops the particle so that, if the second contact played it again, the next check would
    // notice.
    bottle.hitBottleParticle->Stop(true);
    bottle.OnCollisionEnter(onFloor);
    EXPECT_FALSE(bottle.hitBottleParticle->isPlaying());
    EXPECT_EQ(level->lives, 2);
    // A repeated floor contact of the same bottle costs nothing: lives went from 3 to 2 on the
    // first one and stay there.
    bottle.OnCollisionEnter(onFloor);
    EXPECT_EQ(level->lives, 2);
}

TEST_F(DropTheBottleTest, ADeactivatedLevelNoLongerListensToTouches) {
    DropTheBottleController* level = Level(2, 3.0f);
    runtime.Tick();
    level->gameObject().SetActive(false);
    Tap();
    // No pending delay, a bottle that can still move and no counted start together show that the
    // tap never reached the level.
    EXPECT_FALSE(level->waitingForNextBottle());
    EXPECT_TRUE(BottleAt(*level, 0).canMove);
    EXPECT_EQ(starts, 0);
}

TEST_F(DropTheBottleTest, ALevelPutAwayRightAfterTheLastDropReportsNothing) {
    DropTheBottleController* level = Level(1, 3.0f);
    runtime.Tick();
    Tap();
    // The tap has already started the delay that would report the win. Switching the level off
    // must cancel it: the index stays 0 even after two seconds.
    level->gameObject().SetActive(false);  // what the level controller does on a skip or replay
    runtime.RunFor(2.0f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(level->bottleIndex, 0);
}

// An empty level must not count as finished: having no bottle left to drop is a win only after a
// drop.
TEST_F(DropTheBottleTest, ALevelWithoutBottlesIgnoresTouchesAndReportsNothing) {
    DropTheBottleController* level = Level(0);
    runtime.Tick();
    Tap();
    runtime.RunFor(2.0f);
    EXPECT_EQ(level->bottleCount(), 0);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(results.empty());
}

}  // namespace

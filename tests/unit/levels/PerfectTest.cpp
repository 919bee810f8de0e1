/*
 * Plays small rooms of misplaced things and checks when a thing counts as in place, what a tap
 * does to it, and when the level reports its start and its win. Most tests follow one order: Begin
 * makes an inactive root, Item hangs things under it, and Activate adds the controller, switches
 * the root on and runs a frame. Level callbacks write to results and starts, and taps that are
 * accepted raise events. These belong to the fixture and not to a level, so a test that builds
 * several levels resets the ones it checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "levels/perfect/PerfectController.h"
#include "levels/perfect/PerfectItem.h"
#include "platform/core/Log.h"
#include "platform/resources/Template.h"
#include "unit/resources/TestAssets.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PerfectTest : LevelFixture {
    GameObject* root = nullptr;
    PerfectController* level = nullptr;
    int events = 0;

    // The root stays inactive so that fields, listeners and callbacks can be filled in before the
    // level comes to life.
    void Begin() { root = GameObject::Create("Perfect_Test", nullptr, false); }

    // An item placed at `position`/`euler` whose proper pose is the origin, unturned.
    PerfectItem* Item(const std::string& name, Vector3 position, Vector3 euler = {0, 0, 0}) {
        GameObject* o = GameObject::Create(name, &root->transform());
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalEulerAngles(euler);
        o->AddComponent<BoxCollider>();
        auto* item = o->AddComponent<PerfectItem>();
        item->targetPosition = {0, 0, 0};
        item->targetRotation = {0, 0, 0};
        // The proper pose has y = 0, so for things placed at that height a y above zero can only
        // come from the win bounce.
        item->winMove = {0, 1, 0};
        item->tapParticle = Particle("Tap", o);
        item->OnCorrectingEvent.AddListener([this] { ++events; });
        return item;
    }

    // Needs Begin first. Things missing from `listed` still react to taps but do not count for the
    // level, and the closing tick lets the starting state be worked out before a test reads it.
    PerfectController* Activate(std::vector<PerfectItem*> listed, float winAnimDuration = 0.2f) {
        level = root->AddComponent<PerfectController>();
        for (PerfectItem* i : listed) level->items.emplace_back(i);
        level->winAnimDuration = winAnimDuration;
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
        root->SetActive(true);
        runtime.Tick();
        return level;
    }
};

TEST_F(PerfectTest, InPlaceOnlyWhenPositionAndAnglesAreExactlyTheTarget) {
    // The comparison has no tolerance, yet it is about the turn and not the number: 350 and -10
    // degrees are one full turn apart and must match.
    struct Case {
        const char* name;
        Vector3 position, euler, targetEuler;
        bool correct;
    };
    for (const Case& c : {
             Case{"exact", {0, 0, 0}, {10, 20, 30}, {10, 20, 30}, true},
             Case{"a thousandth of a degree off", {0, 0, 0}, {10, 20, 30.001f}, {10, 20, 30}, false},
             Case{"a millionth of a unit off", {0, 1e-6f, 0}, {0, 0, 0}, {0, 0, 0}, false},
             Case{"the same turn written another way", {0, 0, 0}, {0, 350, 0}, {0, -10, 0}, true},
         }) {
        SCOPED_TRACE(c.name);
        Begin();
        PerfectItem* item = Item("Thing", c.position, c.euler);
        item->targetRotation = c.targetEuler;
        // The second thing stays one unit out of place, so tapping the first cannot win the level
        // and disturb the check.
        Activate({item, Item("Other", {1, 0, 0})});
        EXPECT_EQ(item->IsCorrect, c.correct);
        // Tapping it plays the particle exactly when it was out of place.
        item->SimulateMouseDown();
        EXPECT_EQ(item->tapParticle->isPlaying(), !c.correct);
        GameObject::DestroyImmediate(root);
    }
}

TEST_F(PerfectTest, TapSlidesIntoPlaceFiresTheEventAtOnceAndReportsWhenTheSlideEnds) {
    Begin();
    PerfectItem* item = Item("Frame", {0.3f, 0.1f, 0}, {0, 0, 12});
    Activate({item, Item("Other", {1, 0, 0})});
    ASSERT_FALSE(item->IsCorrect);
    // The event and the moving flag are checked before any frame runs, so both must be set within
    // the call itself.
    item->OnPointerDown();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(item->isAnimation);
    runtime.RunFor(0.2f);
    item->OnPointerDown();  // moving: dropped
    EXPECT_EQ(events, 1);
    EXPECT_EQ(starts, 0) << "play starts when the fix ends";
    // Brackets the half-second slide: 0.2 + 0.25 = 0.45 s is still too early, and another 0.1 s
    // takes it to 0.55 s, just past the end.
    runtime.RunFor(0.25f);
    EXPECT_FALSE(item->IsCorrect);
    runtime.RunFor(0.1f);
    EXPECT_TRUE(item->IsCorrect);
    EXPECT_FALSE(item->isAnimation);
    EXPECT_EQ(starts, 1);
    EXPECT_LT(glm::length(item->transform().localPosition()), 1e-5f);
    // An angle a hair below zero may read as almost 360, and the remainder brings it back next to
    // 0.
    EXPECT_NEAR(std::remainder(item->transform().localEulerAngles().z, 360.0f), 0, 1e-3f);
}

TEST_F(PerfectTest, LastFixStartsTheBounceHalfASecondLaterAndTheResultFollowsInTurn) {
    for (const float duration : {0.2f, 0.5f}) {
        SCOPED_TRACE("winAnimDuration " + std::to_string(duration));
        results.clear();
        starts = 0;
        Begin();
        std::vector<PerfectItem*> items;
        for (int i = 0; i < 4; ++i)
            items.push_back(Item("Thing" + std::to_string(i), i == 1 ? Vector3{0, 0, 0.2f} : Vector3{0, 0, 0}));
        PerfectItem* unlisted = Item("Unlisted", {0.5f, 0, 0});
        Activate(items, duration);
        unlisted->SimulateMouseDown();
        runtime.RunFor(0.6f);
        EXPECT_TRUE(unlisted->IsCorrect);
        EXPECT_EQ(starts, 0) << "an unlisted item reports to no one";

        items[1]->SimulateMouseDown();
        const float tappedAt = Time::time();
        runtime.RunUntil([&] { return items[0]->transform().localPosition().y > 0; }, 2.0f);
        // Fixed after 0.5 s, then 0.2 s until the first bounce moves.
        EXPECT_NEAR(Time::time() - tappedAt, 0.5f + 0.2f, 0.04f);
        // All four are flagged as moving although just the first has begun to bounce. That flag is
        // what makes the tap below have no effect.
        for (PerfectItem* item : items) EXPECT_TRUE(item->isAnimation) << "locked";
        items[3]->SimulateMouseDown();
        // The two events are the taps on the unlisted thing and on items[1].
        EXPECT_EQ(events, 2) << "no tap after the win";
        runtime.RunUntil([&] { return items[3]->transform().localPosition().y > 0; }, 2.0f);
        // Bounces start half a duration apart and so overlap. With 0.2 s they start at 0.7, 0.8,
        // 0.9 and 1.0 s and the result comes at 1.1 s; with 0.5 s the fourth starts at 1.45 s and
        // the result comes at 1.7 s.
        EXPECT_NEAR(Time::time() - tappedAt, 0.7f + 3 * duration * 0.5f, 0.04f) << "the fourth bounces last";
        runtime.RunUntil([&] { return !results.empty(); }, 3.0f);
        EXPECT_NEAR(Time::time() - tappedAt, 0.5f + 0.2f + 4 * duration * 0.5f, 0.04f);
        EXPECT_EQ(results, std::vector<bool>{true});
        // The result arrives while the last thing is still bouncing, so it needs more time before
        // its height is read.
        runtime.RunFor(2 * duration + 0.1f);
        EXPECT_LT(items[3]->transform().localPosition().y, 1e-4f) << "out and back";
        GameObject::DestroyImmediate(root);
        events = 0;
    }
}

TEST_F(PerfectTest, TidyRoomWaitsForATapOnAThingAlreadyInPlace) {
    Begin();
    PerfectItem* a = Item("A", {0, 0, 0});
    PerfectItem* b = Item("B", {0, 0, 0});
    Activate({a, b});
    // Being tidy from the start is not enough to win, because the level checks for the win when a
    // thing reports, and that takes a tap.
    runtime.RunFor(2);
    EXPECT_TRUE(results.empty());
    b->OnPointerDown();
    EXPECT_FALSE(b->tapParticle->isPlaying());
    EXPECT_EQ(events, 1);
    runtime.RunFor(0.45f);
    EXPECT_EQ(starts, 0);
    runtime.RunFor(0.1f);
    EXPECT_EQ(starts, 1) << "it still reports after half a second";
    EXPECT_EQ(b->transform().localPosition(), Vector3(0, 0, 0));
    runtime.RunFor(1);
    // With two things the result is due 0.5 + 0.2 + 2 * 0.1 = 0.9 s after the tap, well within the
    // 1.55 s that have passed.
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(PerfectTest, TemplateEventTapsAnotherThingAndATapLoopEndsAtTheFirstMovingThing) {
    testassets::TempAssets assets;
    // Component types are registered before loading, since the template refers to them by name.
    RegisterAllComponents();
    assets.Write("Levels/Prefabs/Twins.json", R"({"name": "Twins",
      "components": [{"type": "PerfectController", "items": ["@Left", "@Right"]}],
      "children": [
        {"name": "Left", "position": [0.2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "PerfectItem",
          "OnCorrectingEvent": [{"target": "@Right#PerfectItem", "method": "SimulateMouseDown"}]}]},
        {"name": "Right", "position": [0, 0, 0], "rotation": [0, 0, 5], "components": [{"type": "BoxCollider"},
          {"type": "PerfectItem", "OnCorrectingEvent": [{"target": "@Left", "method": "SimulateMouseDown"}]}]}]})");
    const auto t = Resources::Load<Template>("Levels/Prefabs/Twins");
    ASSERT_NE(t, nullptr);
    GameObject* twins = Instantiate(*t);
    auto* mission = twins->GetComponent<PerfectController>();
    mission->OnFinishLevel = [this](bool win) { results.push_back(win); };
    runtime.Tick();
    auto* left = twins->transform().Find("Left")->gameObject().GetComponent<PerfectItem>();
    auto* right = twins->transform().Find("Right")->gameObject().GetComponent<PerfectItem>();
    // Left's event taps Right, whose event taps Left again. Left is already moving and drops that
    // tap, which ends the loop; if the event fired before the moving flag was set, the two would
    // call each other without end.
    left->OnPointerDown();
    EXPECT_TRUE(right->isAnimation) << "the wired call tapped the twin";
    runtime.RunFor(1.5f);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(PerfectTest, BadFieldsAreReported) {
    LogCapture log;
    Begin();
    Activate({}, -1);
    runtime.Tick();
    // Two frames have run, one in Activate and one here, so a count of one also shows that the
    // report is not repeated.
    EXPECT_EQ(log.Count("Perfect_Test, field 'winAnimDuration'"), 1);
    EXPECT_EQ(log.Count("Perfect_Test, field 'items'"), 1);
    // The negative duration is replaced by a usable 0.2 s instead of being kept.
    EXPECT_FLOAT_EQ(level->winAnimDuration, 0.2f);
}

}  // namespace

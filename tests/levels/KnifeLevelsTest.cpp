// The shipped Knife templates: each loads, is won by its bot on five seeds,
// and plays by the level's rule (a cut over a finger loses at once).
#include <gtest/gtest.h>

#include <cmath>

#include "LevelsFixture.h"
#include "bot/KnifeBot.h"
#include "levels/knife/KnifeController.h"
#include "levels/knife/KnifeLevelController.h"
#include "levels/knife/KnifeSlice.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Slider.h"
#include "unit/resources/TestAssets.h"

using namespace engine;
using namespace levels_test;

namespace {

// mission points at a component on root, so it dangles once root has been destroyed.
struct PlacedKnife {
    GameObject* root = nullptr;
    KnifeLevelController* mission = nullptr;
    std::vector<bool> results;
};

// Returns void so that ASSERT can be used; each check guards the dereference after it. The hooked
// callback refers to out, which therefore has to outlive the level's last report.
void Place(const std::string& name, PlacedKnife& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<KnifeLevelController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no KnifeLevelController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

class ShippedKnifeTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

// Looks at one copy of the template at rest, without running a frame, and then plays a fresh copy
// for each seed. Keeping the first copy in its own block means it is gone before the bot's rounds
// begin.
TEST_P(ShippedKnifeTest, LoadsAndItsBotWinsIt) {
    {
        PlacedKnife level;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
        KnifeLevelController& mission = *level.mission;
        EXPECT_FALSE(mission.LevelQuestion.empty());
        ASSERT_TRUE(mission.knife);
        // These two are asserted, not just expected, because the reach checks below go through the
        // knife and the end of the test through its slider.
        ASSERT_TRUE(mission.knife->SlideToCut);
        EXPECT_GT(mission.slicesToCut(), 0);
        EXPECT_FALSE(mission.fingers.empty()) << "a hand holds every vegetable";
        // The knife at rest is clear of every finger: holding at once must not lose.
        EXPECT_FALSE(mission.OverFinger(mission.knife->originPos.x));
        // Every slice to cut lies within the slider's reach.
        for (const auto& slice : mission.slices) {
            if (!slice->mustCut) continue;
            // Together the two checks ask for an overlap, not for full containment. With the
            // slider running from -1 to 1, a slice from 0.9 to 1.3 passes, while one from 1.1 to
            // 1.3 fails because its left edge is beyond the right end.
            const Bounds b = slice->WorldBounds();
            EXPECT_GE(b.max().x, mission.knife->SlideX(0)) << slice->gameObject().Path();
            EXPECT_LE(b.min().x, mission.knife->SlideX(1)) << slice->gameObject().Path();
        }
        GameObject::DestroyImmediate(level.root);
    }
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeded before Place, so random draws made while the level is built are covered by the
        // seed too.
        Random::InitState(seed);
        PlacedKnife run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::KnifeBot>();
        runtime.Tick();
        player->Play(*run.mission);
        runtime.RunUntil([&] { return !run.results.empty(); }, 120.0f);
        // Fails on no result as well as on two, and makes front() below valid.
        ASSERT_EQ(run.results.size(), 1u) << GetParam() << ": no result after 120 s";
        EXPECT_TRUE(run.results.front()) << GetParam() << " lost after " << player->holds() << " holds";
        // A win has to come with the full count: a level that reported success with a slice still
        // uncut would fail here.
        EXPECT_EQ(run.mission->slicesCut(), run.mission->slicesToCut());
        for (const auto& slice : run.mission->slices) {
            if (!slice->mustCut) continue;
            // A cut slice must have been handed over to physics. While its body is kinematic,
            // forces and gravity do not move it, so it would stay in place after the cut.
            auto* body = slice->GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FALSE(body->isKinematic) << slice->gameObject().Path() << " cut but still held";
        }
        // The wired end of the level put the knife away.
        EXPECT_FALSE(run.mission->knife->SlideToCut->gameObject().activeSelf());
        player->Stop();
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
}

INSTANTIATE_TEST_SUITE_P(Knife, ShippedKnifeTest, ::testing::ValuesIn(LevelsFixture::TemplatesNamed("Knife_")),
                         [](const auto& info) { return info.param; });

using KnifeRulesTest = LevelsFixture;

// Works out from positions alone which end of a vegetable is held. Take sibling slices at x = -1,
// 0 and 1 where only the first is not mustCut: it has slices to cut on its right and none on its
// left, so it counts as a left hand. A held slice with cuts on both sides counts for neither end.
TEST_F(KnifeRulesTest, FourTemplatesOfOneToThreeVegetablesWithHandsAtBothEnds) {
    const auto names = TemplatesNamed("Knife_");
    ASSERT_GE(names.size(), 4u);
    // Gathered over all the templates, so no single one has to show both hands or the full three
    // vegetables.
    bool handLeft = false, handRight = false;
    int most = 0;
    for (const auto& name : names) {
        PlacedKnife level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        for (const auto& slice : level.mission->slices) {
            if (slice->mustCut) continue;
            // A held slice with slices to cut on its right is held at the left end, and so on.
            const float x = slice->WorldBounds().center.x;
            bool cutRight = false, cutLeft = false;
            // Comparing only slices with the same parent keeps a neighbouring vegetable from
            // deciding which end this one is held at.
            for (const auto& other : level.mission->slices)
                if (other->mustCut && other->transform().parent() == slice->transform().parent()) {
                    cutRight = cutRight || other->WorldBounds().center.x > x;
                    cutLeft = cutLeft || other->WorldBounds().center.x < x;
                }
            handLeft = handLeft || (cutRight && !cutLeft);
            handRight = handRight || (cutLeft && !cutRight);
        }
        int vegetables = 0;
        // Slices of one vegetable share a parent, so the slice with sibling index 0 stands for the
        // whole: three vegetables of four slices give twelve slices but a count of 3. This relies
        // on a slice being the first child of its parent.
        for (const auto& slice : level.mission->slices) vegetables += slice->transform().GetSiblingIndex() == 0;
        EXPECT_GE(vegetables, 1) << name;
        EXPECT_LE(vegetables, 3) << name;
        most = std::max(most, vegetables);
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_TRUE(handLeft && handRight) << "hands at either end";
    EXPECT_EQ(most, 3);
}

// Places the knife directly instead of sliding it, first over a slice and then over a finger, and
// holds equally long each time, so that what lies under the blade decides the outcome.
TEST_F(KnifeRulesTest, ACutOverAFingerLosesAtOnceAndACutOverASliceFreesIt) {
    PlacedKnife level;
    ASSERT_NO_FATAL_FAILURE(Place("Knife_01", level));
    KnifeLevelController& mission = *level.mission;
    runtime.Tick();
    // A slice to cut, then a finger, right under the blade.
    KnifeSlice* slice = nullptr;
    // The loop runs on and keeps the last slice to cut; which one it is does not matter to the
    // test.
    for (const auto& s : mission.slices)
        if (s->mustCut) slice = s.get();
    ASSERT_NE(slice, nullptr);
    const Vector3 before = slice->transform().position();
    // Only x comes from the slice. Height and depth stay at the knife's origin, so the cut starts
    // from the same height as usual.
    mission.knife->transform().SetPosition(
        {slice->WorldBounds().center.x, mission.knife->originPos.y, mission.knife->originPos.z});
    InputDriver driver(runtime);
    InputQueue::Current().Press({540, 800});
    // The hold must last long enough for the blade to come down, since the checks follow with no
    // further frames.
    runtime.RunFor(0.22f);
    EXPECT_TRUE(slice->isCut);
    EXPECT_EQ(mission.slicesCut(), 1);
    EXPECT_TRUE(level.results.empty());
    InputQueue::Current().Release({540, 800});
    runtime.RunFor(0.5f);
    // Measured against the position taken before the cut, after half a second in which the freed
    // body can move. The margin keeps tiny shifts from counting as movement.
    EXPECT_GT(glm::distance(slice->transform().position(), before), 0.05f) << "a freed slice moves off";

    const Bounds finger = mission.fingers.front()->bounds();
    // Only the knife moves between the two holds; the press point on the screen stays the same,
    // which shows that the blade's position is what counts.
    mission.knife->transform().SetPosition({finger.center.x, mission.knife->originPos.y, mission.knife->originPos.z});
    InputQueue::Current().Press({540, 800});
    runtime.RunFor(0.22f);
    // Comparing the whole vector checks two things at once: there is exactly one result, and it is
    // a loss.
    EXPECT_EQ(level.results, std::vector<bool>{false});
    InputQueue::Current().Release({540, 800});
    runtime.RunFor(0.5f);
    EXPECT_EQ(level.results.size(), 1u) << "one result only";
}

// Feeds in templates that load but lack a part the level needs. Each must give exactly one error
// line containing the expected words, survive a press and never report an end.
TEST_F(KnifeRulesTest, BrokenTemplatesSayWhatIsMissingAndDoNotCrash) {
    testassets::TempAssets assets;
    RegisterAllComponents();
    struct Case {
        const char* json;
        const char* says;
    };
    // The second case supplies the knife that the first one lacks, so it gets past that check and
    // fails on the missing slices instead.
    const Case cases[] = {
        {R"({"name": "K", "components": [{"type": "KnifeLevelController"}]})", "field knife names no KnifeController"},
        {R"({"name": "K", "components": [{"type": "KnifeLevelController", "knife": "@Knife"}],
             "children": [{"name": "Knife", "components": [{"type": "KnifeController"}]}]})",
         "no KnifeSlice with mustCut"},
    };
    for (const Case& c : cases) {
        assets.Write("Levels/Prefabs/K.json", c.json);
        // Each case writes to the same path, so without this the load could return the previous
        // case's template.
        Resources::ClearCache();
        // Made anew for each case, so that the count below covers this case's errors alone.
        testassets::ErrorLines errors;
        const auto t = Resources::Load<Template>("Levels/Prefabs/K");
        // The template itself is valid; what is missing is for the component to report once it is
        // instantiated.
        ASSERT_NE(t, nullptr) << c.json;
        GameObject* root = Instantiate(*t);
        ASSERT_NE(root, nullptr);
        bool finished = false;
        root->GetComponent<KnifeLevelController>()->OnFinishLevel = [&](bool) { finished = true; };
        runtime.RunFrames(2);
        // A press is what would send the level to its missing knife or slices, so it is held for
        // half a second here.
        InputQueue::Current().Press({540, 800});
        runtime.RunFor(0.5f);
        InputQueue::Current().Release({540, 800});
        runtime.RunFrames(2);
        // One line in spite of the many frames run: the fault must be reported once, not on each
        // frame.
        ASSERT_EQ(errors.lines().size(), 1u) << c.says;
        EXPECT_NE(errors.lines().front().find(c.says), std::string::npos) << errors.lines().front();
        EXPECT_FALSE(finished);
        GameObject::DestroyImmediate(root);
    }
}

}  // namespace

// The chopping knife on a scene built in code: cut timing, the sideways
// step, haptic ticks, the slider's travel and the rest pose.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "levels/knife/KnifeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/input/InputQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Slider.h"
#include "services/core/Tavrin.h"
#include "support/sdk/RecordingHaptics.h"

namespace {

using namespace engine;

// Builds one knife and one slider per test. The raw pointers belong to the scene's objects, while
// haptics is shared with the backend, so a test can still read what was played.
struct KnifeTest : ::testing::Test {
    Runtime runtime;
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    KnifeController* knife = nullptr;
    Slider* slider = nullptr;

    KnifeTest() {
        SettingsStore::OpenInMemory();
        InputManager::Current();
        Haptics::SetBackend(haptics);
        slider = GameObject::Create("Slider")->AddComponent<Slider>();
        GameObject* o = GameObject::Create("Knife");
        knife = o->AddComponent<KnifeController>();
        knife->originPos = {-2, 6, 1};
        // A z angle of -70 reads back as 360 - 70 = 290, the rest angle the tests compare with.
        knife->originRotate = {0, 0, -70};
        knife->maxPosX = 3;
        knife->SlideToCut = slider;
        o->transform().SetPosition(knife->originPos);
        o->transform().SetEulerAngles(knife->originRotate);
        runtime.Tick();  // Start: the knife listens to the slider
    }
    ~KnifeTest() override {
        // The backend is set through a static call, so the recorder would stay installed beyond
        // this fixture if it were not taken out here.
        Haptics::SetBackend(nullptr);
        SettingsStore::Close();
    }
    Vector3 Position() const { return knife->transform().position(); }
    // The 0.4 s after the release gives the knife time to return to rest, so callers can compare
    // height and angle straight away.
    void Hold(float seconds) {
        InputQueue::Current().Press({100, 100});
        runtime.RunFor(seconds);
        InputQueue::Current().Release({100, 100});
        runtime.RunFor(0.4f);
    }
};

TEST_F(KnifeTest, HoldingChopsOnceEveryQuarterSecondAndStepsTowardsMinusX) {
    // At one cut per quarter second, 1.1 s holds 1.1 / 0.25 = 4.4 cuts, of which the four whole
    // ones count.
    struct Case {
        float held;
        int cuts;
    };
    // A tap shorter than the cut time lifts the knife before the first cut.
    for (const Case c : {Case{0.1f, 0}, Case{0.18f, 0}, Case{0.25f, 1}, Case{1.1f, 4}}) {
        SCOPED_TRACE("held " + std::to_string(c.held) + " s");
        knife->Reset();
        haptics->played.clear();
        // Cuts are compared as a difference, so the check does not depend on Reset clearing the
        // counter.
        const int before = knife->cuts();
        const float x0 = Position().x;
        Hold(c.held);
        EXPECT_EQ(knife->cuts() - before, c.cuts);
        EXPECT_EQ(int(haptics->played.size()), c.cuts) << "one haptic tick per cut";
        for (const auto& [type, fallback] : haptics->played) EXPECT_EQ(type, HapticType::MediumImpact);
        EXPECT_NEAR(Position().x - x0, -KnifeController::STEP * float(c.cuts), 1e-4f);
        // Back at rest height and angle once let go.
        EXPECT_NEAR(Position().y, knife->originPos.y, 1e-3f);
        EXPECT_NEAR(knife->transform().eulerAngles().z, 290.0f, 0.1f);
    }
}

TEST_F(KnifeTest, AChopGoesSixUnitsDownAndTurnsSeventyDegrees) {
    InputQueue::Current().Press({100, 100});
    float lowest = Position().y;
    float turned = 0;
    runtime.RunUntil(
        [&] {
            lowest = std::min(lowest, Position().y);
            const float z = knife->transform().eulerAngles().z;
            // Taking the remainder keeps the turn continuous across the wrap at 360: at rest 290 -
            // 290 gives 0, and at the bottom 0 - 290 = -290 becomes 70.
            turned = std::max(turned, std::remainder(z - 290.0f, 360.0f));
            return knife->cuts() > 0;
        },
        1.0f);
    EXPECT_NEAR(lowest, knife->originPos.y - KnifeController::CUT_DEPTH, 1e-3f);
    EXPECT_NEAR(turned, KnifeController::CUT_ANGLE, 0.1f);
    InputQueue::Current().Release({100, 100});
}

TEST_F(KnifeTest, NoHapticWhenVibrationIsOff) {
    Tavrin::SetVibration(false);
    Hold(0.3f);
    // The cut itself must still happen; otherwise an empty haptic list would prove nothing about
    // the setting.
    EXPECT_EQ(knife->cuts(), 1);
    EXPECT_TRUE(haptics->played.empty());
}

TEST_F(KnifeTest, TheSliderCarriesTheKnifeFromItsRestToTheFarEnd) {
    // x = origin x + (|maxPosX| + |origin x|) * v: from -2 to 3.
    for (const auto& [value, x] : {std::pair{1.0f, 3.0f}, {0.5f, 0.5f}, {0.0f, -2.0f}}) {
        slider->Set(value);
        // The knife slides to the new place instead of jumping, so the position is read after the
        // slide has had time to end.
        runtime.RunFor(0.2f);
        EXPECT_NEAR(Position().x, x, 1e-4f) << "value " << value;
    }
    // The steps of a hold stay until the slider is moved again.
    slider->Set(1);
    runtime.RunFor(0.2f);
    Hold(0.3f);
    EXPECT_NEAR(Position().x, 3.0f - KnifeController::STEP, 1e-4f);
    // The position is worked out afresh from the slider value, so the step left by the hold is
    // dropped: -2 + 5 * 0.5 = 0.5, with no STEP taken off.
    slider->Set(0.5f);
    runtime.RunFor(0.2f);
    EXPECT_NEAR(Position().x, 0.5f, 1e-4f);
}

TEST_F(KnifeTest, ResetPutsTheKnifeAtRestAtOnceAndHidesTheSlider) {
    slider->Set(1);
    runtime.RunFor(0.05f);  // mid-slide
    knife->Reset();
    EXPECT_NEAR(glm::distance(Position(), knife->originPos), 0, 1e-4f);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_FALSE(slider->gameObject().activeSelf());
    // Time has to pass here, because a slide that survived Reset would move the knife away only in
    // later frames.
    runtime.RunFor(0.3f);
    EXPECT_NEAR(glm::distance(Position(), knife->originPos), 0, 1e-4f) << "the slide in progress was dropped";
}

}  // namespace

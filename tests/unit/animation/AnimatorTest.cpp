/*
 * Drives the animator frame by frame and checks which state it picks and how that state moves the
 * parts of a small figure. The first fixture builds the states in code; the second reads them from
 * JSON templates. Tests set parameters, advance the runtime, and then read the current state's
 * name or a part's transform, since a parameter change takes effect on a tick and not at the call.
 * Log sinks collect warnings and errors where the number of messages matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/resources/Template.h"

using namespace engine;

namespace {

// A two-part figure: an arm and a leg under a root with an animator.
struct AnimatorTest : ::testing::Test {
    // Declared first because members are initialised in order: the runtime must exist before the
    // game objects below are created, and it is destroyed after the other members.
    Runtime runtime;
    GameObject* root = GameObject::Create("Figure");
    Transform* arm = &GameObject::Create("Arm", &root->transform())->transform();
    Transform* leg = &GameObject::Create("Leg", &root->transform())->transform();
    Animator* animator = nullptr;

    AnimatorTest() {
        // This is the arm's rest position. Tests of Win expect y to rise from 1 to 1.5 and then
        // return to 1.
        arm->SetLocalPosition({0.3f, 1, 0});
        animator = root->AddComponent<Animator>();
        animator->parameters = {{"Walk", AnimatorParameterType::Bool},
                                {"Win", AnimatorParameterType::Bool},
                                {"Attack", AnimatorParameterType::Trigger}};
        // Has no "when" and no frames, so it is the state to fall back on when no condition holds,
        // and it leaves the parts at rest.
        AnimatorState idle{.name = "Idle"};
        AnimatorState walk{.name = "Walk", .when = "Walk", .blendTime = 0.1f, .cycleTime = 1.0f};
        // Two frames share a cycle of one second, so the leg is at 40 degrees at the start, at -40
        // after half a second and back at 40 after a full one.
        walk.frames = {{{.part = "Leg", .rotation = Vector3(40, 0, 0)}},
                       {{.part = "Leg", .rotation = Vector3(-40, 0, 0)}}};
        AnimatorState win{.name = "Win", .when = "Win", .blendTime = 0.2f};
        win.frames = {{{.part = "Arm", .position = Vector3(0.3f, 1.5f, 0), .rotation = Vector3(0, 0, 170)}}};
        // Without a blend the scale applies in full on the first tick. The hold of 0.5 seconds
        // decides how long the triggered state lasts.
        AnimatorState attack{.name = "Attack", .when = "Attack", .blendTime = 0, .hold = 0.5f};
        attack.frames = {{{.part = "Arm", .scale = Vector3(2)}}};
        // The order is the priority: when several conditions hold, the last listed state wins.
        // Moving Walk after Win would break the tests below.
        animator->states = {idle, walk, win, attack};
    }

    // The walk turns the leg only about x. The tests compare with -40, so they rely on the angle
    // coming back signed and not as 320.
    float LegAngle() const { return leg->localEulerAngles().x; }
};

TEST_F(AnimatorTest, BoolsChooseTheStateAndTheLaterListedWins) {
    runtime.Tick();
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetBool("Walk", true);
    runtime.Tick();
    EXPECT_EQ(animator->currentState(), "Walk");
    animator->SetBool("Win", true);  // walking still true: Win is listed later
    runtime.Tick();
    EXPECT_EQ(animator->currentState(), "Win");
    animator->SetBool("Win", false);
    runtime.Tick();
    EXPECT_EQ(animator->currentState(), "Walk");
    animator->SetBool("Walk", false);
    runtime.Tick();
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(animator->GetBool("Win") == false && animator->GetBool("Walk") == false);
}

TEST_F(AnimatorTest, APoseBlendsInAndPartsItLeavesOutGoBackToRest) {
    animator->SetBool("Win", true);
    runtime.Tick();  // entered; the blend starts from the rest pose
    runtime.RunFor(0.1f);
    // After 0.1 of the 0.2 second blend the arm should be about midway between 1 and 1.5, near
    // 1.25. The wide bounds show only that a blend is under way, without fixing its exact curve.
    const float halfway = arm->localPosition().y;
    EXPECT_GT(halfway, 1.1f);
    EXPECT_LT(halfway, 1.4f);
    runtime.RunFor(0.2f);
    EXPECT_NEAR(arm->localPosition().y, 1.5f, 1e-4f);
    EXPECT_NEAR(arm->localEulerAngles().z, 170.0f, 0.05f);

    animator->SetBool("Win", false);
    // Idle poses nothing, so the arm has to blend back to its rest position and angle by itself.
    // If left-out parts kept their last pose, it would stay raised.
    runtime.RunFor(0.4f);
    EXPECT_NEAR(arm->localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(arm->localEulerAngles().z), 0.0f, 0.05f);
}

TEST_F(AnimatorTest, ACycleLoopsThroughItsFrames) {
    animator->SetBool("Walk", true);
    runtime.Tick();
    runtime.RunFor(1.0f);  // back at the first frame after one loop
    EXPECT_NEAR(LegAngle(), 40.0f, 2.0f);
    runtime.RunFor(0.5f);  // the second frame halfway through the loop
    EXPECT_NEAR(LegAngle(), -40.0f, 2.0f);
    // Now 1.75 seconds in, midway from the second frame at -40 back to the first at 40, which
    // gives 0.
    runtime.RunFor(0.25f);  // between them
    EXPECT_NEAR(LegAngle(), 0.0f, 2.0f);
}

TEST_F(AnimatorTest, ATriggerPlaysItsStateForItsHoldAndIsUsedUp) {
    animator->SetBool("Walk", true);
    runtime.Tick();
    animator->SetTrigger("Attack");
    runtime.Tick();
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_NEAR(arm->localScale().x, 2.0f, 1e-5f);
    runtime.RunFor(0.3f);
    EXPECT_EQ(animator->currentState(), "Attack");
    // 0.6 seconds in total is past the hold of 0.5, so the attack ends. Walk takes over because
    // its bool was never cleared.
    runtime.RunFor(0.3f);
    EXPECT_EQ(animator->currentState(), "Walk");
    runtime.RunFor(1.0f);  // used up: it does not come back by itself
    EXPECT_EQ(animator->currentState(), "Walk");
}

TEST_F(AnimatorTest, UnknownOrMismatchedNamesWarnOnceAndChangeNothing) {
    std::vector<std::string> warnings;
    // The sink writes to a local vector, so it must be removed before the test returns.
    const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning) warnings.push_back(line);
    });
    runtime.Tick();
    animator->SetBool("Run", true);
    animator->SetBool("Run", true);
    animator->SetTrigger("Run");
    animator->SetBool("Attack", true);  // a trigger, not a bool
    animator->SetTrigger("Walk");       // a bool, not a trigger
    runtime.RunFor(0.5f);
    Log::RemoveSink(sink);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->GetBool("Walk"));
    // Five bad calls give three warnings, one for each name: "Run" is reported once although it
    // was used three times, as both a bool and a trigger.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("'Run'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Figure"), std::string::npos) << warnings[0];
}

struct AnimatorTemplateTest : ::testing::Test {
    Runtime runtime;
    // Registers the component types by name, so that "Animator" in the template text can be
    // resolved.
    AnimatorTemplateTest() { RegisterEngineComponents(); }

    // Wraps the animator JSON in a figure with a single child, "Arm", so tests write only the part
    // they are about. The result is null when the template is rejected.
    static std::shared_ptr<const Template> Compile(const std::string& animator) {
        return Template::Parse(
            R"({"name": "Figure", "components": [)" + animator + R"(], "children": [{"name": "Arm"}]})",
            "Tests/Figure");
    }
};

TEST_F(AnimatorTemplateTest, ReadsParametersAndStatesAndRejectsBadOnes) {
    const auto good = Compile(R"({"type": "Animator",
        "parameters": [{"name": "Wave"}, {"name": "Hit", "type": "Trigger"}],
        "states": [{"name": "Idle"},
                   {"name": "Wave", "when": "Wave", "cycleTime": 0.4,
                    "frames": [{"Arm": {"rotation": [0, 0, 120]}}, {"Arm": {"rotation": [0, 0, 160]}}]},
                   {"name": "Hit", "when": "Hit", "hold": 0.2, "pose": {"Arm": {"scale": 1.5}}}]})");
    ASSERT_NE(good, nullptr);
    GameObject* figure = Instantiate(*good);
    ASSERT_NE(figure, nullptr);
    auto* animator = figure->GetComponent<Animator>();
    ASSERT_EQ(animator->states.size(), 3u);
    EXPECT_EQ(animator->parameters[1].type, AnimatorParameterType::Trigger);
    EXPECT_EQ(animator->states[1].frames.size(), 2u);
    // The state gave a single "pose", which is read as a list of one frame. Its scale was one
    // number, 1.5, and applies to every axis, so y is checked here.
    ASSERT_TRUE(animator->states[2].frames[0][0].scale);
    EXPECT_FLOAT_EQ(animator->states[2].frames[0][0].scale->y, 1.5f);

    // Each complaint is text that the one logged error must contain, so the message has to name
    // the bad member or the expected form.
    struct Case {
        const char* animator;
        const char* complaint;
    };
    for (const Case& c : {
             Case{R"({"type": "Animator", "parameters": [{"name": "A", "type": "Float"}]})", "Bool"},
             Case{R"({"type": "Animator", "states": [{"name": "S", "speed": 2}]})", "no member 'speed'"},
             Case{R"({"type": "Animator", "states": [{"name": "S", "pose": {"Arm": {"turn": [0, 0, 1]}}}]})",
                  "no member 'turn'"},
             Case{R"({"type": "Animator", "states": [{"name": "S", "pose": {"Arm": {"rotation": [0, 1]}}}]})",
                  "[x, y, z]"},
         }) {
        std::vector<std::string> errors;
        const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
        EXPECT_EQ(Compile(c.animator), nullptr) << c.animator;
        Log::RemoveSink(sink);
        // Exactly one error for each bad template: the first problem must not set off a string of
        // follow-up messages.
        ASSERT_EQ(errors.size(), 1u) << c.animator;
        EXPECT_NE(errors[0].find(c.complaint), std::string::npos) << errors[0];
    }
}

TEST_F(AnimatorTemplateTest, APartOrParameterThatIsNotThereIsOneErrorAndTheFigureStillBuilds) {
    const auto t = Compile(R"({"type": "Animator", "parameters": [{"name": "Wave"}],
        "states": [{"name": "Idle"}, {"name": "Wave", "when": "Wave", "pose": {"Leg": {"rotation": [10, 0, 0]}}}]})");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> errors;
    // Added before the figure is built, so an error counts whether it is raised while building or
    // while running.
    const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    GameObject* figure = Instantiate(*t);
    auto* animator = figure->GetComponent<Animator>();
    animator->SetBool("Wave", true);
    // Many frames pass with the pose active, yet the absent "Leg" must be reported only once. The
    // state is still entered, so one bad part does not disable the animator.
    runtime.RunFor(0.3f);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Leg'"), std::string::npos) << errors[0];
    EXPECT_EQ(animator->currentState(), "Wave");
}

}  // namespace

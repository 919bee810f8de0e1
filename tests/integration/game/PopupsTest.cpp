// The shared message popup and its opening and closing animation.
#include <gtest/gtest.h>

#include <optional>

#include "rewards/popups/PopupAnimation.h"
#include "rewards/popups/PopupController.h"
#include "support/GameFixture.h"

using testsupport::GameFixture;

namespace {
// Drives the shared popup through its animation component and through its controller, and checks
// which panel parts are visible and which callbacks run. Each step that opens or closes the panel
// is followed by 0.35 seconds of runtime so that the animation can end, since calls made before
// that are dropped.
class Popups : public GameFixture {};
}  // namespace

TEST_F(Popups, CallsDuringAnOpeningOrClosingAreIgnored) {
    H().BootToReady();
    auto* anim = PopupController::SharedInstance->GetComponent<PopupAnimation>();
    ASSERT_NE(anim, nullptr);
    int opened = 0, ignored = 0, closed = 0;
    anim->ShowAnimation([&] { ++opened; });
    // A dropped call loses its callback as well; it is not queued for later, which the zero count
    // at the end confirms.
    anim->ShowAnimation([&] { ++ignored; });
    anim->HideAnimation([&] { ++ignored; });
    H().runtime().RunFor(0.35f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(H().IsActive("Game/Popup/Panel"));
    anim->HideAnimation([&] { ++closed; });
    anim->HideAnimation([&] { ++ignored; });
    H().runtime().RunFor(0.35f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ignored, 0);
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel"));
}

TEST_F(Popups, PopupWithoutAnswersClosesThroughItsCloseButtonReportingFalse) {
    H().BootToReady();
    // An empty optional differs from false, so the check below also fails if the callback never
    // ran.
    std::optional<bool> answer;
    PopupController::SharedInstance->Show("Note", "Hello", false, false, true, true, [&](bool ok) { answer = ok; });
    H().runtime().RunFor(0.35f);
    EXPECT_EQ(H().TextAt("Game/Popup/Panel/TxtTitle"), "Note");
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel/BtnPanel"));
    ASSERT_TRUE(H().Click("Game/Popup/Panel/BtnClose"));
    H().runtime().RunFor(0.35f);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel"));
}

TEST_F(Popups, ConfirmPopupReportsTheAnswerOnce) {
    H().BootToReady();
    // The answer alone would not reveal a second report with the same value, hence the counter.
    int calls = 0;
    std::optional<bool> answer;
    PopupController::SharedInstance->Show("", "Sure?", true, true, true, true, [&](bool ok) {
        ++calls;
        answer = ok;
    });
    H().runtime().RunFor(0.35f);
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel/BtnClose"));
    ASSERT_TRUE(H().Click("Game/Popup/Panel/BtnPanel/BtnNo"));
    H().runtime().RunFor(0.35f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel/BtnPanel"));
}

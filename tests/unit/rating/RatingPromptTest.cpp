/*
 * Runs the rating prompt with a clock, an internet state, a link hook and an alert view that the
 * test controls, so a day passes by adding to a number. Setup opens the settings store before
 * Initialize and hands over the view after it. A test then asks for the alert, presses a button on
 * the recorded copy and asks again, because the answer and its time decide whether the next
 * request succeeds.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/sdk/rating/RatingPrompt.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;

namespace {

class RecordingView : public RatingAlertView {
public:
    void SetOnDismiss(std::function<void()> action) override { onDismiss = std::move(action); }
    void Show(const RatingAlert& a) override {
        alert = a;
        ++shows;
    }
    void Dismiss() override {
        if (onDismiss) onDismiss();
    }
    void HandleEvent(const std::string&, const std::string&) override {}
    // The view reports its dismissal before the button's handler runs. A button the alert lacks,
    // or one without a handler, only dismisses.
    void Press(std::optional<RatingAlertButton>& button) {
        Dismiss();
        if (button && button->handler) button->handler();
    }
    RatingAlert alert;
    int shows = 0;
    std::function<void()> onDismiss;
};

std::string openedUrl;
bool RecordUrl(std::string_view url) {
    // The text is copied because the view may not outlive the call.
    openedUrl = std::string(url);
    return true;
}

struct RatingPromptTest : ::testing::Test {
    void SetUp() override {
        SettingsStore::OpenInMemory();
        ResetEngineForTests();
        // The clock reads the field at each call, so a change to now takes effect at once.
        RatingPrompt::SetClock([this] { return now; });
        Application::SetInternetReachableOverride(1);
        Application::SetOpenUrlHook(&RecordUrl);
        openedUrl.clear();
        settings.androidPackageId = "com.tavrin.littlechores";
        settings.iosAppId = "1234";
        RatingPrompt::Initialize(settings);
        RatingPrompt::SetAlertView(&view);
    }
    void TearDown() override { ResetEngineForTests(); }
    int64_t now = 1'800'000'000;
    RatingPromptSettings settings;
    RecordingView view;
};

}  // namespace

TEST_F(RatingPromptTest, WaitsForBothDelaysThenShowsTheConfiguredTexts) {
    // Nothing is shown 59 seconds after Initialize; the 60th second is the first that counts as
    // late enough.
    now += 59;
    EXPECT_FALSE(RatingPrompt::TryToShow());
    now += 1;
    ASSERT_TRUE(RatingPrompt::TryToShow());
    EXPECT_EQ(view.alert.title, "Rate us!");
    EXPECT_EQ(view.alert.message, "Do you enjoy the game?");
    EXPECT_EQ(view.alert.positive->title, "Rate now");
    EXPECT_EQ(view.alert.neutral->title, "Maybe later");
    EXPECT_EQ(view.alert.negative->title, "No, thanks");
    EXPECT_FALSE(RatingPrompt::TryToShow()) << "a second alert while one is up";
}

TEST_F(RatingPromptTest, LaterStartsTheCooldownAndRateOpensTheStoreForGood) {
    now += 60;
    ASSERT_TRUE(RatingPrompt::TryToShow());
    view.Press(view.alert.neutral);
    // The cooldown is counted from the press: refused after 86399 seconds, allowed at 86400, one
    // full day.
    now += 86399;
    EXPECT_FALSE(RatingPrompt::TryToShow());
    now += 1;
    ASSERT_TRUE(RatingPrompt::TryToShow());
    view.Press(view.alert.positive);
    EXPECT_EQ(openedUrl, "https://play.google.com/store/apps/details?id=com.tavrin.littlechores");
    // Ten days are well past the cooldown, so it is the Rated decision that refuses here.
    now += 10 * 86400;
    EXPECT_FALSE(RatingPrompt::TryToShow());
    EXPECT_EQ(RatingPrompt::decision(), RatingPrompt::Decision::Rated);
}

TEST_F(RatingPromptTest, RefusalAndMissingInternetBlockButForceShowStillWorks) {
    now += 3600;
    Application::SetInternetReachableOverride(0);
    EXPECT_FALSE(RatingPrompt::TryToShow());
    EXPECT_TRUE(RatingPrompt::ForceShow());
    view.Press(view.alert.negative);
    Application::SetInternetReachableOverride(1);
    EXPECT_FALSE(RatingPrompt::TryToShow());
    EXPECT_TRUE(RatingPrompt::ForceShow());
}

TEST_F(RatingPromptTest, StateSurvivesARestartAndAGarbledTimeIsIgnored) {
    now += 60;
    ASSERT_TRUE(RatingPrompt::TryToShow());
    view.Press(view.alert.neutral);
    // Next launch, one minute later: the postponement still holds.
    now += 60;
    // Only the prompt's own state is reset; the settings store stays open and carries the
    // postponement and the launch count over. The view must be set again, the clock need not be.
    RatingPrompt::ResetForTests();
    RatingPrompt::Initialize(settings);
    RatingPrompt::SetAlertView(&view);
    // The new launch is now 60 seconds old, so its delay is over, but the postponement is only 120
    // seconds old and still blocks.
    now += 60;
    EXPECT_FALSE(RatingPrompt::TryToShow());
    EXPECT_EQ(SettingsStore::GetInt(RatingPrompt::KEY_LAUNCHES), 2);

    // A time that cannot be read counts as no postponement, so the prompt is not blocked forever.
    SettingsStore::SetString(RatingPrompt::KEY_POSTPONED_AT, "not-a-time");
    EXPECT_TRUE(RatingPrompt::TryToShow());
}

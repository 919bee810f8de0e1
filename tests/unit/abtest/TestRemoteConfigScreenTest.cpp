// The remote-config debug screen as a player sees it: built from its scene,
// driven by presses on its buttons, with the fake SDK answering.
#include <gtest/gtest.h>

#include <string>

#include "game/Boot.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/resources/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestDriver.h"
#include "services/debug/TestRemoteConfig.h"
#include "support/sdk/FakeRemoteConfig.h"

using engine::UiTestDriver;

namespace {

constexpr const char* kLogText = "TestRemoteConfig/Canvas/Log/Text";

// Builds the real scene over a fake SDK that has not answered yet, so each test begins by
// completing the dependency check itself. Changes to the logic become visible in the scene after a
// frame, hence the RunFrames(1) before most checks.
struct TestRemoteConfigScreenTest : ::testing::Test {
    engine::Runtime runtime;
    std::shared_ptr<engine::FakeRemoteConfig> fake = std::make_shared<engine::FakeRemoteConfig>();
    // Non-owning; points at the component inside the scene built by SetUp.
    TestRemoteConfig* screen = nullptr;

    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        // Must precede Instantiate, so that the screen starts against the fake.
        engine::RemoteConfigSdk::SetInstance(fake);
        // The scene names its components, so they have to be registered before it is instantiated.
        RegisterAllComponents();
        engine::GameObject* root = engine::Instantiate(std::string_view("Scenes/TestRemoteConfig"));
        ASSERT_NE(root, nullptr);
        screen = root->GetComponent<TestRemoteConfig>();
        ASSERT_NE(screen, nullptr);
        // Lets the screen start and ask for its dependency check; the tests assert that there is
        // one to complete.
        runtime.RunFrames(1);
    }
    void TearDown() override { engine::ResetEngineForTests(); }

    // False for a hidden object, for one under a hidden parent and for a path that does not exist.
    static bool Shown(const std::string& path) {
        engine::GameObject* o = UiTestDriver::Find(path);
        return o && o->activeInHierarchy();
    }
    // Returns the text on display, which is only the visible part of the log. A missing object
    // yields a marker, so a comparison fails with a readable message instead of a null
    // dereference.
    static std::string LogShown() {
        engine::GameObject* o = UiTestDriver::Find(kLogText);
        return o ? o->GetComponent<engine::Text>()->text : "<missing>";
    }
    // Corners 0 and 2 are diagonal opposites, so their difference gives width and height. The path
    // must exist, as the result of Find is used unchecked.
    static engine::Rect ScreenRect(const std::string& path) {
        engine::Vector3 c[4];
        UiTestDriver::Find(path)->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

}  // namespace

TEST_F(TestRemoteConfigScreenTest, MissingDependenciesShowOnlyTheTwoLabels) {
    ASSERT_TRUE(fake->CompleteDependencyCheck(engine::DependencyStatus::UnavailableMissing));
    runtime.RunFrames(1);
    EXPECT_TRUE(Shown("TestRemoteConfig/Canvas/MissingDependencies"));
    EXPECT_FALSE(Shown("TestRemoteConfig/Canvas/Controls"));
    EXPECT_FALSE(Shown("TestRemoteConfig/Canvas/Log"));
    auto* status =
        UiTestDriver::Find("TestRemoteConfig/Canvas/MissingDependencies/Status")->GetComponent<engine::Text>();
    EXPECT_EQ(status->text, "Current dependency status: UnavailableMissing");
    // A button under the hidden panel refuses the click, so no fetch is started.
    EXPECT_FALSE(UiTestDriver::Click("TestRemoteConfig/Canvas/Controls/BtnFetchRemoteData"));
    EXPECT_EQ(fake->WaitingFetches(), 0);
}

TEST_F(TestRemoteConfigScreenTest, ButtonsRunTheirActionsAndTheLogShowsTheOutcome) {
    ASSERT_TRUE(fake->CompleteDependencyCheck(engine::DependencyStatus::Available));
    runtime.RunFrames(1);
    EXPECT_FALSE(Shown("TestRemoteConfig/Canvas/MissingDependencies"));
    // The stored log ends each line with a newline; the display leaves out the last one.
    EXPECT_EQ(LogShown(), "RemoteConfig configured and ready!");

    ASSERT_TRUE(UiTestDriver::Click("TestRemoteConfig/Canvas/Controls/BtnFetchRemoteData"));
    EXPECT_EQ(fake->WaitingFetches(), 1);
    ASSERT_TRUE(fake->SucceedFetch({{"Difficulty", "2"}}));
    ASSERT_TRUE(UiTestDriver::Click("TestRemoteConfig/Canvas/Controls/BtnDisplayCurrentData"));
    ASSERT_TRUE(UiTestDriver::Click("TestRemoteConfig/Canvas/Controls/BtnDisplayAllKeys"));
    // The clicks change the log at once, but the text on screen follows only with the next frame.
    runtime.RunFrames(1);
    const std::string shown = LogShown();
    EXPECT_NE(shown.find("Fetch completed successfully!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Difficulty: 2"), std::string::npos) << shown;
    // The newline and four spaces match the key list only; the value line "Difficulty: 2" has no
    // indent.
    EXPECT_NE(shown.find("\n    Difficulty"), std::string::npos) << shown;

    // Hides the buttons alone; the log stays on screen.
    screen->logic.DisableUI();
    runtime.RunFrames(1);
    EXPECT_FALSE(Shown("TestRemoteConfig/Canvas/Controls"));
    EXPECT_TRUE(Shown("TestRemoteConfig/Canvas/Log"));
}

TEST_F(TestRemoteConfigScreenTest, ButtonsAndLogSplitTheScreenByOrientation) {
    ASSERT_TRUE(fake->CompleteDependencyCheck(engine::DependencyStatus::Available));
    struct Case {
        int width, height;
        engine::Rect controls, log;
    };
    const Case cases[] = {
        {1080, 1920, {0, 960, 1080, 960}, {0, 0, 1080, 960}},
        {1920, 1080, {0, 0, 960, 1080}, {960, 0, 960, 1080}},
    };
    // Resizes the one live screen instead of building a new one, so the layout has to follow a
    // change of size within a frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        engine::Screen::SetSize(c.width, c.height);
        runtime.RunFrames(1);
        const engine::Rect controls = ScreenRect("TestRemoteConfig/Canvas/Controls");
        const engine::Rect log = ScreenRect("TestRemoteConfig/Canvas/Log");
        EXPECT_NEAR(controls.x, c.controls.x, 0.5);
        EXPECT_NEAR(controls.y, c.controls.y, 0.5);
        EXPECT_NEAR(controls.width, c.controls.width, 0.5);
        EXPECT_NEAR(controls.height, c.controls.height, 0.5);
        EXPECT_NEAR(log.x, c.log.x, 0.5);
        EXPECT_NEAR(log.y, c.log.y, 0.5);
        EXPECT_NEAR(log.width, c.log.width, 0.5);
        EXPECT_NEAR(log.height, c.log.height, 0.5);
        // Every button sits inside its half.
        const engine::Rect button = ScreenRect("TestRemoteConfig/Canvas/Controls/BtnFetchRemoteData");
        // For an upright rectangle, two opposite corners inside mean that the whole button is
        // inside.
        EXPECT_TRUE(controls.Contains(button.min()) && controls.Contains(button.max()));
    }
}

TEST_F(TestRemoteConfigScreenTest, LongLogShowsTheNewestLinesAndDragsBackToOlderOnes) {
    ASSERT_TRUE(fake->CompleteDependencyCheck(engine::DependencyStatus::Available));
    // With the ready line this makes 201 lines, more than the view holds, so the display must
    // choose which to show.
    for (int i = 0; i < 200; ++i) screen->logic.DebugLog("line " + std::to_string(i));
    runtime.RunFrames(1);
    std::string shown = LogShown();
    // With no newline at the end, the text after the last one is the bottom row.
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "line 199");
    EXPECT_EQ(shown.find("line 0\n"), std::string::npos);

    // Dragging down over the log brings older lines into view.
    const auto centre = UiTestDriver::ScreenPoint("TestRemoteConfig/Canvas/Log");
    ASSERT_TRUE(centre);
    ASSERT_TRUE(UiTestDriver::Press(*centre));
    // Screen y grows upwards, so a smaller y is a downward drag. 100000 is far more than the log's
    // height, so the scroll stops at the very first line.
    UiTestDriver::Drag({centre->x, centre->y - 100000});
    UiTestDriver::Release({centre->x, centre->y - 100000});
    runtime.RunFrames(1);
    shown = LogShown();
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "RemoteConfig configured and ready!");
    EXPECT_EQ(shown.find("line 199"), std::string::npos);

    // A new line scrolls back to the bottom.
    screen->logic.DebugLog("newest");
    runtime.RunFrames(1);
    shown = LogShown();
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "newest");
}

// VisibleLog takes the scroll by reference and writes back the clamped value, counted in wrapped
// rows. The upper limit is total rows minus view rows, and never below 0.
TEST(TestRemoteConfigVisibleLog, WrapsLongLinesAndClampsTheScroll) {
    struct Case {
        std::string log;
        int columns, rows;
        float scroll;
        std::string shown;
        float scrollAfter;
    };
    // 1e30 stands for "as far down as possible". With "abcdefgh\nx" at 3 columns the rows are abc,
    // def, gh, x; 4 rows in a view of 3 clamp the scroll to 1, so abc drops out. The accented
    // letters take two bytes each, yet two of them fill a row of 2 columns.
    const Case cases[] = {
        {"a\nb\nc\n", 10, 5, 1e30f, "a\nb\nc", 0},                                 // shorter than the view: top
        {"a\nb\nc\nd\n", 10, 2, 1e30f, "c\nd", 2},                                 // bottom
        {"a\nb\nc\nd\n", 10, 2, -3, "a\nb", 0},                                    // above the top
        {"abcdefgh\nx\n", 3, 3, 1e30f, "def\ngh\nx", 1},                           // wrapped rows count as rows
        {"\xC3\xA9\xC3\xA9\xC3\xA9\n", 2, 2, 0, "\xC3\xA9\xC3\xA9\n\xC3\xA9", 0},  // wraps by character, not byte
        {"a\n\nb\n", 10, 3, 0, "a\n\nb", 0},                                       // empty lines keep their row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // A copy, because the call overwrites it and the table is const.
        float scroll = c.scroll;
        EXPECT_EQ(TestRemoteConfig::VisibleLog(c.log, c.columns, c.rows, scroll), c.shown);
        EXPECT_FLOAT_EQ(scroll, c.scrollAfter);
    }
}

/*
 * Drives the promotion view through whole sessions: service reply, download, playback, click and
 * retry. The fixture adds a canvas with the view to the harness, and its callbacks record each
 * video shown and each failure with its game time. Tests then pump frames and compare these
 * records with the service's request counts, the analytics events and the log. Because the clock
 * stands still during transfers, the retry tests can check pauses to a tenth of a second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTestDriver.h"
#include "services/core/Tavrin.h"
#include "services/crosspromo/view/CrossPromoButton.h"
#include "services/crosspromo/view/CrossPromoView.h"
#include "services/crosspromo/view/SquareFormat.h"
#include "unit/crosspromo/CrossPromoHarness.h"

using namespace crosspromo_test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

// Object names from the canvas down; the test driver finds the button by this path.
constexpr const char* kButtonPath = "Canvas/CrossPromo/BtnCrossPromo";

struct CrossPromoViewTest : CrossPromoHarness {
    void SetUp() override {
        // The harness comes first, since the view should be built under the settings and overrides
        // it installs.
        CrossPromoHarness::SetUp();
        engine::GameObject* canvas = engine::ui::CreateCanvas();
        view = CrossPromoView::Create(canvas->transform(), {0.5f, 0.5f}, {0, 0});
    }
    // Shows the view the way the win screen does: the button follows the videos.
    void ShowLikeTheWinScreen() {
        // Both callbacks capture the fixture, and each call to Tavrin::ShowCrossPromo hands over a
        // fresh pair.
        Tavrin::ShowCrossPromo(
            [this](const AssetModel& asset) {
                shown.push_back(asset.id);
                view.button->Show(asset.game ? asset.game->name : "");
            },
            [this] {
                failedAt.push_back(engine::Time::timeAsDouble());
                view.button->Hide();
            });
    }
    std::string ButtonText() const { return view.button->txtGameName->text; }

    CrossPromoView view;
    std::vector<int> shown;
    std::vector<double> failedAt;
};

TEST_F(CrossPromoViewTest, VideosPlayInRotationWhileTheNextOneIsBuffered) {
    // Four assets with three fetched up front: the fourth is left for the buffer and must not be
    // in the cache when the first video starts.
    Reply(ReplyWith(4, /*firstTime=*/3, /*buffer=*/1));
    VexaCrossPromo::Init();
    ShowLikeTheWinScreen();

    ASSERT_TRUE(Pump([&] { return shown.size() == 1; }, 5));
    EXPECT_EQ(ButtonText(), "Game 1");
    // The picture is the decoded frame, not an empty surface.
    engine::Image* content = view.square->videoManager()->Content.get();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->enabled());
    ASSERT_NE(content->texture, nullptr);
    EXPECT_EQ(content->texture->width(), 32);
    runtime.Tick();
    EXPECT_GT(content->texture->GetPixel(16, 16).a, 0.99f);
    EXPECT_FALSE(Cached(4));

    // Each video ends after half a second; the one after the third was
    // fetched while the third played, then the rotation starts over.
    ASSERT_TRUE(Pump([&] { return shown.size() == 5; }, 10));
    EXPECT_THAT(shown, ElementsAre(1, 2, 3, 4, 1));
    EXPECT_EQ(ButtonText(), "Game 1");
    // A single request although the rotation went past it: the video was stored and did not need a
    // second download.
    EXPECT_EQ(service.Hits("/videos/4.mp4"), 1);
    EXPECT_TRUE(HasRecord(4));
    EXPECT_TRUE(failedAt.empty());

    // Impressions are sent over the network too, so they have to land before they are counted.
    ASSERT_TRUE(Pump([] { return engine::Http::InFlight() == 0; }, 1));
    // Asset 1 was shown twice, first and fifth, and each showing counts as an impression.
    EXPECT_EQ(service.Hits("/track/impression?id=1"), 2);
    EXPECT_EQ(service.Hits("/track/impression?id=2"), 1);
    EXPECT_EQ(service.Hits("/track/click?id=1"), 0);
    EXPECT_THAT(analytics->events, Contains("design:Cross_Promo_Show_Game 4"));
}

TEST_F(CrossPromoViewTest, TappingTheButtonTracksTheClickAndOpensTheStorePageOfTheGameShown) {
    Reply(ReplyWith(3, 3, 0));
    VexaCrossPromo::Init();
    ShowLikeTheWinScreen();
    // Nothing playing yet: the hidden button takes no tap, the view ignores one.
    EXPECT_FALSE(engine::UiTestDriver::Click(kButtonPath));
    view.square->OnClickEvent();
    EXPECT_TRUE(openedUrls().empty());

    // Waits for the second video, so that a click wrongly tied to the first asset would be
    // noticed.
    ASSERT_TRUE(Pump([&] { return shown.size() == 2; }, 5));
    ASSERT_EQ(view.square->asset()->id, 2);
    EXPECT_TRUE(engine::UiTestDriver::Click(kButtonPath));
    ASSERT_TRUE(Pump([] { return engine::Http::InFlight() == 0; }, 1));

    EXPECT_THAT(openedUrls(), ElementsAre("https://store.test/store/apps/details?id=com.example.g2"));
    EXPECT_EQ(service.Hits("/track/click?id=2"), 1);
    EXPECT_EQ(service.Hits("/track/click?id=1"), 0);
    EXPECT_THAT(analytics->events, Contains("design:Cross_Promo_Click_Game 2"));
    EXPECT_THAT(analytics->events, Not(Contains("design:Cross_Promo_Click_Game 1")));
}

TEST_F(CrossPromoViewTest, StorePageQueryCannotBeSteeredByThePackageId) {
    EXPECT_EQ(SquareFormat::StoreUrl("com.example.g1"), "https://store.test/store/apps/details?id=com.example.g1");
    // Unescaped, the "&" would begin a second parameter and the "#" would cut off the rest as a
    // fragment.
    EXPECT_EQ(SquareFormat::StoreUrl("a&b=c d#e"), "https://store.test/store/apps/details?id=a%26b%3Dc%20d%23e");
}

TEST_F(CrossPromoViewTest, NothingToShowIsReportedOnceWhileRetriesLookAfterTwoThenFourSeconds) {
    // Nothing listens on this port, so the retrieval fails and leaves no asset to show.
    UseService("http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/api");
    VexaCrossPromo::Init();
    // The failed cycle has to be over before the show, so that the view finds nothing at once
    // instead of waiting for a reply.
    ASSERT_TRUE(CycleDone());
    ShowLikeTheWinScreen();
    ASSERT_TRUE(Pump([&] { return failedAt.size() == 1; }, 1));
    EXPECT_EQ(view.square->retries(), 1);
    // The retries look again quietly: the series is seen in its count.
    RunFor(1.9);
    EXPECT_EQ(view.square->retries(), 1);
    RunFor(0.2);
    EXPECT_EQ(view.square->retries(), 2);
    // Counted from the first failure: 1.9 s is too early and 2.1 s is past the first pause. The
    // next pause ends at 2 + 4 = 6 s, so 5.9 s still reads 2 and 6.1 s reads 3.
    RunFor(3.8);
    EXPECT_EQ(view.square->retries(), 2);
    RunFor(0.2);
    EXPECT_EQ(view.square->retries(), 3);
    EXPECT_EQ(failedAt.size(), 1u);
    EXPECT_EQ(log.Count(VexaCrossPromo::NO_VIDEO_MESSAGE), 1);
    EXPECT_TRUE(shown.empty());

    // Hidden during the 8 s pause: nothing more until the next show, which
    // reports afresh and starts a new series.
    RunFor(1);
    Tavrin::HideCrossPromo();
    EXPECT_EQ(view.square->retries(), 1);
    EXPECT_FALSE(view.square->isActive());
    // Longer than the 8 s pause that was pending, so a retry that survived hiding would show in
    // the count.
    RunFor(20);
    EXPECT_EQ(failedAt.size(), 1u);
    EXPECT_EQ(view.square->retries(), 1);

    ShowLikeTheWinScreen();
    ASSERT_TRUE(Pump([&] { return failedAt.size() == 2; }, 1));
    // Covers the 2 s pause of the new series but not the 4 s one after it, hence a count of 2.
    RunFor(3);
    EXPECT_EQ(failedAt.size(), 2u);
    EXPECT_EQ(view.square->retries(), 2);
}

TEST_F(CrossPromoViewTest, AGameInstalledMidRotationIsDroppedWhenItsTurnComes) {
    Reply(ReplyWith(3, 3, 0));
    VexaCrossPromo::Init();
    ShowLikeTheWinScreen();
    ASSERT_TRUE(Pump([&] { return shown.size() == 1; }, 5));
    // Installed only after the first video started, so asset 2 was accepted into the rotation and
    // must be caught at its turn.
    MobileCrossPromoWrapper::SetInstalledCheck(
        [](const GameToPromote& game) { return game.bundle_id == "com.example.g2"; });
    ASSERT_TRUE(Pump([&] { return shown.size() == 3; }, 5));
    EXPECT_THAT(shown, ElementsAre(1, 3, 1));
    // The asset is gone from the shared list as well, not just skipped once.
    for (const auto& asset : VexaCrossPromo::Info().Assets) EXPECT_NE(asset->id, 2);
}

TEST_F(CrossPromoViewTest, AVideoThatCannotBePlayedIsReportedWithoutARetry) {
    struct Case {
        // The spoil function damages the cached file, and the message is the log text that damage
        // must lead to.
        const char* name;
        std::function<void(const fs::path&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); }, "Can not read the file because it doesn't exist"},
        {"not a video", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "not a video"; }, "cannot play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one fixture, so the promotion and the records of the previous case are
        // cleared by hand.
        VexaCrossPromo::ResetForTests();
        failedAt.clear();
        analytics->events.clear();
        log.Clear();
        Reply(ReplyWith(1, 1, 0));
        VexaCrossPromo::Init();
        ASSERT_TRUE(CycleDone());
        // Done after the cycle has finished, so the promotion still counts the video as ready and
        // the fault appears only at playback.
        c.spoil(cache / "1" / "promo1.mp4");

        ShowLikeTheWinScreen();
        ASSERT_TRUE(Pump([&] { return !failedAt.empty(); }, 3));
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_FALSE(view.square->videoManager()->Content->enabled());
        ASSERT_FALSE(analytics->events.empty());
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(analytics->events.back().rfind("error:", 0), 0u);
        // Longer than the 2 s and 4 s pauses together, so a retry series would have had time to
        // report or show something.
        RunFor(10);
        EXPECT_EQ(failedAt.size(), 1u);
        EXPECT_TRUE(shown.empty());
    }
}

}  // namespace

TEST_F(CrossPromoViewTest, ShowingAgainDuringARetryPauseKeepsOneRetrySeries) {
    UseService("http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/api");
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    // The next win screen comes during the 2 s pause, after the last one
    // closed (hidden) or straight away (shown again).
    for (const bool hiddenBetween : {true, false}) {
        SCOPED_TRACE(hiddenBetween ? "hidden between" : "shown again");
        // Ends the series left by the previous pass, so each pass starts hidden.
        Tavrin::HideCrossPromo();
        failedAt.clear();
        log.Clear();
        ShowLikeTheWinScreen();
        ASSERT_TRUE(Pump([&] { return failedAt.size() == 1; }, 1));
        // Stops halfway through the 2 s pause, with the first series still waiting when the next
        // show comes.
        RunFor(1);
        if (hiddenBetween) Tavrin::HideCrossPromo();
        ShowLikeTheWinScreen();
        ASSERT_TRUE(Pump([&] { return failedAt.size() == 2; }, 1));
        // One series from the second show: a retry after 2 s, the next 4 s
        // later; an earlier series left running would count on.
        RunFor(2.1);
        EXPECT_EQ(view.square->retries(), 2);
        // 6.1 s after the second show's failure, just past 2 + 4. A leftover first series would
        // have added its own retry one second after that show and pushed the count higher.
        RunFor(4);
        EXPECT_EQ(view.square->retries(), 3);
        RunFor(1);
        EXPECT_EQ(failedAt.size(), 2u);  // one report per show
        EXPECT_EQ(log.Count(VexaCrossPromo::NO_VIDEO_MESSAGE), 2);
    }
}

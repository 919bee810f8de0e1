/*
 * Drives the cross-promotion client from Init to a filled cache against a local test service, then
 * checks the request sent, the assets kept and the files and records left on disk. A test usually
 * sets up the cache, chooses the reply, calls Init and waits for the cycle to finish before
 * looking at anything. Replies that fail, make no sense or never arrive lead to the cached videos
 * instead, and the checks tell a service that answered badly from one that could not be reached.
 * Show and Hide calls made before Init are remembered and settled by it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/UiFactory.h"
#include "services/crosspromo/CrossPromoRestClient.h"
#include "services/crosspromo/view/CrossPromoView.h"
#include "services/crosspromo/view/SquareFormat.h"
#include "unit/crosspromo/CrossPromoHarness.h"

using namespace crosspromo_test;
using ::testing::ElementsAre;

namespace {

struct CrossPromoClientTest : CrossPromoHarness {
    // Keeps the order of the list, so tests can check order as well as content.
    std::vector<int> AssetIds() const {
        std::vector<int> ids;
        for (const auto& a : VexaCrossPromo::Info().Assets) ids.push_back(a->id);
        return ids;
    }
    // Records the game-time moment of every failed request.
    void WatchFailures() {
        // The callback writes into this fixture, so it must be removed before the fixture goes;
        // TearDown does that ahead of the harness's own clean-up.
        failureSink = engine::Log::AddSink([this](engine::LogLevel, const std::string& line) {
            if (line.find("Failed to retrieve game information for cross promotion") != std::string::npos)
                failed.push_back(engine::Time::timeAsDouble());
        });
    }
    void TearDown() override {
        if (failureSink >= 0) engine::Log::RemoveSink(failureSink);
        CrossPromoHarness::TearDown();
    }
    std::vector<double> failed;
    // -1 means no sink was added; most tests never call WatchFailures.
    int failureSink = -1;
};

TEST_F(CrossPromoClientTest, FirstPassStoresAndDownloadsOnlyTheFirstTimeVideos) {
    PreCache(1);  // from an earlier session: reported, kept, not fetched again
    Reply(ReplyWith(5, /*firstTime=*/2, /*buffer=*/1));
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());

    ASSERT_EQ(service.Requests(), 1);
    EXPECT_EQ(service.tokens[0], kToken);
    // The cached id is part of the query, so the cache has to be read before the request goes out.
    EXPECT_EQ(service.queries[0], "bundleId=com.tavrin.littlechores&os=android&filesInCache=1");
    const CrossPromoInfo& info = VexaCrossPromo::Info();
    EXPECT_TRUE(info.HasInternet);
    EXPECT_TRUE(info.CrossPromoIsReady);
    EXPECT_THAT(AssetIds(), ElementsAre(1, 2, 3, 4, 5));
    for (int id = 1; id <= 5; ++id) {
        // All five assets are listed, but with a first-time count of 2 only ids 1 and 2 get a
        // record and a file. Id 1 was already on disk, so id 2 is the single download.
        EXPECT_EQ(HasRecord(id), id <= 2) << id;
        EXPECT_EQ(Cached(id), id <= 2) << id;
    }
    EXPECT_EQ(service.Hits("/videos/1.mp4"), 0);
    EXPECT_EQ(service.Hits("/videos/2.mp4"), 1);
}

TEST_F(CrossPromoClientTest, InstalledGameIsSetAsideAndStaleFilesGoWithTheirRecords) {
    PreCache(9);                        // no longer promoted
    PreCache(8, /*withRecord=*/false);  // a stray file
    // Asset 2 counts as installed, so it must leave the list before the downloads are chosen; the
    // zero hits on its video check that.
    MobileCrossPromoWrapper::SetInstalledCheck(
        [](const GameToPromote& game) { return game.bundle_id == "com.example.g2"; });
    Reply(ReplyWith(3, 3, 0));
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());

    const CrossPromoInfo& info = VexaCrossPromo::Info();
    EXPECT_THAT(AssetIds(), ElementsAre(1, 3));
    ASSERT_EQ(info.GamesInstalled.size(), 1u);
    EXPECT_EQ(info.GamesInstalled[0]->id, 2);
    EXPECT_EQ(service.Hits("/videos/2.mp4"), 0);
    EXPECT_TRUE(Cached(1) && Cached(3));
    EXPECT_FALSE(Cached(9));
    EXPECT_FALSE(HasRecord(9));
    // A file without a record is removed as well, so clean-up cannot rely on records to find stale
    // files.
    EXPECT_FALSE(Cached(8));
}

TEST_F(CrossPromoClientTest, PathsLeavingTheCacheAreRefusedBeforeAnythingIsWritten) {
    const fs::path outside = data / "outside";
    fs::create_directories(outside);
    fs::create_directories(cache);
    // A link inside the cache that leads out of it, for the path that looks correct as text.
    fs::create_directory_symlink(outside, cache / "link");
    const std::string absolute = (data / "absolute.mp4").string();
    // The first-time count covers all five, so an asset that is not downloaded was refused and not
    // merely left for later.
    Reply(ReplyJson({AssetJson(1, "../escape.mp4"), AssetJson(2, absolute), AssetJson(3, "a/../../up.mp4"),
                     AssetJson(4, "link/through.mp4"), AssetJson(5, "")},
                    5, 0));
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());

    EXPECT_THAT(AssetIds(), ElementsAre(5));
    EXPECT_EQ(service.Hits("/videos/5.mp4"), 1);
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(service.Hits("/videos/" + std::to_string(id) + ".mp4"), 0) << id;
    EXPECT_FALSE(fs::exists(data / "escape.mp4"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists(data / "up.mp4"));
    // The link could have let a write through without leaving a trace in the cache, so its target
    // is checked directly.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(Cached(5));
    // One message for each refused asset: none is skipped silently and none is tried twice.
    EXPECT_EQ(log.Count("Refused cache file path"), 4);
    // Only the safe asset got a record.
    EXPECT_FALSE(engine::SettingsStore::HasKey("VexaAdsescape.mp4"));
    // Record keys join folder and file name, so link/through.mp4 would have been stored under this
    // one.
    EXPECT_FALSE(engine::SettingsStore::HasKey("linkthrough.mp4"));
    EXPECT_TRUE(HasRecord(5));
}

TEST_F(CrossPromoClientTest, ErrorStatusesAreRetriedWithGrowingPausesUntilOneSucceeds) {
    WatchFailures();
    Reply("{}", 500);
    VexaCrossPromo::Init();
    // Four failures give the three gaps compared below.
    ASSERT_TRUE(Pump([&] { return failed.size() >= 4; }, 5));
    // The service answered, so this is not the offline case.
    EXPECT_TRUE(VexaCrossPromo::Info().HasInternet);
    // Each pause is twice the one before.
    const double pauses[] = {0.2, 0.4, 0.8};
    for (int i = 0; i < 3; ++i) {
        const double gap = failed[i + 1] - failed[i];
        EXPECT_GE(gap, pauses[i] - 1e-6) << "after failure " << i + 1;
        // A retry can start only on a frame and the reply takes some frames too, so up to four
        // frames of 1/60 s are allowed on top. The third gap may be 0.8 to about 0.867 s.
        EXPECT_LE(gap, pauses[i] + 4.0 / 60) << "after failure " << i + 1;
    }
    EXPECT_EQ(log.Count("Failed to retrieve game information for cross promotion 500 HTTP status 500"), 4);

    Reply(ReplyWith(1, 1, 0));
    // CurrentGame is set only from a usable reply, so the fifth request must have been read and
    // not just received.
    ASSERT_TRUE(Pump([&] { return service.Requests() == 5 && VexaCrossPromo::Info().CurrentGame; }, 5));
    // The count is 1 again after the success, rather than continuing from the four failures.
    EXPECT_EQ(VexaCrossPromo::RestClient()->retries(), 1);
    // Longer than the pauses seen so far, to catch a retry still pending after the success.
    RunFor(5);
    EXPECT_EQ(service.Requests(), 5);
}

TEST_F(CrossPromoClientTest, NotFoundIsNotRetried) {
    Reply("{}", 404);
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    // The retry pauses above start at 0.2 s, so a retry would show up well within this time.
    RunFor(30);
    EXPECT_EQ(service.Requests(), 1);
    // A 404 is still an answer, so the service counts as reachable.
    EXPECT_TRUE(VexaCrossPromo::Info().HasInternet);
}

TEST_F(CrossPromoClientTest, BrokenRepliesFallBackToTheCache) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // The first three arrive with status 200, so the fault has to be noticed in the body and not
    // in the status.
    const Case cases[] = {{"empty body", "", 200},
                          {"not JSON", "{\"promote_assets\": [", 200},
                          {"wrong shape", R"({"promote_assets": "nope"})", 200},
                          {"server error", "{}", 503}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over with fresh client state, records and files, because the previous
        // one has already deleted video 3.
        VexaCrossPromo::ResetForTests();
        engine::SettingsStore::DeleteAll();
        std::error_code ec;
        fs::remove_all(cache, ec);
        PreCache(1);
        PreCache(2);
        PreCache(3, /*withRecord=*/false);
        Reply(c.body, c.status);
        VexaCrossPromo::Init();
        ASSERT_TRUE(CycleDone());

        const CrossPromoInfo& info = VexaCrossPromo::Info();
        EXPECT_TRUE(info.HasInternet);
        // Nothing of the broken reply may be taken over, not even in part.
        EXPECT_EQ(info.CurrentGame, nullptr);
        std::vector<int> ids = AssetIds();
        // The order in which cached files are found does not matter here.
        std::sort(ids.begin(), ids.end());
        EXPECT_THAT(ids, ElementsAre(1, 2));
        EXPECT_TRUE(Cached(1) && Cached(2));
        EXPECT_FALSE(Cached(3));  // a file without a record cannot be shown
    }
    // The log is not cleared between cases, so this covers all four: only the empty body gives
    // this message.
    EXPECT_EQ(log.Count("JSON Empty"), 1);
}

TEST_F(CrossPromoClientTest, AnUnreachableServiceIsTheOfflineCase) {
    engine::GameObject* canvas = engine::ui::CreateCanvas();
    CrossPromoView::Create(canvas->transform(), {0.5f, 0.5f}, {0, 0});
    int failuresSeen = 0, shown = 0;
    // Two ways to fail: a scheme that is not HTTP, and a port where nothing listens.
    const std::string addresses[] = {"ftp://127.0.0.1/api",
                                     "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/api"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        VexaCrossPromo::ResetForTests();
        // The message is looked for once per address, so an earlier one must not be left in the
        // log.
        log.Clear();
        failuresSeen = 0;
        UseService(address);
        VexaCrossPromo::Init();
        ASSERT_TRUE(CycleDone());
        const CrossPromoInfo& info = VexaCrossPromo::Info();
        EXPECT_FALSE(info.HasInternet);
        // Nothing was cached, so the fallback finds nothing either; the client still reports
        // ready, with an empty list.
        EXPECT_TRUE(info.Assets.empty());
        EXPECT_TRUE(info.CrossPromoIsReady);

        VexaCrossPromo::Show([&](const AssetRef&) { ++shown; }, [&] { ++failuresSeen; });
        ASSERT_TRUE(Pump([&] { return failuresSeen > 0; }, 1));
        // Never reset in the loop, so it stays 0 across both addresses.
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(log.Contains(VexaCrossPromo::NO_VIDEO_MESSAGE));
    }

    // Once the service can be reached, the next Show asks again at once.
    Reply(ReplyWith(1, 1, 0));
    // The running client is pointed at the working server without another Init, so the new request
    // below can only come from Show.
    VexaCrossPromo::RestClient()->baseUrl = server.Url("/api");
    // The service counts requests over the whole test, so the check is on the difference.
    const int before = service.Requests();
    VexaCrossPromo::Show([&](const AssetRef&) { ++shown; }, [&] { ++failuresSeen; });
    ASSERT_TRUE(Pump([&] { return shown > 0; }, 3));
    EXPECT_EQ(service.Requests(), before + 1);
    EXPECT_TRUE(VexaCrossPromo::Info().HasInternet);
}

TEST_F(CrossPromoClientTest, ShowBeforeInitFailsAtOnceAndIsCarriedOutByInit) {
    engine::GameObject* canvas = engine::ui::CreateCanvas();
    CrossPromoView view = CrossPromoView::Create(canvas->transform(), {0.5f, 0.5f}, {0, 0});
    // The video is already on disk, so showing it does not have to wait for a download.
    PreCache(1);
    Reply(ReplyWith(1, 1, 0));
    std::vector<int> shown;
    int failed = 0;
    VexaCrossPromo::Show([&](const AssetRef& a) { shown.push_back(a ? a->id : -1); }, [&] { ++failed; });
    // The failure callback has run by the time Show returns; no frame passes in between.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(view.square->isActive());

    VexaCrossPromo::Init();
    ASSERT_TRUE(Pump([&] { return !shown.empty(); }, 3));
    EXPECT_THAT(shown, ElementsAre(1));
    // The early Show ends up calling both callbacks, failure first and success after Init, but
    // each of them once.
    EXPECT_EQ(failed, 1);
}

TEST_F(CrossPromoClientTest, HideBeforeInitCancelsTheRememberedShow) {
    engine::GameObject* canvas = engine::ui::CreateCanvas();
    CrossPromoView view = CrossPromoView::Create(canvas->transform(), {0.5f, 0.5f}, {0, 0});
    PreCache(1);
    Reply(ReplyWith(1, 1, 0));
    int shown = 0;
    VexaCrossPromo::Show([&](const AssetRef&) { ++shown; }, [] {});
    // The set-up matches the test above apart from this call, so the missing show is due to Hide.
    VexaCrossPromo::Hide();
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    // Leaves time for a show that comes late, after the cycle has finished.
    RunFor(2);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(view.square->isActive());
}

TEST_F(CrossPromoClientTest, SecondInitOnlyWarns) {
    Reply(ReplyWith(1, 1, 0));
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    VexaCrossPromo::Init();
    RunFor(1);
    EXPECT_TRUE(log.Contains("You already init the cross promotion."));
    EXPECT_EQ(service.Requests(), 1);
    int hosts = 0;
    // Adds 1 for each root object with the client's host name; a second Init must not create
    // another host.
    for (const auto& root : runtime.scene().roots()) hosts += root->name() == CrossPromoRestClient::HOST_NAME;
    EXPECT_EQ(hosts, 1);
}

}  // namespace

// A file directly in the cache has its bare name as record key. If the folder name got into the
// key on one side only, the record would not be found, and the video would be deleted or fetched
// again.
TEST_F(CrossPromoClientTest, VideoWithoutAFolderIsKeptAcrossRelaunchesOnlineAndOffline) {
    Reply(ReplyJson({AssetJson(1, "promo1.mp4")}, 1, 0));
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    ASSERT_TRUE(fs::exists(cache / "promo1.mp4"));
    ASSERT_EQ(service.Hits("/videos/1.mp4"), 1);

    // Relaunched: the file is reported, kept and not fetched again.
    VexaCrossPromo::ResetForTests();
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    EXPECT_EQ(service.queries.back(), "bundleId=com.tavrin.littlechores&os=android&filesInCache=1");
    // Hits add up over the whole test, so 1 means the relaunch fetched nothing.
    EXPECT_EQ(service.Hits("/videos/1.mp4"), 1);
    EXPECT_TRUE(fs::exists(cache / "promo1.mp4"));

    // Relaunched offline: the cached video is still there to promote.
    VexaCrossPromo::ResetForTests();
    UseService("http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/api");
    VexaCrossPromo::Init();
    ASSERT_TRUE(CycleDone());
    EXPECT_FALSE(VexaCrossPromo::Info().HasInternet);
    // With no reply to read, the asset can only have been rebuilt from the cached file and its
    // record.
    EXPECT_THAT(AssetIds(), ElementsAre(1));
    EXPECT_TRUE(fs::exists(cache / "promo1.mp4"));
}

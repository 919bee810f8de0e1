/*
 * Runs the events uploader against a local test collector and checks that numbered events arrive
 * once and in order through lost answers, kills, pauses and a size cap. Events are appended to
 * events.jsonl; the uploader reads them in batches, sends each under an id, and keeps the last
 * acknowledged number and the pending batch in a state file. Tests pump the runtime until a
 * condition holds, since results are delivered while frames run. The data path is global, so it is
 * redirected to a temporary directory before the first append and put back at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/analytics/EventsFile.h"
#include "platform/sdk/analytics/EventsQueue.h"
#include "platform/sdk/analytics/EventsUploader.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/ResetForTests.h"
#include "services/core/VexaGameConfig.h"
#include "unit/analytics/TestCollector.h"

using namespace engine;
using ::testing::Each;
using ::testing::ElementsAre;
using testing_support::PumpUntil;
using testing_support::TestCollector;
namespace fs = std::filesystem;

namespace {

// Gives each test its own directory, named after the process and the test, so parallel runs do not
// read each other's queue.
struct EventsUpload : ::testing::Test {
    void SetUp() override {
        previous = Application::persistentDataPath();
        dir = fs::temp_directory_path() / ("lc_upload_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        // The uploader goes first: it works in the directory that is removed below.
        uploader.reset();
        // The size limit is shared by the whole process, so the cap test's 6000 bytes must not
        // reach later tests.
        EventsFile::SetMaxBytes(0);
        Application::SetPersistentDataPath(previous);
        fs::remove_all(dir);
    }

    // The padding makes lines long enough to reach the file's size cap with few events.
    void Write(int count, std::size_t padding = 0) {
        for (int i = 0; i < count; ++i)
            EventsFile::Append("test", "design", {{"n", i}, {"pad", std::string(padding, 'x')}});
    }
    // The numbers on disk, in file order. Each line must carry one, because the result is
    // dereferenced without a check.
    std::vector<std::uint64_t> FileSeqs() const {
        std::vector<std::uint64_t> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(*EventsQueue::SequenceOf(line));
        return out;
    }
    // Reads the state back from disk, so a test sees what a restarted process would find.
    EventsUploadState State() const { return EventsQueue::LoadState(EventsQueue::StatePath(dir)); }

    // When an uploader is already running, reset it first: the assignment builds the new one
    // before it destroys the old one, and both would work on the same files.
    void StartUploader(const std::string& url, std::size_t maxBatchLines = 500, double timeoutSeconds = 5) {
        EventsUploadSettings settings;
        settings.url = url;
        settings.intervalSeconds = 60;  // only Flush() or a backlog sends again
        settings.retryMinSeconds = retrySeconds;
        // Keeps the upper retry limit from falling below the lower one: 0.02 gives 0.05, while a
        // test that asks for 60 gets 60 for both.
        settings.retryMaxSeconds = std::max(retrySeconds, 0.05);
        settings.timeoutSeconds = timeoutSeconds;
        settings.maxBatchLines = maxBatchLines;
        uploader = std::make_unique<EventsUploader>(settings, dir);
        // Set before Start so that the first result is not missed. The thread check records
        // whether a result ever arrives away from the test's own thread.
        uploader->onBatch = [this](const EventsBatchResult& r) {
            results.push_back(r);
            if (std::this_thread::get_id() != mainThread) offMainThread = true;
        };
        uploader->Start();
    }
    // Counts lines at the collector, which may have them before the client has handled the answer.
    // A test that goes on to read the acknowledged state has to wait for that separately.
    bool UntilStored(std::size_t count, TestCollector& collector) {
        return PumpUntil(
            runtime, [&] { return collector.Stored().size() >= count; }, 10);
    }
    // Counts batches, not events.
    int Acknowledged() const {
        int n = 0;
        for (const auto& r : results) n += r.acknowledged;
        return n;
    }
    // What a SIGKILL leaves: the files as they are on disk at this moment.
    void Snapshot() {
        // Both files are copied together, because the pending batch in the state file refers to
        // numbers in the events file.
        for (const char* name : {"events.jsonl", "events.upload.json"})
            fs::copy_file(dir / name, dir / (std::string(name) + ".kill"));
    }
    // Moves the copies over whatever the stopped uploader left behind, which undoes its orderly
    // shutdown.
    void RestoreSnapshot() {
        for (const char* name : {"events.jsonl", "events.upload.json"})
            fs::rename(dir / (std::string(name) + ".kill"), dir / name);
    }

    // Declared before the uploader and therefore destroyed after it.
    Runtime runtime;
    fs::path previous, dir;
    std::unique_ptr<EventsUploader> uploader;
    std::vector<EventsBatchResult> results;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    // Read by StartUploader, so a test that changes it must do so before starting.
    double retrySeconds = 0.02;
};

// Both ends are included: Range(5, 7) gives 5, 6, 7.
std::vector<std::uint64_t> Range(std::uint64_t first, std::uint64_t last) {
    std::vector<std::uint64_t> out;
    for (auto s = first; s <= last; ++s) out.push_back(s);
    return out;
}

TEST_F(EventsUpload, BatchesAreSentGzippedAcknowledgedAndNeverSentAgain) {
    TestCollector collector;
    collector.Start();
    Write(25);
    const auto seqs = FileSeqs();
    ASSERT_EQ(seqs, Range(seqs.front(), seqs.front() + 24));  // numbered in order, no gaps

    StartUploader(collector.Url(), /*maxBatchLines=*/10);
    // 25 lines in batches of at most 10 make three requests of 10, 10 and 5.
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return Acknowledged() == 3; }, 10));
    EXPECT_EQ(collector.Stored(), seqs);
    const auto requests = collector.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) EXPECT_EQ(r.encoding, "gzip");
    EXPECT_EQ(requests[0].seqs.size(), 10u);
    EXPECT_NE(requests[0].id, requests[1].id);
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(State().acked, seqs.back());
    EXPECT_FALSE(State().pending.has_value());

    Write(4);
    // The regular interval is 60 s, longer than the 10 s the test waits, so only the flush can
    // send these four lines in time.
    uploader->Flush();
    ASSERT_TRUE(UntilStored(29, collector));
    EXPECT_EQ(collector.Stored(), Range(seqs.front(), seqs.back() + 4));
    EXPECT_EQ(collector.Requests().size(), 4u);
}

TEST_F(EventsUpload, OfflineKeepsEverythingAndSendsItOnceWhenTheCollectorAppears) {
    // The port is kept so that the collector can later appear at the very address the uploader has
    // been failing to reach.
    const int port = testing_support::ClosedPort();
    Write(12);
    LogCapture log;
    StartUploader("http://127.0.0.1:" + std::to_string(port) + "/collect", /*maxBatchLines=*/5);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return results.size() >= 3; }, 10));
    for (const auto& r : results) {
        EXPECT_FALSE(r.acknowledged);
        EXPECT_EQ(r.kind, HttpErrorKind::Network);
        EXPECT_EQ(r.id, results[0].id);  // the same batch each time, never a new one
    }
    EXPECT_EQ(log.Count("did not take batch"), 1);  // once per failure streak
    Write(3);

    TestCollector collector;
    collector.StartOn(port);
    ASSERT_TRUE(UntilStored(15, collector));
    // The last lines are stored before their answer has been handled, so the pending record may
    // outlive them for a moment.
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return !State().pending.has_value(); }, 5));
    EXPECT_EQ(collector.Stored(), FileSeqs());
    // The first request to get through carries the id that failed offline, so the batch was kept
    // and not rebuilt.
    EXPECT_EQ(collector.Requests().front().id, results[0].id);
    EXPECT_TRUE(log.Contains("reachable again"));
}

TEST_F(EventsUpload, BatchWhoseAnswerWasLostIsSentAgainUnderItsIdAndDropped) {
    TestCollector collector;
    collector.Start();
    // For one request the collector stores the lines but reports failure. The client cannot tell
    // this from a real loss and must resend; the unchanged id is what lets the collector discard
    // the copy.
    collector.SetMode(TestCollector::Mode::StoreThenFail, 1);
    Write(6);
    StartUploader(collector.Url());
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return Acknowledged() == 1; }, 10));
    const auto requests = collector.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, requests[1].id);
    EXPECT_FALSE(requests[0].duplicate);
    EXPECT_TRUE(requests[1].duplicate);
    EXPECT_EQ(collector.Stored(), FileSeqs());
}

TEST_F(EventsUpload, StartAfterAKillMidUploadResendsOnlyWhatWasNeverAcknowledged) {
    TestCollector collector;
    collector.Start();
    Write(10);
    const auto first = FileSeqs().front();
    // The second batch reaches the collector, and the process dies before the answer.
    collector.SetMode(TestCollector::Mode::StoreThenHold, 1, /*afterRequests=*/1);
    StartUploader(collector.Url(), /*maxBatchLines=*/5);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return Acknowledged() == 1; }, 10));
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return collector.Holding(); }, 10));
    ASSERT_TRUE(UntilStored(10, collector));
    // Taken while the answer is still outstanding: ten lines are stored, but only the first five
    // are acknowledged on disk.
    Snapshot();
    // Destroyed before the collector lets go, so the held answer cannot reach this uploader and
    // complete the batch.
    uploader.reset();
    collector.Release();
    RestoreSnapshot();
    EXPECT_EQ(State().acked, first + 4);
    ASSERT_TRUE(State().pending.has_value());

    Write(3);  // the next session's own events
    // Cleared so that the count below covers the second session only: the resent batch and the one
    // with the new events.
    results.clear();
    StartUploader(collector.Url(), /*maxBatchLines=*/5);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return Acknowledged() == 2; }, 10));
    const auto requests = collector.Requests();
    // Two requests before the kill, the resent batch, and the batch of three new events.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].id, requests[1].id);
    EXPECT_EQ(requests[2].seqs, Range(first + 5, first + 9));  // the unacknowledged batch only
    EXPECT_TRUE(requests[2].duplicate);
    EXPECT_EQ(requests[3].seqs, Range(first + 10, first + 12));
    EXPECT_EQ(collector.Stored(), Range(first, first + 12));
}

TEST_F(EventsUpload, CapDroppingUnsentLinesLeavesTheQueueConsistent) {
    EventsFile::SetMaxBytes(6000);
    TestCollector collector;
    collector.Start();
    // Nothing is taken, so the 20 lines, which fit into one batch, stay pending as a whole.
    collector.SetMode(TestCollector::Mode::Refuse);
    Write(20, /*padding=*/150);
    const auto before = FileSeqs();
    StartUploader(collector.Url());
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return !results.empty(); }, 10));
    uploader.reset();
    const auto pending = State().pending;
    ASSERT_TRUE(pending.has_value());
    ASSERT_EQ(pending->last, before.back());

    // The cap cuts into the unsent batch, then through lines never batched.
    Write(10, 150);
    auto kept = FileSeqs();
    // These two checks make sure the scenario is the intended one: the cap removed the start of
    // the pending batch but not its end. With other line lengths the cut could miss the batch and
    // the test would prove nothing.
    ASSERT_GT(kept.front(), before.front());
    ASSERT_LE(kept.front(), pending->last);
    collector.SetMode(TestCollector::Mode::Answer);
    StartUploader(collector.Url());
    ASSERT_TRUE(UntilStored(kept.size(), collector));
    auto requests = collector.Requests();
    // Counted from the end because the number of refused tries before it depends on timing. The
    // last request carries the newer lines, the one before it the rest of the pending batch.
    const auto& resent = requests[requests.size() - 2];
    EXPECT_EQ(resent.id, pending->id);
    EXPECT_EQ(resent.seqs, Range(kept.front(), pending->last));  // what is left of it
    EXPECT_EQ(collector.Stored(), kept);

    // Offline for longer than the cap holds: the oldest unsent lines are gone
    // and counted once; everything kept still goes, once.
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return State().acked == kept.back(); }, 5));
    uploader.reset();
    // The padding alone is 60 * 150 = 9000 bytes, more than the 6000 allowed, so lines that were
    // never sent are certain to fall out.
    Write(60, 150);
    kept = FileSeqs();
    const auto storedBefore = collector.Stored().size();
    const auto ackedBefore = State().acked;
    ASSERT_GT(kept.front(), ackedBefore + 1);
    LogCapture log;
    StartUploader(collector.Url());
    ASSERT_TRUE(UntilStored(storedBefore + kept.size(), collector));
    // The lost lines lie strictly between the two numbers: with 30 acknowledged and 50 the first
    // one kept, 31 to 49 are gone, which is 50 - 30 - 1 = 19.
    EXPECT_TRUE(log.Contains(std::to_string(kept.front() - ackedBefore - 1) + " analytics events were dropped"));
    const auto stored = collector.Stored();
    // Leaves out what the collector had before this part, so the rest must match the kept lines
    // exactly, without gaps or repeats.
    EXPECT_EQ(std::vector<std::uint64_t>(stored.begin() + static_cast<long>(storedBefore), stored.end()), kept);
}

TEST_F(EventsUpload, CollectorThatNeverAnswersHoldsNoFrameAndEndsAtTheTimeout) {
    TestCollector collector;
    collector.Start();
    collector.SetMode(TestCollector::Mode::StoreThenHold, 1);
    Write(3);
    retrySeconds = 60;  // no second try while the first is looked at
    StartUploader(collector.Url(), 500, /*timeoutSeconds=*/0.5);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return collector.Holding(); }, 10));
    for (int i = 0; i < 30; ++i) runtime.Tick();
    EXPECT_FALSE(collector.WasReleased());  // every frame ran while the request was held

    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return !results.empty(); }, 10));
    EXPECT_TRUE(collector.Holding());  // the client gave up, the server did not
    EXPECT_EQ(results[0].kind, HttpErrorKind::Timeout);
    EXPECT_FALSE(results[0].acknowledged);
    // From the client's side nothing was confirmed, although the collector has the lines.
    EXPECT_EQ(State().acked, 0u);

    // The collector did store it: the retry, even with newer lines waiting,
    // is the same batch under the same id, so nothing is stored twice.
    Write(2);
    // Cuts short the 60 s retry wait. The old batch goes first and unchanged, then the two new
    // lines in a batch of their own: with the timed-out request that makes three.
    uploader->Flush();
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return Acknowledged() == 2; }, 10));
    const auto requests = collector.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].id, requests[0].id);
    EXPECT_EQ(requests[1].seqs, requests[0].seqs);
    EXPECT_EQ(collector.Stored(), FileSeqs());
    collector.Release();
}

TEST_F(EventsUpload, StopEndsAHeldTransferWithoutWaitingForItsTimeout) {
    TestCollector collector;
    collector.Start();
    collector.SetMode(TestCollector::Mode::StoreThenHold, 1);
    Write(1);
    StartUploader(collector.Url(), 500, /*timeoutSeconds=*/60);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return collector.Holding(); }, 10));
    uploader->Stop();  // a minute-long time-out would hang this test
    EXPECT_TRUE(collector.Holding());
    // A stopped transfer is neither a success nor a failure, so no result is reported, and the
    // batch stays pending for the next start.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(State().pending.has_value());
}

TEST_F(EventsUpload, PauseCancelsTheTransferAndSendsNothingUntilResumed) {
    TestCollector collector;
    collector.Start();
    collector.SetMode(TestCollector::Mode::StoreThenHold, 1);
    Write(2);
    StartUploader(collector.Url(), 500, /*timeoutSeconds=*/60);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return collector.Holding(); }, 10));
    uploader->SetPaused(true);
    Write(2);
    uploader->Flush();
    // The condition is never true, so this simply runs frames for 0.3 s, giving a wrongly sent
    // request time to arrive.
    PumpUntil(
        runtime, [] { return false; }, 0.3);
    EXPECT_EQ(collector.Requests().size(), 1u);
    EXPECT_TRUE(results.empty());  // the cancelled transfer reports nothing

    uploader->SetPaused(false);
    ASSERT_TRUE(PumpUntil(
        runtime, [&] { return Acknowledged() == 2; }, 10));
    const auto requests = collector.Requests();
    // The cancelled request, its repeat under the same id, and then the two lines written during
    // the pause.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].id, requests[0].id);
    EXPECT_EQ(collector.Stored(), FileSeqs());
}

// Works without the fixture because it switches between two directories, which is how it imitates
// a restart within one process.
TEST(EventsQueueFile, NumbersGoOnAcrossRestartsAndPastWhatWasAcknowledged) {
    const auto previous = Application::persistentDataPath();
    const fs::path dir = fs::temp_directory_path() / ("lc_queue_" + std::to_string(::getpid()));
    const fs::path other = dir / "other";
    fs::remove_all(dir);
    fs::create_directories(other);
    Application::SetPersistentDataPath(dir);
    EventsFile::Append("test", "a", {});
    EventsFile::Append("test", "b", {});
    EXPECT_EQ(EventsQueue::LastSequence(dir / "events.jsonl"), 2u);

    // Another directory in between makes the next append count afresh, as a restart does.
    Application::SetPersistentDataPath(other);
    EventsFile::Append("test", "elsewhere", {});
    Application::SetPersistentDataPath(dir);
    EventsFile::Append("test", "c", {});
    EXPECT_EQ(EventsQueue::LastSequence(dir / "events.jsonl"), 3u);

    // The file removed by hand after the collector had line 40: go on from there.
    fs::remove(dir / "events.jsonl");
    // With no events file left, the acknowledged number 40 is the only record of how far numbering
    // had come. Starting again at 1 would give new events numbers that count as already sent.
    ASSERT_TRUE(EventsQueue::SaveState(EventsQueue::StatePath(dir), {"abc", 40, std::nullopt}));
    Application::SetPersistentDataPath(other);
    EventsFile::Append("test", "elsewhere", {});
    Application::SetPersistentDataPath(dir);
    EventsFile::Append("test", "d", {});
    EXPECT_EQ(EventsQueue::LastSequence(dir / "events.jsonl"), 41u);

    // A line cut short by a power loss does not swallow the next run's first event.
    std::ofstream(dir / "events.jsonl", std::ios::app) << R"({"seq":42,"kind":"cut sh)";
    Application::SetPersistentDataPath(other);
    EventsFile::Append("test", "elsewhere", {});
    Application::SetPersistentDataPath(dir);
    EventsFile::Append("test", "e", {});
    // Reads from 41 with no upper number, at most 10 lines and 1 MiB. The result holds the events
    // "d" and "e"; the fragment between them is skipped.
    const auto batch = EventsQueue::Read(dir / "events.jsonl", 41, UINT64_MAX, 10, 1 << 20);
    ASSERT_EQ(batch.lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(batch.lines[1])["kind"], "e");

    Application::SetPersistentDataPath(previous);
    fs::remove_all(dir);
}

TEST(EventsQueueFile, ReadSkipsUnnumberedAndUnfinishedLinesAndBrokenRecordsStartOver) {
    const fs::path dir = fs::temp_directory_path() / ("lc_queue_read_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Only two of the six lines are usable. The others have no number, a number that is not one, a
    // text cut off before the newline, and a last line without a newline. The cut line and a
    // complete one share number 8, and the complete one must still be found.
    std::ofstream(dir / "events.jsonl") << "{\"time\":\"old\"}\n"
                                           "{\"seq\":7,\"kind\":\"a\"}\n"
                                           "{\"seq\":x}\n"
                                           "{\"seq\":8,\"kind\":\"cut sh\n"
                                           "{\"seq\":8,\"kind\":\"b\"}\n"
                                           "{\"seq\":9,\"kind\":\"half";
    auto batch = EventsQueue::Read(dir / "events.jsonl", 1, UINT64_MAX, 10, 1 << 20);
    EXPECT_EQ(batch.first, 7u);
    EXPECT_EQ(batch.last, 8u);
    EXPECT_THAT(batch.lines, ElementsAre("{\"seq\":7,\"kind\":\"a\"}\n", "{\"seq\":8,\"kind\":\"b\"}\n"));
    EXPECT_EQ(EventsQueue::LastSequence(dir / "events.jsonl"), 8u);
    // A batch keeps to its byte budget but always carries one line.
    EXPECT_EQ(EventsQueue::Read(dir / "events.jsonl", 1, UINT64_MAX, 10, 5).lines.size(), 1u);

    // Text that is not JSON, a missing acknowledged number, a negative one, and a pending batch
    // that ends before it begins. Each is rejected as a whole, so the valid 3 in the last record
    // is not kept either.
    for (const char* text : {"not json", R"({"install":"a"})", R"({"install":"a","acked":-1})",
                             R"({"install":"a","acked":3,"pending":{"id":"x","first":5,"last":4}})"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded.
        std::ofstream(EventsQueue::StatePath(dir)) << text;
        LogCapture log;
        const auto state = EventsQueue::LoadState(EventsQueue::StatePath(dir));
        EXPECT_EQ(state.acked, 0u);
        EXPECT_FALSE(state.pending.has_value());
        EXPECT_EQ(log.Count("unreadable"), 1);
    }
    fs::remove_all(dir);
}

TEST_F(EventsUpload, ServicesSendOnlyWithAnAddressAndConsent) {
    ResetServicesForTests();
    struct Case {
        std::string url;
        bool consent;
        bool sends;
    };
    // The sending case comes last on purpose: the consent checks after the loop use the collector
    // it leaves running.
    for (const Case& c : {Case{"", true, false}, Case{"http://127.0.0.1:9/collect", false, false},
                          Case{"http://127.0.0.1:9/collect", true, true}}) {
        SCOPED_TRACE(c.url + (c.consent ? " with consent" : " without consent"));
        VexaAnalytics::SetCollector(c.url, 30);
        VexaAnalytics::InitializeAnalytics(c.consent, false);
        EXPECT_EQ(VexaAnalytics::Collector() != nullptr && !VexaAnalytics::Collector()->paused(), c.sends);
    }
    VexaAnalytics::SetConsent(false);  // withdrawn: stop sending
    ASSERT_NE(VexaAnalytics::Collector(), nullptr);
    // Withdrawing consent pauses the collector but keeps it, so giving consent again can resume
    // the same queue.
    EXPECT_TRUE(VexaAnalytics::Collector()->paused());
    VexaAnalytics::SetConsent(true);
    EXPECT_FALSE(VexaAnalytics::Collector()->paused());
    ResetServicesForTests();
}

TEST(CollectorSettings, ShippedWithoutACollectorAndBadValuesKeepTheDefaults) {
    // Reads the settings file from the source assets, so an address added there by accident fails
    // this test.
    EXPECT_EQ(VexaGameConfig::LoadFile(fs::path(LC_SOURCE_ASSETS) / "VexaSettings.json").AnalyticsCollectorUrl, "");

    LogCapture log;
    const auto bad = VexaGameConfig::FromJson(
        {{"AnalyticsCollectorUrl", "ftp://collector.example.com"}, {"AnalyticsCollectorIntervalSeconds", -5}}, "t");
    EXPECT_EQ(bad.AnalyticsCollectorUrl, "");
    EXPECT_EQ(bad.AnalyticsCollectorIntervalSeconds, 30.0f);
    // One message for each rejected value; both settings then keep their defaults, an empty
    // address and 30 s.
    EXPECT_EQ(log.Count("AnalyticsCollector"), 2);

    const auto good = VexaGameConfig::FromJson(
        {{"AnalyticsCollectorUrl", "https://collect.example.com/v1"}, {"AnalyticsCollectorIntervalSeconds", 12}}, "t");
    EXPECT_EQ(good.AnalyticsCollectorUrl, "https://collect.example.com/v1");
    EXPECT_EQ(good.AnalyticsCollectorIntervalSeconds, 12.0f);
}

}  // namespace

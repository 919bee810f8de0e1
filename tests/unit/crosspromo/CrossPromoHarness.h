/*
 * Fixture for the cross promotion tests, with the helpers that script and observe it. SetUp
 * redirects process-wide state (data path, settings, URL hook, analytics), starts the service and
 * points the promotion at it; TearDown puts the paths and headless flag back. A test usually sets
 * a reply, starts the promotion and then drives frames with Pump until a condition holds. Requests
 * are answered on server threads, so the request log and the scripted reply are each guarded by
 * their own mutex, while the runtime ticks only on the test thread.
 */
#pragma once
// A session of the cross promotion against a loopback service: a temporary
// data folder and settings store, a promotion service with a scriptable
// reply and a few real clips, the analytics fake, and a loop that stops game
// time while a transfer is on the wire, so game-time pauses measure the
// same on every run however slow the machine is.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/net/Http.h"
#include "platform/storage/SettingsStore.h"
#include "services/core/ResetForTests.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/CrossPromoRestClient.h"
#include "services/crosspromo/CrossPromoSettings.h"
#include "services/crosspromo/MobileCrossPromoWrapper.h"
#include "services/crosspromo/SettingsStoreUtils.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "support/sdk/FakeGameAnalytics.h"
#include "unit/net/LoopbackServer.h"

// POSIX leaves this declaration to the program; ClipBytes passes it on so that ffmpeg runs with
// the environment of the test.
extern char** environ;

namespace crosspromo_test {

namespace fs = std::filesystem;

// UseService puts this in the settings, and TearDown searches the captured log lines for it.
inline constexpr const char* kToken = "c3b8f1e07a5d92468e1b7f0c4d2a9e6b35f08c71";
inline constexpr const char* kStoreHost = "https://store.test";

// A real clip made by the ffmpeg command line: 32x32 at 10 fps, `seconds` long.
inline std::string ClipBytes(const std::string& pattern, double seconds) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/lc-clip-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const fs::path out = fs::path(dir) / "clip.mp4";
    // Handed over as separate arguments with no shell between, so nothing needs quoting. For
    // "testsrc" and 0.5 the input is "testsrc=size=32x32:rate=10" cut at half a second, which is 5
    // frames.
    std::vector<std::string> args = {"ffmpeg",    "-v",
                                     "error",     "-y",
                                     "-f",        "lavfi",
                                     "-i",        pattern + "=size=32x32:rate=10",
                                     "-t",        std::to_string(seconds),
                                     "-pix_fmt",  "yuv420p",
                                     out.string()};
    // These pointers borrow the buffers of args, so args must stay alive and unchanged until the
    // spawn; the list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    std::string bytes;
    // The exit status is not looked at: a missing ffmpeg or a run that writes no file both end in
    // an empty string, which SetUp reports.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The file is complete only once ffmpeg has exited, so the wait has to come before the
        // read.
        waitpid(pid, &status, 0);
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return bytes;
}

// What the fake service was asked, read from the test thread.
struct ServiceLog {
    // Guards the three containers below, which server threads fill while the test reads them.
    std::mutex mutex;
    // Grows in step with queries, so equal indexes belong to the same request.
    std::vector<std::string> tokens;
    std::vector<std::string> queries;  // "bundleId=..&os=..&filesInCache=.."
    std::map<std::string, int> hits;   // path (with query for tracking) -> count

    // Looks up with find, because operator[] would add an entry for a path that was never
    // requested. Tracking keys include the query, as in "/track/click?id=2".
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex);
        const auto it = hits.find(path);
        return it == hits.end() ? 0 : it->second;
    }
    // Counts requests to the promotion endpoint alone; video and tracking requests show up in
    // hits.
    int Requests() {
        std::lock_guard lock(mutex);
        return static_cast<int>(queries.size());
    }
};

class CrossPromoHarness : public ::testing::Test {
protected:
    // Runs once per suite, and the clips outlive the suite, so further suites in the same process
    // skip the ffmpeg runs.
    static void SetUpTestSuite() {
        if (clips().empty()) {
            clips().push_back(ClipBytes("testsrc", 0.5));
            clips().push_back(ClipBytes("smptebars", 0.5));
            clips().push_back(ClipBytes("rgbtestsrc", 0.5));
        }
    }
    // Filled before a server starts and left unchanged afterwards, which is why the video handler
    // can read it without a lock.
    static std::vector<std::string>& clips() {
        static std::vector<std::string> c;
        return c;
    }

    void SetUp() override {
        ASSERT_FALSE(clips()[0].empty()) << "ffmpeg could not make the test clips";
        char pattern[] = "/tmp/lc-crosspromo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data = pattern;
        // Saved before the overrides below, so that TearDown can restore what the process had.
        previousData = engine::Application::persistentDataPath();
        previousHeadless = engine::Application::isHeadless();
        engine::Application::SetPersistentDataPath(data);
        engine::Application::SetHeadless(true);
        engine::Application::SetInternetReachableOverride(1);
        engine::Application::SetOpenUrlHook(&RecordUrl);
        // The list is static and would otherwise still hold the addresses opened by the previous
        // test.
        openedUrls().clear();
        engine::SettingsStore::OpenInMemory();
        engine::SettingsStore::DeleteAll();
        engine::GameAnalyticsSdk::SetInstance(analytics);
        ResetServicesForTests();
        // Cached looks in this folder directly, so the name has to match the one the promotion
        // stores its videos under.
        cache = data / "VexaAds";

        // Logs the request before answering it. The log lock is released before the reply lock is
        // taken, so the two are never held together.
        server.server.Get("/api/", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(service.mutex);
                service.tokens.push_back(req.get_header_value("token"));
                service.queries.push_back("bundleId=" + req.get_param_value("bundleId") +
                                          "&os=" + req.get_param_value("os") +
                                          "&filesInCache=" + req.get_param_value("filesInCache"));
            }
            std::lock_guard lock(replyMutex);
            res.status = replyStatus;
            res.set_content(reply, "application/json");
        });
        server.server.Get(R"(/videos/(\d+)\.mp4)", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            // Ids count from 1 and wrap around the three clips: id 3 gives index 2, id 4 gives
            // index 0 again.
            const size_t clip = (std::stoul(req.matches[1]) - 1) % clips().size();
            res.set_content(clips()[clip], "video/mp4");
        });
        server.server.Get(R"(/track/(click|impression))", [this](const httplib::Request& req, httplib::Response& res) {
            // The path arrives without its query, so the id is added back to keep the counts of
            // different assets apart.
            Count(req.path + "?id=" + req.get_param_value("id"));
            res.status = 204;
        });
        // The routes are in place before the server threads start to read them.
        server.Start();
        UseService(server.Url("/api"));
    }

    void TearDown() override {
        // Whatever a test did, the token never reached a log line.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        // Let late transfers land before the loop and the folder go away.
        for (int i = 0; i < 2000 && engine::Http::InFlight() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Runs after the wait above, which gives up after about two seconds. The saved values go
        // back after both resets, so neither reset can overwrite them.
        ResetServicesForTests();
        engine::ResetEngineForTests();
        engine::Application::SetHeadless(previousHeadless);
        engine::Application::SetPersistentDataPath(previousData);
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    // Replaces the settings as a whole. A test may call it again before starting the promotion,
    // for example with a closed port to play an unreachable service.
    void UseService(const std::string& baseUrl) {
        CrossPromoSettings settings;
        settings.baseUrl = baseUrl;
        settings.token = kToken;
        settings.storeHost = kStoreHost;
        CrossPromoSettings::Set(settings);
    }
    // Applies to requests answered from now on; the lock keeps a handler from pairing the new body
    // with the old status. Until the first call the service answers "{}" with 200.
    void Reply(const std::string& body, int status = 200) {
        std::lock_guard lock(replyMutex);
        reply = body;
        replyStatus = status;
    }

    // Asset `id` of the fake service: its file is "<id>/promo<id>.mp4" and its
    // game "com.example.g<id>".
    std::string AssetJson(int id, const std::string& filePath = "") const {
        // Values are pasted in without JSON escaping, so filePath must not contain quotes or
        // backslashes. It replaces only file_path; the address and the tracking links still follow
        // from the id.
        const std::string n = std::to_string(id);
        return R"({"id":)" + n + R"(,"file_path":")" + (filePath.empty() ? n + "/promo" + n + ".mp4" : filePath) +
               R"(","file_url":")" + server.Url("/videos/" + n + ".mp4") + R"(","tracking_link":")" +
               server.Url("/track/click?id=" + n) + R"(","tracking_impression":")" +
               server.Url("/track/impression?id=" + n) + R"(","game":{"name":"Game )" + n + R"(","apple_id":)" + n +
               R"(,"bundle_id":"com.example.g)" + n + R"(","url_scheme":"g)" + n + R"(://"}})";
    }
    std::string ReplyJson(const std::vector<std::string>& assets, int firstTime, int buffer) const {
        std::string list;
        // The comma goes before each element except the first, so an empty list gives a valid
        // empty array.
        for (const auto& a : assets) list += (list.empty() ? "" : ",") + a;
        return R"({"promote_assets":[)" + list + R"(],"first_time_videos_in_cache":)" + std::to_string(firstTime) +
               R"(,"buffer_videos":)" + std::to_string(buffer) + "}";
    }
    std::string ReplyWith(int count, int firstTime, int buffer) const {
        std::vector<std::string> assets;
        for (int id = 1; id <= count; ++id) assets.push_back(AssetJson(id));
        return ReplyJson(assets, firstTime, buffer);
    }

    // A video already in the cache from an earlier session, with its record.
    void PreCache(int id, bool withRecord = true) {
        // Mirrors what AssetJson describes for the same id, except that the tracking links and the
        // URL scheme stay empty.
        AssetModel asset;
        asset.id = id;
        asset.file_path = std::to_string(id) + "/promo" + std::to_string(id) + ".mp4";
        asset.file_url = server.Url("/videos/" + std::to_string(id) + ".mp4");
        asset.game = GameToPromote{"Game " + std::to_string(id), id, "com.example.g" + std::to_string(id), ""};
        // The same choice as in the video handler, so the cached bytes equal what a download of
        // this id would bring.
        const std::string& clip = clips()[(id - 1) % clips().size()];
        ASSERT_TRUE(
            CacheManager::WriteFile(asset.file_path, {reinterpret_cast<const uint8_t*>(clip.data()), clip.size()}));
        // Without the record the file lies in the cache with nothing in the settings store to
        // describe it.
        if (withRecord) SettingsStoreUtils::SaveAsset(asset);
    }
    bool Cached(int id) const {
        return fs::exists(cache / std::to_string(id) / ("promo" + std::to_string(id) + ".mp4"));
    }
    bool HasRecord(int id) const {
        // The key is the id followed directly by the file name without its folder: "4promo4.mp4"
        // for id 4.
        return engine::SettingsStore::HasKey(std::to_string(id) + "promo" + std::to_string(id) + ".mp4");
    }

    // Ticks until `done` or `gameSeconds` of game time pass; the clock is held
    // while a transfer is in flight (bounded by `wallSeconds`).
    bool Pump(const std::function<bool()>& done, double gameSeconds = 10, double wallSeconds = 20) {
        const double until = engine::Time::timeAsDouble() + gameSeconds;
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        // The condition is checked before the first tick, so one that already holds returns true
        // without moving the clock.
        while (!done()) {
            if (engine::Time::timeAsDouble() > until || std::chrono::steady_clock::now() > wallEnd) return false;
            // Game time moves only in Tick, so waiting here costs none of it. A transfer that
            // hangs is left at the wall limit, and the next check then returns false.
            while (engine::Http::InFlight() > 0 && std::chrono::steady_clock::now() < wallEnd)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            runtime.Tick();
        }
        return true;
    }
    void RunFor(double gameSeconds) {
        // The condition never holds, so this ends at the time limit and the false result is
        // expected. The 20 second wall limit still applies.
        Pump([] { return false; }, gameSeconds);
    }
    // Holds after a failed retrieval as well, so a true result says that the cycle is over, not
    // that there are videos.
    bool CycleDone() {
        return Pump([] {
            auto* client = VexaCrossPromo::RestClient();
            return VexaCrossPromo::Info().CrossPromoIsReady && client && !client->IsRetrieveInfo() &&
                   engine::Http::InFlight() == 0;
        });
    }

    // Static because the hook is a plain function with no fixture to write to.
    static std::vector<std::string>& openedUrls() {
        static std::vector<std::string> urls;
        return urls;
    }
    static bool RecordUrl(std::string_view url) {
        openedUrls().emplace_back(url);
        return true;
    }

    // Called on server threads and takes the log lock itself, so a caller must not already hold
    // it.
    void Count(const std::string& key) {
        std::lock_guard lock(service.mutex);
        ++service.hits[key];
    }

    // Declared ahead of the runtime and the server, so it is built before them and destroyed after
    // them.
    engine::LogCapture log;
    engine::Runtime runtime;
    testing_support::LoopbackServer server;
    ServiceLog service;
    std::mutex replyMutex;
    std::string reply = "{}";
    int replyStatus = 200;
    // Shared with the SDK, while the test keeps its own handle to read the recorded events.
    std::shared_ptr<engine::FakeGameAnalytics> analytics = std::make_shared<engine::FakeGameAnalytics>();
    fs::path data, cache, previousData;
    bool previousHeadless = false;
};

}  // namespace crosspromo_test

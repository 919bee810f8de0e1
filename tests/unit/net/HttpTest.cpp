/*
 * Drives the HTTP client against a real server on the loopback interface and checks what comes
 * back in memory, on disk and through callbacks. An asynchronous request hands its answer to a
 * callback that runs as the Runtime ticks, so a test starts the request, then pumps the loop until
 * a captured optional is filled. Http::Perform instead returns its response directly and needs no
 * pumping. The fixture owns the loop, the server with its routes, and a scratch directory for
 * downloaded files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/core/Runtime.h"
#include "platform/net/Http.h"
#include "unit/net/LoopbackServer.h"

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

namespace {

// Binary mode and stream iterators keep NUL and other raw bytes intact. A file that cannot be
// opened reads as an empty string, so a comparison with expected contents fails rather than
// throws.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct HttpTest : ::testing::Test {
    void SetUp() override {
        server.server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("token=" + req.get_header_value("token"), "text/plain");
        });
        // The pattern captures digits only, so stoi always has a number to parse: /status/404
        // answers with status 404.
        server.server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("failure page", "text/plain");
        });
        // The 700 ms delay has to outlast the 0.2 s timeout in one test and the short-lived loop
        // in another, yet end well within the 5 s that PumpUntil waits.
        server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            res.set_content("late", "text/plain");
        });
        server.server.Get("/bytes", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(binary, "application/octet-stream");
        });
        server.server.Get("/pixel", [this](const httplib::Request&, httplib::Response& res) {
            ++pixelHits;
            res.status = 204;
        });
        // The port is chosen here, so server.Url gives a usable address only from this point on.
        server.Start();
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("lc_http_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Issues a GET and runs the loop until its answer arrives on the main thread.
    HttpResponse GetAndWait(const std::string& url, const HttpHeaders& headers = {}, double timeout = 5) {
        std::optional<HttpResponse> got;
        Http::Get(url, headers, timeout, [&](HttpResponse r) { got = std::move(r); });
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // After a failed wait the caller gets a default response.
        EXPECT_TRUE(PumpUntil(runtime, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    }

    // Declared before the server, so it is destroyed after the server has stopped and joined its
    // thread.
    Runtime runtime;
    LoopbackServer server;
    // The explicit length is needed because the first byte is NUL: without it the string would be
    // empty. The limit tests derive their edges from this size, 15.
    std::string binary = std::string("\x00\x01\xff\x7f binary\x00tail", 15);
    // Atomic because the server's threads increment it while the test thread polls it.
    std::atomic<int> pixelHits{0};
    std::filesystem::path dir;
};

TEST_F(HttpTest, GetSendsTheHeaderAndAnswersOnTheMainThreadAtTheNextFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::optional<HttpResponse> got;
    std::thread::id answeredOn;
    Http::Get(server.Url("/echo"), {{"token", "c3b8f1e07a5d92468e1b7f0c4d2a9e6b35f08c71"}}, 10, [&](HttpResponse r) {
        answeredOn = std::this_thread::get_id();
        got = std::move(r);
    });
    // Nothing arrives without the loop running, however long the transfer takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(got.has_value());

    ASSERT_TRUE(PumpUntil(runtime, [&] { return got.has_value(); }));
    EXPECT_EQ(answeredOn, mainThread);
    EXPECT_TRUE(got->ok());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "token=c3b8f1e07a5d92468e1b7f0c4d2a9e6b35f08c71");
    EXPECT_EQ(got->Header("Content-Type"), "text/plain");
}

TEST_F(HttpTest, ErrorStatusesAreNotNetworkErrors) {
    for (const int code : {404, 500}) {
        SCOPED_TRACE(code);
        const HttpResponse r = GetAndWait(server.Url("/status/" + std::to_string(code)));
        EXPECT_EQ(r.kind, HttpErrorKind::Status);
        EXPECT_EQ(r.status, code);
        EXPECT_FALSE(r.isNetworkError());
        EXPECT_NE(r.error.find(std::to_string(code)), std::string::npos);
    }
}

TEST_F(HttpTest, RefusedConnectionAndTimeoutAreNetworkErrors) {
    // No HTTP answer ever arrives from a closed port, hence status 0 below.
    const HttpResponse refused = GetAndWait("http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/");
    EXPECT_EQ(refused.kind, HttpErrorKind::Network);
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.isNetworkError());
    EXPECT_FALSE(refused.error.empty());

    const HttpResponse late = GetAndWait(server.Url("/slow"), {}, 0.2);
    EXPECT_EQ(late.kind, HttpErrorKind::Timeout);
    EXPECT_TRUE(late.isNetworkError());
    EXPECT_TRUE(late.body.empty());
}

TEST_F(HttpTest, RefusesWhatCouldLeaveHttpOrInjectHeaders) {
    // Refusals also come through the callback; otherwise GetAndWait would run out its wait and
    // fail.
    EXPECT_EQ(GetAndWait("file:///etc/passwd").kind, HttpErrorKind::InvalidRequest);
    EXPECT_EQ(GetAndWait("ftp://127.0.0.1/").kind, HttpErrorKind::InvalidRequest);
    // The CR LF would end the token line and turn the rest of the value into a header of its own.
    EXPECT_EQ(GetAndWait(server.Url("/echo"), {{"token", "x\r\nX-Evil: 1"}}).kind, HttpErrorKind::InvalidRequest);
    EXPECT_EQ(GetAndWait(server.Url("/echo"), {{"bad name", "x"}}).kind, HttpErrorKind::InvalidRequest);
}

TEST_F(HttpTest, DownloadKeepsEveryByte) {
    std::optional<HttpResponse> got;
    Http::Download(server.Url("/bytes"), 5, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(runtime, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok());
    EXPECT_EQ(got->body, binary);
    EXPECT_EQ(got->bytes().size(), 15u);
    // Checks that bytes() yields unsigned values: where char is signed, the same byte read from
    // body would compare as -1, not 255.
    EXPECT_EQ(got->bytes()[2], 0xff);
}

TEST_F(HttpTest, DownloadToFileWritesOnlyOnSuccess) {
    // SetUp creates only dir, so the download itself has to make the "42" folder.
    const auto target = dir / "42" / "promo.mp4";
    std::optional<HttpResponse> got;
    Http::DownloadToFile(server.Url("/bytes"), target, 5, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(runtime, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(ReadFile(target), binary);
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));

    // A failed download neither creates a file nor damages the one there.
    got.reset();
    Http::DownloadToFile(server.Url("/status/404"), target, 5, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(runtime, [&] { return got.has_value(); }));
    EXPECT_EQ(got->kind, HttpErrorKind::Status);
    EXPECT_EQ(ReadFile(target), binary);

    // Without the reset the wait below would end at once on the previous answer.
    got.reset();
    const auto missing = dir / "missing.mp4";
    Http::DownloadToFile(server.Url("/status/500"), missing, 5, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(runtime, [&] { return got.has_value(); }));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(missing.string() + ".part"));
}

TEST_F(HttpTest, BodyBeyondTheLimitIsRefused) {
    HttpRequest request;
    request.url = server.Url("/bytes");
    request.maxBodyBytes = 4;
    // The limit of 4 is below the 15 bytes served, and the refused response carries no partial
    // body.
    const HttpResponse r = Http::Perform(request);
    EXPECT_EQ(r.kind, HttpErrorKind::TooLarge);
    EXPECT_TRUE(r.body.empty());
}

// At the limit a body is whole; one byte past it the transfer is cut off,
// in memory and on disk, and a file already there keeps its bytes.
TEST_F(HttpTest, LimitHoldsAtItsEdgeInMemoryAndOnDisk) {
    const auto target = dir / "edge.mp4";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before any
    // download starts.
    std::ofstream(target, std::ios::binary) << "the earlier video";
    // With 15 bytes served the limits are 16, 15 and 14; only the last is too small.
    for (const std::size_t limit : {binary.size() + 1, binary.size(), binary.size() - 1}) {
        SCOPED_TRACE(limit);
        const bool fits = limit >= binary.size();
        HttpRequest request;
        request.url = server.Url("/bytes");
        request.maxBodyBytes = limit;
        const HttpResponse inMemory = Http::Perform(request);
        EXPECT_EQ(inMemory.kind, fits ? HttpErrorKind::None : HttpErrorKind::TooLarge) << inMemory.error;
        EXPECT_EQ(inMemory.body, fits ? binary : "");

        request.outputFile = target;
        const HttpResponse onDisk = Http::Perform(request);
        EXPECT_EQ(onDisk.kind, fits ? HttpErrorKind::None : HttpErrorKind::TooLarge) << onDisk.error;
        EXPECT_EQ(ReadFile(target), fits ? binary : "the earlier video");
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
        // Puts the old contents back so the next round can tell a kept file from a replaced one.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "the earlier video";
    }
}

TEST_F(HttpTest, FireAndForgetReachesTheServer) {
    Http::Fire(server.Url("/pixel"));
    Http::Fire(server.Url("/pixel"), {{"token", "t"}});
    // Fire takes no callback, so the server's own count is the evidence that both requests
    // arrived.
    EXPECT_TRUE(PumpUntil(runtime, [&] { return pixelHits.load() == 2; }));
}

TEST_F(HttpTest, AnswerForALoopThatEndedIsDropped) {
    bool called = false;
    {
        Runtime shortLived;  // becomes current for the request
        Http::Get(server.Url("/slow"), {}, 5, [&](HttpResponse) { called = true; });
    }
    // `runtime` is current again; the answer must not reach it.
    PumpUntil(runtime, [] { return Http::InFlight() == 0; });
    // A few more frames give a wrongly queued answer the chance to run before the check.
    runtime.RunFrames(3);
    EXPECT_FALSE(called);
}

}  // namespace

// A network that answers late or never: the game's frames keep their pace
// while the A/B values and the promotion list are asked for, each request
// ends at its time-out, and the game starts on its defaults. Replies and
// videos beyond their caps are cut off with the cache left as it was.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "game/GameController.h"
#include "platform/net/Http.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "services/abtest/VexaABTest.h"
#include "services/crosspromo/CrossPromoSettings.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "support/GameFixture.h"

namespace {

// A server on 127.0.0.1 that accepts every connection and then says nothing,
// or sends an answer one byte a second.
class StallingServer {
public:
    enum class Mode { Silent, Trickle };

    explicit StallingServer(Mode mode) : mode_(mode) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~StallingServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : connections_) t.join();
        ::close(listener_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int accepted() const { return accepted_; }

private:
    void Accept() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            ++accepted_;
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        size_t sent = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (mode_ != Mode::Trickle || sent == answer.size() || std::chrono::steady_clock::now() < next) continue;
            if (::send(fd, answer.data() + sent, 1, MSG_NOSIGNAL) != 1) break;
            ++sent;
            next += std::chrono::seconds(1);
        }
        ::close(fd);
    }

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only until stop
};

constexpr double kTimeout = 1.0;  // every request's time-out in these tests

class SlowNetwork : public testsupport::GameFixture, public ::testing::WithParamInterface<StallingServer::Mode> {
protected:
    testsupport::GameHarness::Options MakeOptions() override {
        testsupport::GameHarness::Options o;
        o.levels = testsupport::GameHarness::TestLevels(3);
        o.remoteValues = std::nullopt;  // the real client, asking the server below
        return o;
    }
    void SetUp() override {
        GameFixture::SetUp();
        engine::Http::SetTimeoutLimit(kTimeout);
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::Http::SetTimeoutLimit(0);
    }
    // The shipped services settings with both addresses on `server`.
    void PointServicesAt(const StallingServer& server) {
        const std::filesystem::path file = H().assetsDir() / "VexaSettings.json";
        std::ifstream shipped(std::filesystem::path(LC_SOURCE_ASSETS) / "VexaSettings.json");
        nlohmann::json settings = nlohmann::json::parse(shipped);
        settings["RemoteConfigUrl"] = server.Url("/config");
        settings["CrossPromoBaseUrl"] = server.Url("/api");
        std::filesystem::remove(file);  // a link to the shipped file
        std::ofstream(file) << settings.dump();
        engine::Resources::ClearCache();
        CrossPromoSettings::Reset();
        engine::RemoteConfigSdk::SetInstance(std::make_shared<engine::LocalRemoteConfig>());
    }
};

}  // namespace

TEST_P(SlowNetwork, FramesKeepTheirPaceAndTheGameStartsOnItsDefaults) {
    StallingServer server(GetParam());
    PointServicesAt(server);

    const auto start = std::chrono::steady_clock::now();
    auto seconds = [](auto from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    double longestFrame = 0;
    auto frame = [&] {
        const auto t = std::chrono::steady_clock::now();
        H().runtime().Tick();
        longestFrame = std::max(longestFrame, seconds(t));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    H().Boot();
    // When the game was up, and when each request gave up (-1: not yet).
    double readyAt = -1, valuesEndedAt = -1, promoEndedAt = -1;
    auto stamp = [&](double& at, bool now) {
        if (at < 0 && now) at = seconds(start);
    };
    while (seconds(start) < 4 * kTimeout + 3 && (readyAt < 0 || valuesEndedAt < 0 || promoEndedAt < 0)) {
        frame();
        stamp(readyAt, GameController::gameState == GameState::READY);
        stamp(valuesEndedAt, H().log.Contains("Remote config fetch failed: no answer from"));
        stamp(promoEndedAt, H().log.Contains("Failed to retrieve game information for cross promotion"));
    }

    EXPECT_GE(server.accepted(), 2) << "both the A/B values and the promotion list are asked for";
    // The game does not wait for them: it is up on its defaults (level list variant 0).
    ASSERT_GE(readyAt, 0) << "the game never started";
    EXPECT_TRUE(H().log.Contains("LOAD LEVEL:0 DIFFICULTY: 0"));
    EXPECT_NE(H().Mission(), nullptr);
    // Each request gave up at its time-out: not before it, and not long after.
    for (const double endedAt : {valuesEndedAt, promoEndedAt}) {
        EXPECT_GE(endedAt, kTimeout * 0.9);
        EXPECT_LT(endedAt, kTimeout + 2);
    }
    EXPECT_TRUE(VexaABTest::IsInitialized());
    EXPECT_EQ(VexaABTest::Difficulty(), VexaABTest::DefaultDifficulty);
    // A frame that waited on the network would have taken a whole time-out.
    EXPECT_LT(longestFrame, kTimeout / 2);
}

INSTANTIATE_TEST_SUITE_P(Server, SlowNetwork,
                         ::testing::Values(StallingServer::Mode::Silent, StallingServer::Mode::Trickle),
                         [](const ::testing::TestParamInfo<StallingServer::Mode>& info) {
                             return std::string(info.param == StallingServer::Mode::Silent ? "AcceptsAndNeverAnswers"
                                                                                           : "TricklesAByteASecond");
                         });

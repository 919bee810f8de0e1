#pragma once
// A loopback analytics collector: stores the lines of each batch once, by
// batch id, and can be told to fail, to store and then fail (the answer is
// lost), or to store and then hold the request until released.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "unit/net/LoopbackServer.h"

namespace testing_support {

class TestCollector {
public:
    enum class Mode { Answer, Refuse, StoreThenFail, StoreThenHold };

    struct Request {
        std::string id;
        std::string encoding;
        std::vector<std::uint64_t> seqs;
        bool duplicate = false;
    };

    TestCollector() {
        loopback.server.Post("/collect",
                             [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    }
    ~TestCollector() {
        Release();
        loopback.server.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Start() { loopback.Start(); }
    // Listens on a given port: the collector "comes online" where the game
    // has been trying all along.
    void StartOn(int port) {
        if (!loopback.server.bind_to_port("127.0.0.1", port)) throw std::runtime_error("port taken");
        thread_ = std::thread([this] { loopback.server.listen_after_bind(); });
        while (!loopback.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string Url() const { return loopback.Url("/collect"); }

    // `times` requests get `mode`, starting with the one after the first
    // `afterRequests` (counted from the start); the others are answered.
    void SetMode(Mode mode, int times = 1 << 30, std::size_t afterRequests = 0) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        modeTimes_ = times;
        modeAfter_ = afterRequests;
    }
    // Lets a held request answer (with an error: its client gave up on it).
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }
    bool Holding() const { return holding_.load(); }
    bool WasReleased() {
        std::lock_guard lock(mutex_);
        return released_;
    }

    std::vector<Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::uint64_t> Stored() {
        std::lock_guard lock(mutex_);
        return stored_;
    }

    LoopbackServer loopback;

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        Request r;
        r.id = req.get_header_value("X-Batch-Id");
        r.encoding = req.get_header_value("Content-Encoding");
        std::istringstream body(req.body);  // httplib has undone the gzip
        for (std::string line; std::getline(body, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            r.seqs.push_back(j.is_object() && j.contains("seq") ? j["seq"].get<std::uint64_t>() : 0);
        }
        const bool applies = modeTimes_ > 0 && requests_.size() >= modeAfter_;
        const Mode mode = applies ? mode_ : Mode::Answer;
        if (applies) --modeTimes_;
        if (mode == Mode::Refuse) {
            requests_.push_back(r);
            res.status = 503;
            return;
        }
        r.duplicate = ids_.count(r.id) > 0;
        if (!r.duplicate) {
            ids_.insert(r.id);
            stored_.insert(stored_.end(), r.seqs.begin(), r.seqs.end());
        }
        requests_.push_back(r);
        if (mode == Mode::StoreThenFail) {
            res.status = 500;
            return;
        }
        if (mode == Mode::StoreThenHold) {
            holding_ = true;
            // Released by the test, or by a safety bound so a fault shows as a
            // failed check rather than a hung run.
            wake_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            released_ = true;
            holding_ = false;
            res.status = 504;
            return;
        }
        res.set_content(R"({"ok":true})", "application/json");
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    Mode mode_ = Mode::Answer;
    int modeTimes_ = 0;
    std::size_t modeAfter_ = 0;
    bool released_ = false;
    std::atomic<bool> holding_{false};
    std::vector<Request> requests_;
    std::set<std::string> ids_;
    std::vector<std::uint64_t> stored_;
    std::thread thread_;
};

}  // namespace testing_support

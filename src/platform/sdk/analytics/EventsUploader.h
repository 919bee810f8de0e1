#pragma once
// Sends events.jsonl to the publisher's collector in batches: an HTTP POST of
// JSON lines, gzip-encoded, with the batch's id in the "X-Batch-Id" header.
// Any 2xx answer acknowledges the batch. The file is the queue: nothing is
// removed from it, the acknowledged line numbers are recorded beside it
// (EventsQueue.h), so offline the events wait there (within the file's cap)
// and a start after a kill sends only what was never acknowledged. The batch
// sent last is sent again under the same id until it is acknowledged.
//
// All file and network work runs on the uploader's own thread; results are
// handed to the main thread of the loop that was running at Start().
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/Http.h"
#include "platform/net/MainThread.h"
#include "platform/sdk/analytics/EventsQueue.h"

namespace engine {

struct EventsUploadSettings {
    std::string url;              // http or https
    double intervalSeconds = 30;  // between looks at the file once caught up
    double timeoutSeconds = 20;   // one POST, whole transfer
    double retryMinSeconds = 5;   // after a failure, doubling up to retryMaxSeconds
    double retryMaxSeconds = 300;
    std::size_t maxBatchLines = 500;
    std::size_t maxBatchBytes = 256 * 1024;  // before compression
};

struct EventsBatchResult {
    std::string id;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::size_t lines = 0;
    bool acknowledged = false;
    HttpErrorKind kind = HttpErrorKind::None;
    int status = 0;
    std::string error;
};

class EventsUploader {
public:
    // Reads `dataDir`/events.jsonl and keeps its record beside it.
    EventsUploader(EventsUploadSettings settings, std::filesystem::path dataDir);
    ~EventsUploader();  // Stop()
    EventsUploader(const EventsUploader&) = delete;
    EventsUploader& operator=(const EventsUploader&) = delete;

    // Called on the main thread for every batch sent, acknowledged or not.
    std::function<void(const EventsBatchResult&)> onBatch;

    // Main thread. Looks at the file at once, then on its own schedule.
    void Start();
    // Looks at the file now (for example when many events were written).
    void Flush();
    // Cancels a transfer under way (its batch stays unacknowledged) and
    // waits for the thread. Safe to call twice.
    void Stop();
    // Holds sending (consent withdrawn) without waiting for anything: a
    // transfer under way is cancelled on its thread. Resuming looks at once.
    void SetPaused(bool paused);
    bool paused() const { return paused_.load(); }

    const EventsUploadSettings& settings() const { return settings_; }

private:
    enum class Outcome { Idle, Acknowledged, Failed, Cancelled };
    void Loop();
    Outcome SendOnce();

    EventsUploadSettings settings_;
    std::filesystem::path file_;
    std::filesystem::path stateFile_;
    MainThreadPoster poster_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool kicked_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> cancel_{false};  // stopping_ or paused_: ends a transfer
    // Worker thread only.
    EventsUploadState state_;
    bool loaded_ = false;
    bool failing_ = false;  // one log line per failure streak
    // Results posted to the main thread reach onBatch only while this lives.
    std::shared_ptr<EventsUploader*> alive_;
};

}  // namespace engine

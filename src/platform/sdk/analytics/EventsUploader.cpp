/*
 * Runs one worker thread that alternates between waiting in Loop and sending one batch in
 * SendOnce, whose outcome decides the next wait. A batch is written to the record as pending
 * before it is posted, and moves into acked only after a 2xx answer. The public calls merely set
 * flags under the mutex and wake the worker, while cancel_ reaches into a running transfer. The
 * upload state belongs to the worker alone and needs no lock.
 */
#include "platform/sdk/analytics/EventsUploader.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/net/Gzip.h"
#include "platform/sdk/analytics/EventsQueue.h"

namespace engine {

namespace {

// 32 hex digits, 128 random bits, so two installs practically never share an id.
std::string RandomInstallId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(device)];
    return id;
}

}  // namespace

EventsUploader::EventsUploader(EventsUploadSettings settings, std::filesystem::path dataDir)
    : settings_(std::move(settings)),
      file_(dataDir / "events.jsonl"),
      stateFile_(EventsQueue::StatePath(dataDir)),
      alive_(std::make_shared<EventsUploader*>(this)) {}

EventsUploader::~EventsUploader() { Stop(); }

void EventsUploader::Start() {
    // A second Start while running does nothing. After Stop the thread is no longer joinable, so
    // the uploader can be started again.
    if (thread_.joinable()) return;
    if (!Application::IsSafeUrl(settings_.url)) {
        Log::Error("Analytics collector address '" + settings_.url + "' is not an http or https address: not sending");
        return;
    }
    poster_ = MainThreadPoster::ForCurrent();
    stopping_ = false;
    // Clears what an earlier Stop left set, but keeps a pause made before Start.
    cancel_ = paused_.load();
    thread_ = std::thread([this] { Loop(); });
}

void EventsUploader::Flush() {
    {
        std::lock_guard lock(mutex_);
        kicked_ = true;
    }
    wake_.notify_one();
}

void EventsUploader::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Without this the join below could last until the transfer's timeout.
        cancel_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void EventsUploader::SetPaused(bool paused) {
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
        // Resuming must not clear the cancel of a Stop already under way.
        cancel_ = paused || stopping_;
        if (!paused) kicked_ = true;
    }
    wake_.notify_one();
}

void EventsUploader::Loop() {
    double delay = 0;
    double retry = settings_.retryMinSeconds;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto timeout = std::chrono::duration<double>(std::max(delay, 0.0));
            // The delay is cut short by Stop, or by a kick while not paused. A kick during a pause
            // stays set, and the second wait holds the worker until it is resumed.
            wake_.wait_for(lock, timeout, [this] { return stopping_.load() || (kicked_ && !paused_); });
            if (stopping_) return;
            if (paused_) {
                wake_.wait(lock, [this] { return stopping_.load() || !paused_; });
                if (stopping_) return;
            }
            kicked_ = false;
        }
        switch (SendOnce()) {
            case Outcome::Idle:
                delay = settings_.intervalSeconds;
                retry = settings_.retryMinSeconds;
                break;
            case Outcome::Acknowledged:
                delay = 0;  // more may be waiting
                retry = settings_.retryMinSeconds;
                break;
            case Outcome::Failed:
                delay = retry;
                // With the default settings the waits are 5, 10, 20, 40, 80, 160 and then 300
                // seconds. A Flush shortens the current wait but does not reset this series.
                retry = std::min(retry * 2, settings_.retryMaxSeconds);
                break;
            case Outcome::Cancelled:
                if (stopping_) return;
                delay = 0;  // paused: waits above until resumed
                break;
        }
    }
}

EventsUploader::Outcome EventsUploader::SendOnce() {
    if (!loaded_) {
        state_ = EventsQueue::LoadState(stateFile_);
        loaded_ = true;
    }
    // Reaches the disk with the next SaveState; until then it lives only in state_.
    if (state_.install.empty()) state_.install = RandomInstallId();

    EventsBatch batch;
    std::string id;
    if (state_.pending) {
        // No size limits here: the same id must carry the same range, even if the batch settings
        // have become smaller since.
        batch = EventsQueue::Read(file_, state_.pending->first, state_.pending->last,
                                  std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max());
        if (batch.empty()) {
            // The cap dropped the whole batch while it waited: nothing left to send.
            state_.acked = std::max(state_.acked, state_.pending->last);
            state_.pending.reset();
            EventsQueue::SaveState(stateFile_, state_);
        } else {
            id = state_.pending->id;
        }
    }
    if (batch.empty()) {
        batch = EventsQueue::Read(file_, state_.acked + 1, std::numeric_limits<std::uint64_t>::max(),
                                  settings_.maxBatchLines, settings_.maxBatchBytes);
        if (batch.empty()) return Outcome::Idle;
        // With acked at 40 and a batch starting at 51, numbers 41 to 50 are missing: 51 - 40 - 1 =
        // 10.
        if (batch.first > state_.acked + 1)
            Log::Warning(std::to_string(batch.first - state_.acked - 1) +
                         " analytics events were dropped by the events file's cap before they could be sent");
        id = state_.install + "-" + std::to_string(batch.first) + "-" + std::to_string(batch.last);
        state_.pending = EventsUploadState::Batch{id, batch.first, batch.last};
        // Recorded before it leaves: a kill after the send must resend this id.
        if (!EventsQueue::SaveState(stateFile_, state_)) {
            if (!failing_)
                Log::Error("Analytics upload record " + stateFile_.string() + " cannot be written: not sending");
            failing_ = true;
            // Nothing was sent under this id, so the next try may cut a new batch that includes
            // newer lines.
            state_.pending.reset();
            return Outcome::Failed;
        }
    }

    std::string body;
    body.reserve(batch.bytes);
    for (const auto& line : batch.lines) body += line;
    auto gz = Gzip::Compress(body);

    HttpRequest request;
    request.method = "POST";
    request.url = settings_.url;
    request.headers = {{"Content-Type", "application/x-ndjson"}, {"X-Batch-Id", id}};
    // If compression gives nothing, the plain text is sent without the encoding header.
    if (gz) {
        request.headers.emplace_back("Content-Encoding", "gzip");
        request.body = std::move(*gz);
    } else {
        request.body = std::move(body);
    }
    request.timeoutSeconds = settings_.timeoutSeconds;
    request.maxBodyBytes = 64 * 1024;  // the answer is a short acknowledgement
    request.cancel = &cancel_;
    const HttpResponse response = Http::Perform(request);
    // The batch stays pending, so it goes out again under the same id after a resume or restart.
    if (response.kind == HttpErrorKind::Cancelled) return Outcome::Cancelled;

    EventsBatchResult result;
    result.id = id;
    result.first = batch.first;
    result.last = batch.last;
    result.lines = batch.lines.size();
    result.kind = response.kind;
    result.status = response.status;
    result.error = response.error;
    result.acknowledged = response.ok() && response.status >= 200 && response.status < 300;
    if (result.acknowledged) {
        // Uses the recorded end, not batch.last, which can be lower if a resend found fewer lines.
        // If the save below fails, this run still moves on; only a restart would repeat the batch.
        state_.acked = std::max(state_.acked, state_.pending->last);
        state_.pending.reset();
        if (!EventsQueue::SaveState(stateFile_, state_))
            Log::Error("Analytics upload record " + stateFile_.string() +
                       " cannot be written: the last batch may be sent again");
        if (failing_) Log::Info("Analytics collector reachable again");
        failing_ = false;
    } else {
        if (!failing_)
            Log::Warning("Analytics collector " + settings_.url + " did not take batch " + id + " (" +
                         (response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error) +
                         "): the events stay queued");
        failing_ = true;
    }

    if (!poster_.empty()) {
        // The result is copied and the uploader held weakly, so a task that runs after its
        // destruction finds nothing to call.
        poster_.Post([weak = std::weak_ptr<EventsUploader*>(alive_), result] {
            if (auto self = weak.lock(); self && (*self)->onBatch) (*self)->onBatch(result);
        });
    }
    return result.acknowledged ? Outcome::Acknowledged : Outcome::Failed;
}

}  // namespace engine

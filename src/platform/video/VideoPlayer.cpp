/*
 * Plays a video by decoding on a worker thread and showing frames from Update on the game's clock.
 * A fixed set of picture slots circulates: the worker takes a free one, fills it and queues it as
 * ready, and Update shows it and frees the one shown before. The slot lists and flags in Shared
 * are guarded by its mutex, while pixels are touched without it by whichever side holds the slot.
 * Prepare starts a worker, and StopWorker joins it and drops the slots.
 */
#include "platform/video/VideoPlayer.h"

#include <chrono>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/video/VideoDecoder.h"

namespace engine {
namespace {
// Bounds on how long a headless frame waits for the decoder: far above what
// a small clip needs, low enough that a stuck file cannot hang a test run.
constexpr auto kPrepareWait = std::chrono::seconds(5);
constexpr auto kFrameWait = std::chrono::seconds(2);
}  // namespace

// Headless runs wait for the decoder, so what a frame shows depends less on how fast the machine
// decodes.
VideoPlayer::VideoPlayer() : waitForDecoder(Application::isHeadless()) {}

VideoPlayer::~VideoPlayer() { StopWorker(); }

void VideoPlayer::OnDestroy() { StopWorker(); }

// Runs on the worker and touches no member of the player, only Shared, which its own shared_ptr
// keeps alive.
void VideoPlayer::Decode(std::shared_ptr<Shared> shared, std::string path) {
    Shared& s = *shared;
    VideoDecoder decoder;
    decoder.SetAbortFlag(&s.abort);
    std::string error;
    if (!decoder.Open(path, error)) {
        std::lock_guard lock(s.mutex);
        s.failed = true;
        s.error = error;
        s.changed.notify_all();
        return;
    }
    // Four bytes per pixel: 640x360 needs 921600 per slot. The buffers are allocated once, before
    // any slot is on a list.
    const size_t bytes = static_cast<size_t>(decoder.width()) * static_cast<size_t>(decoder.height()) * 4;
    for (auto& slot : s.slots) slot.pixels.assign(bytes, 0);
    {
        std::lock_guard lock(s.mutex);
        s.opened = true;
        s.width = decoder.width();
        s.height = decoder.height();
        s.frameDuration = decoder.frameDuration();
        for (int i = 0; i < kSlots; ++i) s.free[i] = i;
        s.freeCount = kSlots;
    }
    for (;;) {
        int slot = -1;
        {
            std::unique_lock lock(s.mutex);
            s.changed.wait(lock, [&] { return s.abort || s.freeCount > 0; });
            if (s.abort) return;
            // Once popped, the slot is on neither list, so decoding into it below needs no lock.
            slot = s.free[--s.freeCount];
        }
        double pts = 0;
        const auto result = decoder.Next(s.slots[slot].pixels.data(), pts, error);
        std::lock_guard lock(s.mutex);
        if (result == VideoDecoder::Result::Frame) {
            s.slots[slot].pts = pts;
            // The ring wraps: with four slots, head 3 and count 2, the new entry goes to (3 + 2) %
            // 4 = 1. It cannot overfill, as there are only kSlots slots to queue.
            s.ready[(s.readyHead + s.readyCount) % kSlots] = slot;
            ++s.readyCount;
            s.changed.notify_all();
            continue;
        }
        s.free[s.freeCount++] = slot;
        // An error caused by the abort is a normal stop, not a failure. After a real error both
        // failed and ended are set, so readers test failed first.
        if (result == VideoDecoder::Result::Error && !s.abort) {
            s.failed = true;
            s.error = error;
        }
        s.ended = true;
        s.changed.notify_all();
        return;
    }
}

void VideoPlayer::StartWorker() {
    StopWorker();
    shared_ = std::make_shared<Shared>();
    openedUrl_ = url;
    worker_ = std::thread(&VideoPlayer::Decode, shared_, url);
}

void VideoPlayer::StopWorker() {
    if (shared_) {
        {
            // Setting the flag under the lock keeps the worker from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(shared_->mutex);
            shared_->abort = true;
        }
        shared_->changed.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    // Frees the pixels, so pointers from LatestFrame end here. serial_ is not reset and keeps
    // rising across files.
    shared_.reset();
    shownSlot_ = -1;
    frameIndex_ = -1;
    playTime_ = 0;
    shownPts_ = 0;
}

void VideoPlayer::Prepare() {
    const bool sameFile = shared_ && openedUrl_ == url;
    // Repeated calls for a file that is preparing, prepared, playing or paused change nothing. A
    // new url, or a finished or failed run, starts over.
    if (sameFile && state_ != State::Finished && state_ != State::Failed && state_ != State::Idle) return;
    lastError_.clear();
    width_ = height_ = 0;
    state_ = State::Preparing;
    StartWorker();
}

void VideoPlayer::Play() {
    switch (state_) {
        case State::Prepared:
        case State::Paused:
            state_ = State::Playing;
            return;
        case State::Playing:
            return;
        case State::Preparing:
            playRequested_ = true;
            return;
        default:  // idle, failed, or at the end: from the start
            // Prepare leaves this request alone, and UpdatePreparing turns it into Playing once
            // the first frame is there.
            playRequested_ = true;
            Prepare();
            return;
    }
}

void VideoPlayer::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
    // Withdraws an earlier Play, but playWhenPrepared still starts the video.
    if (state_ == State::Preparing) playRequested_ = false;
}

void VideoPlayer::Stop() {
    StopWorker();
    playRequested_ = false;
    state_ = State::Idle;
}

const uint8_t* VideoPlayer::LatestFrame(int& w, int& h, uint64_t& serial) const {
    w = width_;
    h = height_;
    serial = serial_;
    // No lock is needed: the shown slot is on neither list, so the worker cannot write to it until
    // PresentOldest gives it back.
    if (!shared_ || shownSlot_ < 0) return nullptr;
    return shared_->slots[shownSlot_].pixels.data();
}

void VideoPlayer::Fail(const std::string& reason) {
    // Takes the mutex and then drops Shared, so callers must have released their lock and pass a
    // copy of the error text, not s.error itself.
    StopWorker();
    state_ = State::Failed;
    playRequested_ = false;
    lastError_ = reason;
    Log::Error("VideoPlayer: cannot play '" + openedUrl_ + "': " + reason);
    errorReceived.Invoke(*this, reason);
}

// The caller holds the mutex and has checked that readyCount is above zero.
void VideoPlayer::PresentOldest(Shared& s) {
    const int slot = s.ready[s.readyHead];
    s.readyHead = (s.readyHead + 1) % kSlots;
    --s.readyCount;
    if (shownSlot_ >= 0) s.free[s.freeCount++] = shownSlot_;
    shownSlot_ = slot;
    shownPts_ = s.slots[slot].pts;
    ++frameIndex_;
    ++serial_;
    s.changed.notify_all();
}

void VideoPlayer::Update() {
    if (state_ == State::Preparing)
        UpdatePreparing();
    else if (state_ == State::Playing)
        UpdatePlaying();
}

void VideoPlayer::UpdatePreparing() {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    auto settled = [&] { return s.failed || s.readyCount > 0 || s.ended; };
    if (waitForDecoder) s.changed.wait_for(lock, kPrepareWait, settled);
    if (!settled()) return;  // still opening; look again next frame
    // A failure counts here even if a first frame is already waiting. Ended with nothing ready
    // means no picture was decoded.
    if (s.failed || s.readyCount == 0) {
        const std::string reason = s.failed ? s.error : "the file has no picture";
        lock.unlock();
        Fail(reason);
        return;
    }
    width_ = s.width;
    height_ = s.height;
    frameDuration_ = s.frameDuration;
    PresentOldest(s);
    // The clock starts at the first frame's time, so the time spent opening is not counted.
    playTime_ = shownPts_;
    // Unlocked, and with the state set, before the event: a handler that calls Stop needs this
    // mutex.
    lock.unlock();
    state_ = playRequested_ || playWhenPrepared ? State::Playing : State::Prepared;
    playRequested_ = false;
    prepareCompleted.Invoke(*this);
}

void VideoPlayer::UpdatePlaying() {
    Shared& s = *shared_;
    playTime_ += Time::deltaTime();
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.readyCount > 0) {
            // Shows everything that is due in one go. At play time 0.09 with frames at 0.04, 0.08
            // and 0.12, the first two are presented, 0.08 stays on screen and 0.12 waits.
            if (s.slots[s.ready[s.readyHead]].pts > playTime_) return;
            PresentOldest(s);
            continue;
        }
        // Reached only when the ready queue is empty, so frames decoded before the error are still
        // shown.
        if (s.failed) {
            const std::string reason = s.error;
            lock.unlock();
            Fail(reason);
            return;
        }
        const double shownUntil = shownPts_ + frameDuration_;
        if (s.ended) {
            // The last picture gets its full length: shown at 2.00 with a frame duration of 0.04,
            // the video finishes at 2.04.
            if (playTime_ < shownUntil) return;
            lock.unlock();
            // Set before the event so that a handler can call Play to loop. The worker's slots
            // stay, and with them the last picture.
            state_ = State::Finished;
            loopPointReached.Invoke(*this);
            return;
        }
        if (playTime_ < shownUntil) return;  // the next frame is not due yet
        // Due but not decoded yet.
        if (waitForDecoder &&
            s.changed.wait_for(lock, kFrameWait, [&] { return s.readyCount > 0 || s.ended || s.failed; }))
            continue;
        // A late decoder holds the picture rather than letting time run ahead of it.
        playTime_ = shownUntil;
        return;
    }
}

}  // namespace engine

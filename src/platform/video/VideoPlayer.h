#pragma once
// Plays a local video file: a worker thread decodes ahead into RGBA buffers,
// the main thread shows each frame when game time reaches its timestamp.
//
//   auto* player = object->AddComponent<engine::VideoPlayer>();
//   auto done = player->loopPointReached.Connect([](engine::VideoPlayer&) { ... });
//   player->url = "/path/to/clip.mp4";
//   player->playWhenPrepared = true;
//   player->Prepare();                       // prepareCompleted, then frames
//   int w, h; uint64_t serial;
//   if (const uint8_t* rgba = player->LatestFrame(w, h, serial)) { /* upload when serial changed */ }
//
// Events are raised from the player's Update on the main thread. Headless
// runs (and tests) make the main thread wait for the decoder instead of
// skipping ahead, so a fixed-step run shows every frame on the same tick
// every time.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class VideoPlayer : public Component {
public:
    enum class State { Idle, Preparing, Prepared, Playing, Paused, Finished, Failed };

    VideoPlayer();
    ~VideoPlayer() override;

    // Local file path. Read by Prepare().
    std::string url;
    // Start playing as soon as the first frame is ready.
    bool playWhenPrepared = false;
    // Hold game-time playback until the decoder has the frame it needs,
    // blocking the main thread for at most a short real-time bound. Defaults
    // to Application::isHeadless(); a window run drops a frame instead.
    bool waitForDecoder;

    // Opens `url` on the worker and decodes the first frame; prepareCompleted
    // (or errorReceived) follows on a later Update. A second call for the same
    // file while it is prepared or playing does nothing.
    void Prepare();
    // Plays from the current frame, preparing first when needed; after the
    // end it starts over.
    void Play();
    void Pause();
    // Stops the worker and drops every frame (LatestFrame becomes null).
    void Stop();

    State state() const { return state_; }
    bool isPrepared() const { return state_ == State::Prepared || state_ == State::Playing || state_ == State::Paused; }
    bool isPlaying() const { return state_ == State::Playing; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Playback position and the shown frame's index in the clip (-1: none).
    double time() const { return playTime_; }
    int64_t frame() const { return frameIndex_; }
    const std::string& lastError() const { return lastError_; }

    // The picture shown now, width*height*4 bytes, rows top to bottom; null
    // before preparation and after Stop. Valid until the next Update of this
    // player. `serial` grows by one with every new picture, across files, so
    // a renderer uploads only when it changed.
    const uint8_t* LatestFrame(int& w, int& h, uint64_t& serial) const;

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> loopPointReached;  // the last frame has been shown for its duration
    Event<VideoPlayer&, const std::string&> errorReceived;

    void Update() override;
    void OnDestroy() override;

private:
    static constexpr int kSlots = 3;  // one shown, two decoded ahead

    struct Slot {
        std::vector<uint8_t> pixels;
        double pts = 0;
    };
    // Everything the worker and the main thread share; guarded by `mutex`
    // except the pixels of the slot the main thread shows, which the worker
    // never touches.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::atomic<bool> abort{false};
        bool opened = false;
        bool failed = false;
        bool ended = false;
        std::string error;
        int width = 0;
        int height = 0;
        double frameDuration = 0;
        std::array<Slot, kSlots> slots;
        std::array<int, kSlots> ready{};  // ring of decoded slots, oldest first
        int readyHead = 0;
        int readyCount = 0;
        std::array<int, kSlots> free{};
        int freeCount = 0;
    };

    static void Decode(std::shared_ptr<Shared> shared, std::string path);
    void StartWorker();
    void StopWorker();
    void Fail(const std::string& reason);
    // Swaps the oldest decoded frame in; caller holds the lock.
    void PresentOldest(Shared& s);
    void UpdatePreparing();
    void UpdatePlaying();

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::string openedUrl_;
    State state_ = State::Idle;
    bool playRequested_ = false;
    int width_ = 0;
    int height_ = 0;
    double frameDuration_ = 0;
    double playTime_ = 0;
    double shownPts_ = 0;
    int shownSlot_ = -1;
    int64_t frameIndex_ = -1;
    uint64_t serial_ = 0;
    std::string lastError_;
};

}  // namespace engine

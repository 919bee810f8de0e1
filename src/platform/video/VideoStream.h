#pragma once
// What the video module (module/FfmpegVideo.cpp, built as liblc_video.so and
// opened by VideoDecoder on first use) gives the engine: one open file,
// decoded frame by frame. Both sides are built from this tree with the same
// compiler, so the classes cross the boundary as they are; kVideoModuleVersion
// still refuses a module left over from an older build.
#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

enum class VideoFrameResult { Frame, End, Error };

class VideoStream {
public:
    virtual ~VideoStream() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double duration() const = 0;
    virtual double frameDuration() const = 0;
    virtual VideoFrameResult Next(std::uint8_t* rgba, double& pts, std::string& error) = 0;
    virtual bool Rewind(std::string& error) = 0;
};

inline constexpr int kVideoModuleVersion = 1;

struct VideoModule {
    int version;
    // A stream for a local file whose header was already checked, or nullptr
    // and why in `error`. `abort` is read during blocking opens and reads
    // (the flag it points at may be set from any thread; the pointer itself
    // may change between calls).
    VideoStream* (*open)(const char* path, const std::atomic<bool>* const* abort, std::string& error);
};

}  // namespace engine

// The module's one entry.
extern "C" const engine::VideoModule* lc_video_module();

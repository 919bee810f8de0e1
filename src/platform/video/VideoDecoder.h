#pragma once
// One video file decoded frame by frame into RGBA. The decoding is ffmpeg's,
// in the video module (liblc_video.so), opened by the first Open: without it
// Open fails with one logged error and the game shows no video. Not
// thread-safe: VideoPlayer drives one from its worker thread. Usable alone by
// tools and benchmarks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/video/VideoStream.h"

namespace engine {

class VideoDecoder {
public:
    // Bigger pictures are refused: the files come from a server.
    static constexpr int kMaxDimension = 4096;

    using Result = VideoFrameResult;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Reads `n` bytes at `offset` into `out`; returns how many it could.
    using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;
    // Whether a file of `size` bytes starts as one of the accepted containers
    // and, for an MP4 / QuickTime file, whether its boxes add up to the file
    // with a movie header among them. A cut-off download or garbage fails
    // here, before any decoder sees it.
    static bool CheckHeader(const ReadAt& read, std::uint64_t size, std::string& error);
    static bool CheckHeader(std::span<const std::uint8_t> file, std::string& error);

    // Opens the first video stream of a local file. On failure `error` says
    // why ("No such file or directory", "no video stream", ...).
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool isOpen() const { return stream_ != nullptr; }

    int width() const { return stream_ ? stream_->width() : 0; }
    int height() const { return stream_ ? stream_->height() : 0; }
    // Seconds; 0 when the container does not say.
    double duration() const { return stream_ ? stream_->duration() : 0; }
    // Nominal length of one frame, from the stream's frame rate (1/30 s if unknown).
    double frameDuration() const { return stream_ ? stream_->frameDuration() : 1.0 / 30.0; }

    // Decodes the next frame into `rgba` (width*height*4 bytes, rows top to
    // bottom) and gives its presentation time in seconds from the first frame.
    Result Next(uint8_t* rgba, double& pts, std::string& error);
    // Back to the first frame (for looping).
    bool Rewind(std::string& error);

    // Set from another thread to make a blocking open or read give up.
    void SetAbortFlag(const std::atomic<bool>* flag) { abort_ = flag; }

    // Whether the video module is there (loads it on the first call).
    static bool Available();

private:
    std::unique_ptr<VideoStream> stream_;
    const std::atomic<bool>* abort_ = nullptr;
};

}  // namespace engine

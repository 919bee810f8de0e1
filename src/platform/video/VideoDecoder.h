#pragma once
// One video file decoded frame by frame into RGBA (ffmpeg). Not thread-safe:
// VideoPlayer drives one from its worker thread. Usable alone by tools and
// benchmarks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine {

class VideoDecoder {
public:
    // Bigger pictures are refused: the files come from a server.
    static constexpr int kMaxDimension = 4096;

    enum class Result { Frame, End, Error };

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
    bool isOpen() const { return format_ != nullptr; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Seconds; 0 when the container does not say.
    double duration() const { return duration_; }
    // Nominal length of one frame, from the stream's frame rate (1/30 s if unknown).
    double frameDuration() const { return frameDuration_; }

    // Decodes the next frame into `rgba` (width*height*4 bytes, rows top to
    // bottom) and gives its presentation time in seconds from the first frame.
    Result Next(uint8_t* rgba, double& pts, std::string& error);
    // Back to the first frame (for looping).
    bool Rewind(std::string& error);

    // Set from another thread to make a blocking open or read give up.
    void SetAbortFlag(const std::atomic<bool>* flag) { abort_ = flag; }

private:
    static int InterruptCallback(void* self);
    bool ReceiveFrame(uint8_t* rgba, double& pts, std::string& error, bool& got);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    int width_ = 0;
    int height_ = 0;
    double duration_ = 0;
    double frameDuration_ = 1.0 / 30.0;
    double timeBase_ = 0;
    int64_t firstPts_ = 0;
    bool havePts_ = false;
    bool flushing_ = false;
    double lastPts_ = -1;
    const std::atomic<bool>* abort_ = nullptr;
    // swscale's vector code may write past the end of a row (32 bytes for a
    // 360-pixel-wide picture), so it converts into this padded buffer and the
    // rows are copied out: the caller's buffer is exactly width*height*4.
    std::vector<uint8_t> scaled_;
    int scaledStride_ = 0;
};

}  // namespace engine

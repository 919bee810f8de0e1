// liblc_video.so: the ffmpeg side of VideoDecoder, opened on the first
// promotion video so that a start-up that plays none never loads ffmpeg.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/video/VideoStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

constexpr int kMaxDimension = 4096;  // VideoDecoder::kMaxDimension

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Row alignment and tail room of the conversion buffer: more than the widest
// vector store swscale makes.
constexpr int kRowAlign = 64;
constexpr size_t kTailPadding = 256;

// Demuxers that hold plain video. Playlists and concat lists are left out on
// purpose: a downloaded file must not make the decoder open other files or
// addresses.
constexpr const char* kFormatWhitelist = "mov,matroska,webm,avi,ogg,ivf,flv,mpegts";

void QuietLibraryLog() {
    static std::once_flag once;
    // We report failures ourselves; the library's own lines would only be noise.
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

class FfmpegStream final : public VideoStream {
public:
    explicit FfmpegStream(const std::atomic<bool>* const* abort) : abort_(abort) {}
    ~FfmpegStream() override { Close(); }

    bool Open(const std::string& path, std::string& error);

    int width() const override { return width_; }
    int height() const override { return height_; }
    double duration() const override { return duration_; }
    double frameDuration() const override { return frameDuration_; }
    VideoFrameResult Next(uint8_t* rgba, double& pts, std::string& error) override;
    bool Rewind(std::string& error) override;

private:
    static int InterruptCallback(void* self);
    bool Aborted() const { return *abort_ && (*abort_)->load(); }
    void Close();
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
    const std::atomic<bool>* const* abort_;
    // swscale's vector code may write past the end of a row (32 bytes for a
    // 360-pixel-wide picture), so it converts into this padded buffer and the
    // rows are copied out: the caller's buffer is exactly width*height*4.
    std::vector<uint8_t> scaled_;
    int scaledStride_ = 0;
};

int FfmpegStream::InterruptCallback(void* self) { return static_cast<FfmpegStream*>(self)->Aborted() ? 1 : 0; }

void FfmpegStream::Close() {
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    stream_ = -1;
    width_ = height_ = 0;
    duration_ = 0;
    frameDuration_ = 1.0 / 30.0;
    havePts_ = false;
    flushing_ = false;
    lastPts_ = -1;
    scaled_.clear();
    scaled_.shrink_to_fit();
    scaledStride_ = 0;
}

bool FfmpegStream::Open(const std::string& path, std::string& error) {
    QuietLibraryLog();
    format_ = avformat_alloc_context();
    if (!format_) {
        error = "out of memory";
        return false;
    }
    format_->interrupt_callback.callback = &FfmpegStream::InterruptCallback;
    format_->interrupt_callback.opaque = this;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    int rc = avformat_open_input(&format_, path.c_str(), nullptr, &options);  // frees format_ on failure
    av_dict_free(&options);
    if (rc < 0) {
        error = AvErrorText(rc);
        Close();
        return false;
    }
    if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
        error = AvErrorText(rc);
        Close();
        return false;
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) {
        error = stream_ == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video stream" : "no video stream";
        Close();
        return false;
    }
    AVStream* stream = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
        error = "cannot set up the decoder";
        Close();
        return false;
    }
    // The worker is already off the main thread and the clips are small; one
    // decoding thread leaves the cores to the game.
    codec_->thread_count = 1;
    if ((rc = avcodec_open2(codec_, decoder, nullptr)) < 0) {
        error = AvErrorText(rc);
        Close();
        return false;
    }
    if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > kMaxDimension || codec_->height > kMaxDimension) {
        error = "unsupported picture size " + std::to_string(codec_->width) + "x" + std::to_string(codec_->height);
        Close();
        return false;
    }
    width_ = codec_->width;
    height_ = codec_->height;
    timeBase_ = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) frameDuration_ = 1.0 / av_q2d(rate);
    if (stream->duration != AV_NOPTS_VALUE)
        duration_ = static_cast<double>(stream->duration) * timeBase_;
    else if (format_->duration != AV_NOPTS_VALUE)
        duration_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
    scaledStride_ = (width_ * 4 + kRowAlign - 1) / kRowAlign * kRowAlign;
    scaled_.assign(static_cast<size_t>(scaledStride_) * static_cast<size_t>(height_) + kTailPadding, 0);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) {
        error = "out of memory";
        Close();
        return false;
    }
    return true;
}

bool FfmpegStream::ReceiveFrame(uint8_t* rgba, double& pts, std::string& error, bool& got) {
    got = false;
    const int rc = avcodec_receive_frame(codec_, frame_);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) {
        error = AvErrorText(rc);
        return false;
    }
    if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > kMaxDimension || frame_->height > kMaxDimension) {
        av_frame_unref(frame_);
        error = "unsupported picture size in stream";
        return false;
    }
    // A stream may change size midway; every frame is scaled to the size
    // announced at open so that the buffers never change.
    sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format), width_,
                                height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) {
        av_frame_unref(frame_);
        error = "cannot convert the picture format";
        return false;
    }
    uint8_t* dst[4] = {scaled_.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {scaledStride_, 0, 0, 0};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgba + row * static_cast<size_t>(y), scaled_.data() + static_cast<size_t>(scaledStride_) * y, row);

    const int64_t ts = frame_->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) {
        pts = lastPts_ < 0 ? 0 : lastPts_ + frameDuration_;
    } else {
        if (!havePts_) {
            firstPts_ = ts;
            havePts_ = true;
        }
        pts = static_cast<double>(ts - firstPts_) * timeBase_;
    }
    pts = std::max(pts, std::max(lastPts_, 0.0));  // the player expects time never to run backwards
    lastPts_ = pts;
    av_frame_unref(frame_);
    got = true;
    return true;
}

VideoFrameResult FfmpegStream::Next(uint8_t* rgba, double& pts, std::string& error) {
    for (;;) {
        if (Aborted()) {
            error = "stopped";
            return VideoFrameResult::Error;
        }
        bool got = false;
        if (!ReceiveFrame(rgba, pts, error, got)) return VideoFrameResult::Error;
        if (got) return VideoFrameResult::Frame;
        if (flushing_) return VideoFrameResult::End;

        const int rc = av_read_frame(format_, packet_);
        if (rc == AVERROR_EOF) {
            avcodec_send_packet(codec_, nullptr);  // drain the frames the decoder still holds
            flushing_ = true;
            continue;
        }
        if (rc < 0) {
            error = AvErrorText(rc);
            return VideoFrameResult::Error;
        }
        if (packet_->stream_index == stream_) {
            const int sent = avcodec_send_packet(codec_, packet_);
            // One damaged packet costs a frame, not the whole video.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet_);
                error = AvErrorText(sent);
                return VideoFrameResult::Error;
            }
        }
        av_packet_unref(packet_);
    }
}

bool FfmpegStream::Rewind(std::string& error) {
    const int rc = av_seek_frame(format_, stream_, havePts_ ? firstPts_ : 0, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        error = AvErrorText(rc);
        return false;
    }
    avcodec_flush_buffers(codec_);
    flushing_ = false;
    lastPts_ = -1;
    return true;
}

VideoStream* OpenStream(const char* path, const std::atomic<bool>* const* abort, std::string& error) {
    auto* stream = new FfmpegStream(abort);
    if (stream->Open(path, error)) return stream;
    delete stream;
    return nullptr;
}

const VideoModule kModule{kVideoModuleVersion, &OpenStream};

}  // namespace
}  // namespace engine

extern "C" __attribute__((visibility("default"))) const engine::VideoModule* lc_video_module() {
    return &engine::kModule;
}

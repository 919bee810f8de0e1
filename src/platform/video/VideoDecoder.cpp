#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Demuxers that hold plain video. Playlists and concat lists are left out on
// purpose: a downloaded file must not make the decoder open other files or
// addresses.
// Row alignment and tail room of the conversion buffer: more than the widest
// vector store swscale makes.
constexpr int kRowAlign = 64;
constexpr size_t kTailPadding = 256;

constexpr const char* kFormatWhitelist = "mov,matroska,webm,avi,ogg,ivf,flv,mpegts";

void QuietLibraryLog() {
    static std::once_flag once;
    // We report failures ourselves; the library's own lines would only be noise.
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() { Close(); }

int VideoDecoder::InterruptCallback(void* self) {
    const auto* flag = static_cast<VideoDecoder*>(self)->abort_;
    return flag && flag->load() ? 1 : 0;
}

void VideoDecoder::Close() {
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

namespace {
std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool IsBoxType(const std::uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7e) return false;
    return true;
}

// The top-level boxes of an MP4 / QuickTime file must tile it exactly.
bool CheckBoxes(const VideoDecoder::ReadAt& read, std::uint64_t size, std::string& error) {
    constexpr int kMaxBoxes = 4096;  // real files have a handful
    std::uint64_t at = 0;
    bool movie = false;
    for (int n = 0; at < size; ++n) {
        if (n == kMaxBoxes) {
            error = "too many boxes at the top of the file";
            return false;
        }
        std::uint8_t head[16];
        if (size - at < 8 || read(at, head, 8) != 8) {
            error = "file cut off inside a box header at byte " + std::to_string(at);
            return false;
        }
        if (!IsBoxType(head + 4)) {
            error = "not a video box at byte " + std::to_string(at);
            return false;
        }
        std::uint64_t length = Be32(head);
        if (length == 1) {  // 64-bit length follows
            if (size - at < 16 || read(at + 8, head + 8, 8) != 8) {
                error = "file cut off inside a box header at byte " + std::to_string(at);
                return false;
            }
            length = static_cast<std::uint64_t>(Be32(head + 8)) << 32 | Be32(head + 12);
            if (length < 16) length = 0xffffffffffffffffull;  // refused below
        } else if (length == 0) {
            length = size - at;  // runs to the end of the file
        }
        if (length < 8 || length > size - at) {
            error = "file cut off: a box at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                    " bytes, " + std::to_string(size - at) + " are there";
            return false;
        }
        if (std::string_view(reinterpret_cast<const char*>(head + 4), 4) == "moov") movie = true;
        at += length;
    }
    if (!movie) error = "no movie header in the file";
    return movie;
}
}  // namespace

bool VideoDecoder::CheckHeader(const ReadAt& read, std::uint64_t size, std::string& error) {
    std::uint8_t head[12] = {};
    const std::size_t got = read(0, head, size < sizeof head ? static_cast<std::size_t>(size) : sizeof head);
    if (got == 0) {
        error = "empty file";
        return false;
    }
    auto starts = [&](std::string_view magic, std::size_t offset = 0) {
        return got >= offset + magic.size() && std::memcmp(head + offset, magic.data(), magic.size()) == 0;
    };
    if (got >= 8 && IsBoxType(head + 4) &&
        (starts("ftyp", 4) || starts("moov", 4) || starts("mdat", 4) || starts("free", 4) || starts("wide", 4) ||
         starts("skip", 4)))
        return CheckBoxes(read, size, error);
    if (starts("\x1a\x45\xdf\xa3") || starts("OggS") || starts("DKIF") || starts("FLV\x01") ||
        (starts("RIFF") && starts("AVI ", 8)))
        return true;
    if (head[0] == 0x47 && size >= 188 * 2) {  // MPEG-TS: a sync byte every 188 bytes
        std::uint8_t sync = 0;
        if (read(188, &sync, 1) == 1 && sync == 0x47) return true;
    }
    error = "not a video file of a known kind";
    return false;
}

bool VideoDecoder::CheckHeader(std::span<const std::uint8_t> file, std::string& error) {
    const ReadAt read = [file](std::uint64_t offset, std::uint8_t* out, std::size_t n) -> std::size_t {
        if (offset >= file.size()) return 0;
        const std::size_t take = std::min<std::size_t>(n, file.size() - static_cast<std::size_t>(offset));
        std::memcpy(out, file.data() + offset, take);
        return take;
    };
    return CheckHeader(read, file.size(), error);
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    QuietLibraryLog();
    Close();
    {
        std::ifstream in(path, std::ios::binary);
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!in || ec) {
            error = "No such file or directory";
            return false;
        }
        const ReadAt read = [&in](std::uint64_t offset, std::uint8_t* out, std::size_t n) -> std::size_t {
            in.clear();
            in.seekg(static_cast<std::streamoff>(offset));
            in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
            return static_cast<std::size_t>(in.gcount());
        };
        if (!CheckHeader(read, size, error)) return false;
    }
    format_ = avformat_alloc_context();
    if (!format_) {
        error = "out of memory";
        return false;
    }
    format_->interrupt_callback.callback = &VideoDecoder::InterruptCallback;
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

bool VideoDecoder::ReceiveFrame(uint8_t* rgba, double& pts, std::string& error, bool& got) {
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

VideoDecoder::Result VideoDecoder::Next(uint8_t* rgba, double& pts, std::string& error) {
    if (!isOpen()) {
        error = "no video open";
        return Result::Error;
    }
    for (;;) {
        if (abort_ && abort_->load()) {
            error = "stopped";
            return Result::Error;
        }
        bool got = false;
        if (!ReceiveFrame(rgba, pts, error, got)) return Result::Error;
        if (got) return Result::Frame;
        if (flushing_) return Result::End;

        const int rc = av_read_frame(format_, packet_);
        if (rc == AVERROR_EOF) {
            avcodec_send_packet(codec_, nullptr);  // drain the frames the decoder still holds
            flushing_ = true;
            continue;
        }
        if (rc < 0) {
            error = AvErrorText(rc);
            return Result::Error;
        }
        if (packet_->stream_index == stream_) {
            const int sent = avcodec_send_packet(codec_, packet_);
            // One damaged packet costs a frame, not the whole video.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet_);
                error = AvErrorText(sent);
                return Result::Error;
            }
        }
        av_packet_unref(packet_);
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    if (!isOpen()) {
        error = "no video open";
        return false;
    }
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

}  // namespace engine

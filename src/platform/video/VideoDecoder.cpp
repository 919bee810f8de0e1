/*
 * Checks a file's container structure, then hands the path to the video module and forwards
 * decoding calls to the stream it returns. Open runs CheckHeader first, so a damaged file is
 * turned down before the module is even looked up. Next and Rewind need a successful Open and
 * otherwise report an error.
 */
#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/app/Modules.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
const VideoModule* Module() {
    // Looked up once; a missing module has been logged by Modules.
    static const VideoModule* module = []() -> const VideoModule* {
        auto entry = reinterpret_cast<decltype(&lc_video_module)>(Modules::Symbol("video", "lc_video_module"));
        if (!entry) return nullptr;
        const VideoModule* m = entry();
        // The version is compared before open is called, since a different version could lay out
        // the table differently.
        if (!m || m->version != kVideoModuleVersion) {
            Log::Error("the video module is from another build; running without video");
            return nullptr;
        }
        return m;
    }();
    return module;
}
}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() { Close(); }

void VideoDecoder::Close() { stream_.reset(); }

bool VideoDecoder::Available() { return Module() != nullptr; }

namespace {
// Big-endian whatever the host's byte order: 00 00 01 00 gives 256.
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
        // Bounds the number of reads, as a large file made of 8-byte boxes would otherwise take
        // one or two for each.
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
            // A 64-bit length counts its own 16-byte header, so less is impossible. The largest
            // value is sure to fail the range check below.
            if (length < 16) length = 0xffffffffffffffffull;  // refused below
        } else if (length == 0) {
            length = size - at;  // runs to the end of the file
        }
        // Compared with what is left, because at + length could overflow. At byte 24 of 1000, a
        // claim of 2000 exceeds the 976 left and is refused. The minimum of 8 also guarantees that
        // the loop moves forward.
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
    // Files shorter than 12 bytes are read as far as they go; got then limits what starts() may
    // compare.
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
    // These containers are accepted on their signature alone, with no check for a cut-off end.
    if (starts("\x1a\x45\xdf\xa3") || starts("OggS") || starts("DKIF") || starts("FLV\x01") ||
        (starts("RIFF") && starts("AVI ", 8)))
        return true;
    // One matching byte proves little, so the start of the second packet, at byte 188, must match
    // as well. That needs at least 376 bytes.
    if (head[0] == 0x47 && size >= 188 * 2) {  // MPEG-TS: a sync byte every 188 bytes
        std::uint8_t sync = 0;
        if (read(188, &sync, 1) == 1 && sync == 0x47) return true;
    }
    error = "not a video file of a known kind";
    return false;
}

bool VideoDecoder::CheckHeader(std::span<const std::uint8_t> file, std::string& error) {
    const ReadAt read = [file](std::uint64_t offset, std::uint8_t* out, std::size_t n) -> std::size_t {
        // Tested before the subtraction below, which would wrap for an offset past the end.
        if (offset >= file.size()) return 0;
        const std::size_t take = std::min<std::size_t>(n, file.size() - static_cast<std::size_t>(offset));
        std::memcpy(out, file.data() + offset, take);
        return take;
    };
    return CheckHeader(read, file.size(), error);
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    // Closing first means a failed Open leaves no earlier video open.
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
            // A read that runs past the end leaves the fail bit set, and every later seek would
            // fail without this.
            in.clear();
            in.seekg(static_cast<std::streamoff>(offset));
            in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
            return static_cast<std::size_t>(in.gcount());
        };
        if (!CheckHeader(read, size, error)) return false;
    }
    const VideoModule* module = Module();
    if (!module) {
        error = "video playback is not available (the video module is missing)";
        return false;
    }
    // The module gets the address of the abort_ member, not the flag pointer in it. Copying is
    // deleted, so that address holds for as long as the decoder lives.
    stream_.reset(module->open(path.c_str(), &abort_, error));
    return stream_ != nullptr;
}

VideoDecoder::Result VideoDecoder::Next(uint8_t* rgba, double& pts, std::string& error) {
    if (!stream_) {
        error = "no video open";
        return Result::Error;
    }
    return stream_->Next(rgba, pts, error);
}

bool VideoDecoder::Rewind(std::string& error) {
    if (!stream_) {
        error = "no video open";
        return false;
    }
    return stream_->Rewind(error);
}

}  // namespace engine

// libFuzzer target: random bytes as a downloaded promotion video. The
// header check must refuse a cut-off or garbage file with a reason; what it
// accepts goes to the real decoder, which must fail cleanly or decode.
//   build/fuzz/tests/fuzz/video_header_fuzz -max_total_time=60 tests/fuzz/corpus/video_header_fuzz
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/video/VideoDecoder.h"

namespace {
std::string ScratchFile() {
    return (std::filesystem::temp_directory_path() / ("lc-video-fuzz-" + std::to_string(getpid()))).string();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const bool accepted = engine::VideoDecoder::CheckHeader(std::span<const std::uint8_t>(data, size), error);
    if (accepted != error.empty()) __builtin_trap();  // a refusal says why, an acceptance says nothing
    if (!accepted) return 0;
    const std::string file = ScratchFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::VideoDecoder decoder;
    if (decoder.Open(file, error)) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(decoder.width()) * decoder.height() * 4);
        double pts = 0;
        for (int i = 0; i < 4 && decoder.Next(rgba.data(), pts, error) == engine::VideoDecoder::Result::Frame; ++i) {
        }
    }
    std::filesystem::remove(file);
    return 0;
}

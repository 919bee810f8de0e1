// bench_video_decode: how fast one worker decodes a promotion-sized clip into
// RGBA (the cost the video player's thread pays per frame).
//   cmake --build --preset release --target bench_video_decode
//   build/release/bench/bench_video_decode
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

fs::path Clip(int size) {
    const fs::path out = fs::temp_directory_path() / ("lc-bench-" + std::to_string(size) + ".mp4");
    if (fs::exists(out)) return out;
    // Written beside the final name and moved in only when complete, so an
    // interrupted run never leaves half a clip to be reused.
    const fs::path partial = out.string() + ".part.mp4";
    std::vector<std::string> args = {"ffmpeg",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc2=size=" + std::to_string(size) + "x" + std::to_string(size) + ":rate=30",
                                     "-t",
                                     "4",
                                     "-pix_fmt",
                                     "yuv420p",
                                     partial.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    std::error_code ec;
    if (status == 0) fs::rename(partial, out, ec);
    fs::remove(partial, ec);
    return out;
}

void BM_DecodeFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const fs::path clip = Clip(size);
    engine::VideoDecoder decoder;
    std::string error;
    if (!decoder.Open(clip.string(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Sized by what the file holds, not by what was asked for.
    std::vector<uint8_t> rgba(static_cast<size_t>(decoder.width()) * static_cast<size_t>(decoder.height()) * 4);
    double pts = 0;
    for (auto _ : state) {
        if (decoder.Next(rgba.data(), pts, error) != engine::VideoDecoder::Result::Frame) {
            state.PauseTiming();
            decoder.Rewind(error);
            state.ResumeTiming();
            continue;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFrame)->Arg(360)->Arg(720)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Makes small clips with the ffmpeg command line in a temporary directory, plays them through
 * VideoPlayer, and reads others straight from VideoDecoder. The player tests share one set of
 * files, tick a Runtime by hand and read what happened from a list of event strings that the
 * signal handlers fill. With waitForDecoder set, the tests can expect given pictures on given
 * ticks; one test clears it and lets the worker run on real time. The decoder tests check
 * timestamps, the bounds of the output buffer and the header check that comes before decoding.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

// POSIX leaves it to the program to declare this; it is handed to the spawn call so that ffmpeg
// runs with the test's own environment.
extern char** environ;

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the ffmpeg command line to make a test clip; true when it wrote one.
bool MakeClip(const fs::path& out, const std::string& source, const std::string& seconds) {
    // The lavfi source draws its own picture, so no input file is needed, and -t gives it an end.
    // ffmpeg picks the container from the extension of the output path.
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y",       "-f",      "lavfi",     "-i",
                                     source,   "-t", seconds, "-pix_fmt", "yuv420p", out.string()};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks ffmpeg up on the PATH and returns an error number instead of setting errno. On failure
    // there is no child to wait for.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status means something only after a normal exit, so a child killed by a signal
    // counts as failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(out);
}

// The files are made once for the suite and found through the static dir_, while the runtime, the
// events and the connections are new for each test.
class VideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "lc-video-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // 10 frames of 64x64 at 10 fps: one second, ends on a known tick.
        ASSERT_TRUE(MakeClip(dir_ / "clip.mp4", "testsrc=size=64x64:rate=10", "1"));
        // 150 frames over five seconds, long enough that a test can destroy the player well before
        // the end.
        ASSERT_TRUE(MakeClip(dir_ / "long.mp4", "testsrc=size=320x240:rate=30", "5"));
        std::ofstream(dir_ / "notes.mp4") << "these are words, not pictures\n";
        // The unnamed stream closes at once and leaves a file of zero bytes.
        std::ofstream(dir_ / "empty.mp4");
        // Text the library would happily render as a picture, and a playlist
        // that would make it open another file: neither is a plain video.
        std::ofstream(dir_ / "notes.txt") << "these are words, not pictures\n";
        // The clip it names does exist beside it, so a player that followed the playlist would
        // find a picture to show.
        std::ofstream(dir_ / "list.m3u8") << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nclip.mp4\n#EXT-X-ENDLIST\n";
    }
    static void TearDownTestSuite() {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Connects the handlers before the caller starts anything, so the first event is recorded too.
    // The caller still has to call Prepare or Play. A second call in the same test replaces the
    // stored connections.
    VideoPlayer* MakePlayer(const fs::path& file) {
        GameObject* object = GameObject::Create("Video");
        auto* player = object->AddComponent<VideoPlayer>();
        player->waitForDecoder = true;
        player->url = file.string();
        prepared_ = player->prepareCompleted.Connect([this](VideoPlayer& p) {
            // The frame number goes into the string, so one comparison checks both the order of
            // the events and the tick they came on.
            events_.push_back("prepared@" + std::to_string(Time::frameCount()));
            preparedWidth_ = p.width();
        });
        ended_ = player->loopPointReached.Connect(
            [this](VideoPlayer&) { events_.push_back("ended@" + std::to_string(Time::frameCount())); });
        failed_ = player->errorReceived.Connect([this](VideoPlayer&, const std::string& reason) {
            events_.push_back("error");
            reason_ = reason;
        });
        return player;
    }

    static inline fs::path dir_;
    Runtime runtime;
    std::vector<std::string> events_;
    std::string reason_;
    int preparedWidth_ = 0;
    // Declared after runtime, so they are destroyed before it.
    Connection prepared_, ended_, failed_;
};

TEST_F(VideoPlayerTest, HeadlessClipPreparesShowsEveryFrameOnTimeAndEnds) {
    VideoPlayer* player = MakePlayer(dir_ / "clip.mp4");
    player->playWhenPrepared = true;
    player->Prepare();
    int w = 0, h = 0;
    uint64_t serial = 0;
    EXPECT_EQ(player->LatestFrame(w, h, serial), nullptr);

    runtime.Tick();
    ASSERT_EQ(events_, std::vector<std::string>{"prepared@1"});
    EXPECT_EQ(preparedWidth_, 64);
    const uint8_t* first = player->LatestFrame(w, h, serial);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // A copy, to be compared with the last picture after many more ticks.
    const std::vector<uint8_t> firstPicture(first, first + 64 * 64 * 4);
    bool anyColour = false;
    // Looks at the first two bytes of each four-byte pixel; one value above 16 is enough.
    for (size_t i = 0; i < firstPicture.size(); i += 4) anyColour |= firstPicture[i] > 16 || firstPicture[i + 1] > 16;
    EXPECT_TRUE(anyColour) << "the decoded picture is black";

    // Frames are due every 0.1 s of game time, i.e. every 6 ticks of 1/60 s.
    std::vector<int64_t> shownAt(10, -1);
    // 120 ticks are two seconds, twice the clip's length, so a clip that does not end fails the
    // test instead of hanging it. shownAt keeps the first tick each frame was seen on; -1 means
    // not seen.
    for (int tick = 0; tick < 120 && events_.size() < 2; ++tick) {
        runtime.Tick();
        if (player->frame() >= 0 && shownAt[player->frame()] < 0) shownAt[player->frame()] = tick;
    }
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].rfind("ended@", 0), 0u);
    // Skips the six characters of "ended@".
    const int endFrame = std::stoi(events_[1].substr(6));
    // Prepared on tick 1 plus 60 ticks of playback gives about 61; the range leaves room for
    // rounding.
    EXPECT_GE(endFrame, 59);
    EXPECT_LE(endFrame, 62);
    for (int i = 1; i < 10; ++i) EXPECT_GE(shownAt[i], 0) << "frame " << i << " was never shown";
    // Four frames apart at 6 ticks each is 24, give or take one tick.
    EXPECT_NEAR(shownAt[5] - shownAt[1], 24, 1);
    const uint8_t* last = player->LatestFrame(w, h, serial);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(serial, 10u);
    EXPECT_NE(std::vector<uint8_t>(last, last + 64 * 64 * 4), firstPicture);
    EXPECT_FALSE(player->isPlaying());

    // Playing again after the end starts over with a fresh preparation.
    player->Play();
    runtime.RunFrames(2);
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[2].rfind("prepared@", 0), 0u);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndStopDropsIt) {
    VideoPlayer* player = MakePlayer(dir_ / "clip.mp4");
    player->Play();
    runtime.RunFrames(13);  // prepared on tick 1, then 0.2 s of playback
    EXPECT_EQ(player->frame(), 2);
    player->Pause();
    // A full second, in which a clock that kept running would have reached the end of the clip.
    runtime.RunFrames(60);
    EXPECT_EQ(player->frame(), 2);
    EXPECT_EQ(player->state(), VideoPlayer::State::Paused);
    player->Play();
    // 6 ticks are 0.1 s, one frame: playback goes on from frame 2 instead of jumping ahead by the
    // paused second.
    runtime.RunFrames(6);
    EXPECT_EQ(player->frame(), 3);

    player->Stop();
    int w, h;
    uint64_t serial;
    EXPECT_EQ(player->LatestFrame(w, h, serial), nullptr);
    runtime.RunFrames(60);
    // No "ended" joins the list: stopping is not reported as reaching the end.
    EXPECT_EQ(events_, std::vector<std::string>{"prepared@1"});
}

TEST_F(VideoPlayerTest, FilesThatAreNotVideosAreReportedNotFatal) {
    for (const char* name : {"missing.mp4", "notes.mp4", "empty.mp4", "notes.txt", "list.m3u8"}) {
        SCOPED_TRACE(name);
        events_.clear();
        reason_.clear();
        LogCapture log;
        VideoPlayer* player = MakePlayer(dir_ / name);
        player->playWhenPrepared = true;
        player->Prepare();
        runtime.RunFrames(3);
        // Exactly one event: the error comes once, and "prepared" does not come at all.
        EXPECT_EQ(events_, std::vector<std::string>{"error"});
        EXPECT_FALSE(reason_.empty());
        EXPECT_EQ(player->state(), VideoPlayer::State::Failed);
        EXPECT_EQ(player->lastError(), reason_);
        EXPECT_TRUE(log.Contains("VideoPlayer: cannot play"));
        EXPECT_TRUE(log.Contains(name));
        int w, h;
        uint64_t serial;
        EXPECT_EQ(player->LatestFrame(w, h, serial), nullptr);
    }
}

TEST_F(VideoPlayerTest, DestroyingThePlayerMidClipJoinsTheWorker) {
    VideoPlayer* player = MakePlayer(dir_ / "long.mp4");
    player->Play();
    runtime.RunFrames(10);
    EXPECT_TRUE(player->isPlaying());
    // The player goes with its object, so the pointer must not be used after this.
    GameObject::DestroyImmediate(&player->gameObject());
    runtime.RunFrames(2);

    // Also while the worker is still opening the file.
    VideoPlayer* second = MakePlayer(dir_ / "long.mp4");
    second->Prepare();
    // No tick has run since Prepare. Nothing is expected afterwards; the test passes by not
    // hanging or crashing.
    GameObject::Destroy(&second->gameObject());
    runtime.RunFrames(2);
}

TEST_F(VideoPlayerTest, WithoutWaitingALateDecoderHoldsThePictureAndTheClipStillEnds) {
    VideoPlayer* player = MakePlayer(dir_ / "clip.mp4");
    player->waitForDecoder = false;
    player->playWhenPrepared = true;
    player->Prepare();
    // The worker runs on its own time here, so give it real time per tick.
    int ticks = 0;
    // The bound gives the worker at least three real seconds. Only the kinds of event are checked
    // below, as their ticks depend on the machine.
    while (ticks < 3000 && events_.size() < 2) {
        runtime.Tick();
        ++ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].rfind("prepared@", 0), 0u);
    EXPECT_EQ(events_[1].rfind("ended@", 0), 0u);
    EXPECT_EQ(player->frame(), 9);
    EXPECT_GE(player->time(), 1.0 - 1e-6);
}

TEST(VideoDecoderTest, DecodesTimestampsFromTheStream) {
    std::string pattern = (fs::temp_directory_path() / "lc-decoder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path clip = fs::path(pattern) / "five.webm";
    ASSERT_TRUE(MakeClip(clip, "testsrc=size=32x16:rate=5", "1"));
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(clip.string(), error)) << error;
    EXPECT_EQ(decoder.width(), 32);
    EXPECT_EQ(decoder.height(), 16);
    EXPECT_NEAR(decoder.frameDuration(), 0.2, 1e-6);
    std::vector<uint8_t> rgba(32 * 16 * 4);
    std::vector<double> stamps;
    double pts = 0;
    while (decoder.Next(rgba.data(), pts, error) == VideoDecoder::Result::Frame) stamps.push_back(pts);
    // The loop also stops on a decoding error, so the count is what shows that the whole second
    // was read.
    ASSERT_EQ(stamps.size(), 5u) << error;
    for (size_t i = 0; i < stamps.size(); ++i) EXPECT_NEAR(stamps[i], 0.2 * static_cast<double>(i), 1e-3);
    // Rewinds after the stream has run out; the next picture must be the first again, at time 0.
    ASSERT_TRUE(decoder.Rewind(error)) << error;
    ASSERT_EQ(decoder.Next(rgba.data(), pts, error), VideoDecoder::Result::Frame);
    EXPECT_NEAR(pts, 0.0, 1e-3);
    fs::remove_all(pattern);
}

TEST(VideoDecoderTest, WritesExactlyOnePictureIntoTheCallersBuffer) {
    std::string pattern = (fs::temp_directory_path() / "lc-decoder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // 360 wide is the devserver's size, and one at which the converter's
    // vector code writes past the end of a tightly packed row.
    const fs::path clip = fs::path(pattern) / "square.mp4";
    ASSERT_TRUE(MakeClip(clip, "testsrc=size=360x360:rate=10", "0.3"));
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(clip.string(), error)) << error;
    const size_t bytes = 360u * 360u * 4u;
    constexpr uint8_t kGuard = 0xA5;
    // The 512 spare bytes hold the guard value, and they are checked after each frame so that the
    // first overrun is caught.
    std::vector<uint8_t> rgba(bytes + 512, kGuard);
    double pts = 0;
    int frames = 0;
    while (decoder.Next(rgba.data(), pts, error) == VideoDecoder::Result::Frame) {
        ++frames;
        for (size_t i = bytes; i < rgba.size(); ++i)
            ASSERT_EQ(rgba[i], kGuard) << "byte " << i - bytes << " past the end";
    }
    // 0.3 s at 10 fps.
    EXPECT_EQ(frames, 3) << error;
    // The last row is the picture's bottom row, fully written (opaque).
    for (size_t x = 0; x < 360; ++x) EXPECT_EQ(rgba[bytes - 360 * 4 + x * 4 + 3], 255) << x;
    fs::remove_all(pattern);
}

}  // namespace

// A download cut off anywhere, or bytes that are no video, is refused by the
// header check with a reason before a decoder is set up; whole files pass.
TEST(VideoDecoderTest, CutOffAndGarbageFilesFailBeforeDecoding) {
    std::string pattern = (fs::temp_directory_path() / "lc-header-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    ASSERT_TRUE(MakeClip(dir / "whole.mp4", "testsrc=size=32x32:rate=10", "1"));
    ASSERT_TRUE(MakeClip(dir / "whole.webm", "testsrc=size=32x32:rate=10", "1"));
    std::ifstream in(dir / "whole.mp4", std::ios::binary);
    // Stream buffer iterators take the raw bytes, whitespace included, which formatted reading
    // would skip.
    const std::string mp4{std::istreambuf_iterator<char>(in), {}};
    // The span does not own its bytes. A temporary string may be passed because it lives until the
    // end of the full expression, which covers the CheckHeader call.
    auto bytes = [](const std::string& s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };

    std::string error;
    EXPECT_TRUE(VideoDecoder::CheckHeader(bytes(mp4), error)) << error;
    // Every cut: inside the first header, at a box boundary, mid-box, one byte short.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{8}, size_t{32}, mp4.size() / 2, mp4.size() - 1}) {
        SCOPED_TRACE(cut);
        error.clear();
        EXPECT_FALSE(VideoDecoder::CheckHeader(bytes(mp4.substr(0, cut)), error));
        EXPECT_FALSE(error.empty());
    }
    // A box that claims more than the file, and a file with no movie header.
    std::string lying = mp4;
    // An MP4 box starts with its size as a big-endian 32-bit number, so 0x7f in the first byte
    // claims over 2 GB.
    lying[0] = '\x7f';
    EXPECT_FALSE(VideoDecoder::CheckHeader(bytes(lying), error));
    // One ftyp box whose size, 0x10, is exactly the 16 bytes given, so only the movie header is
    // lacking. The length is passed because the text contains zero bytes, and the literal is split
    // because the f of ftyp would otherwise be read as another hex digit.
    EXPECT_FALSE(VideoDecoder::CheckHeader(bytes(std::string("\0\0\0\x10"
                                                             "ftypisom\0\0\0\0",
                                                             16)),
                                           error));
    EXPECT_EQ(error, "no movie header in the file");
    EXPECT_FALSE(VideoDecoder::CheckHeader(bytes("these are words, not pictures"), error));

    // Through Open: the cut file fails with the header's reason; whole files open.
    std::ofstream(dir / "cut.mp4", std::ios::binary) << mp4.substr(0, mp4.size() * 3 / 4);
    VideoDecoder decoder;
    EXPECT_FALSE(decoder.Open((dir / "cut.mp4").string(), error));
    EXPECT_NE(error.find("cut off"), std::string::npos) << error;
    EXPECT_FALSE(decoder.isOpen());
    // The same decoder is used again, first after a failed Open and then while it already has a
    // file open.
    for (const char* name : {"whole.mp4", "whole.webm"})
        EXPECT_TRUE(decoder.Open((dir / name).string(), error)) << error;
    fs::remove_all(dir);
}

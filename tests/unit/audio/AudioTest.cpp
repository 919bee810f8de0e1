#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 16) * 1000 - 8000);
    return std::make_shared<AudioClip>(name, 8000, 1, std::move(samples));
}

struct AudioSourceTest : ::testing::Test {
    Runtime runtime;
    AudioSystem& audio = AudioSystem::Current();
    NullAudioBackend& recorder = *audio.recorder();
    AudioSource* source = GameObject::Create("Sound")->AddComponent<AudioSource>();

    std::vector<std::string> Journal() const {
        std::vector<std::string> out;
        for (const auto& r : recorder.records()) {
            const char* kind = r.kind == AudioRecord::Kind::Play   ? "play"
                               : r.kind == AudioRecord::Kind::Stop ? "stop"
                                                                   : "volume";
            out.push_back(std::string(kind) + " " + r.clip + " " + std::to_string(static_cast<int>(r.volume * 100)) +
                          (r.loop ? " loop" : ""));
        }
        return out;
    }
};

}  // namespace

TEST_F(AudioSourceTest, PlayRestartsStopsAndEndsWithTheClip) {
    source->clip = Tone("button", 0.5f);
    source->volume = 0.5f;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    runtime.RunFor(0.2f);
    source->Play();  // still playing: starts over
    runtime.RunFor(0.4f);
    EXPECT_TRUE(source->isPlaying()) << "the restart runs its full length";
    runtime.RunFor(0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Stop();  // stopping twice records once
    EXPECT_EQ(Journal(), (std::vector<std::string>{"play button 50", "stop button 0", "play button 50",
                                                   "play button 50", "stop button 0"}));
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndDisablingStopsIt) {
    source->clip = Tone("level_win", 0.1f);
    source->loop = true;
    source->Play();
    runtime.RunFor(1.0f);
    EXPECT_TRUE(source->isPlaying());
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"play level_win 100 loop", "stop level_win 0 loop"}));

    LogCapture log;
    source->Play();  // an inactive source plays nothing
    EXPECT_EQ(recorder.PlayCount("level_win"), 1);
    EXPECT_TRUE(log.Contains("cannot play while disabled"));
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStoppingAndFieldChangesReachTheSound) {
    source->clip = Tone("coin_reward", 5.0f);
    source->SetMute(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->SetMute(false);
    source->volume = 0.25f;  // a plain field write, applied at the end of the frame
    runtime.Tick();
    runtime.Tick();  // no change: nothing more recorded
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"play coin_reward 0", "volume coin_reward 100", "volume coin_reward 25"}));
}

TEST_F(AudioSourceTest, NoClipPlaysNothing) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(recorder.records().empty());
}

TEST(AudioClip, GeneratedSoundsParse) {
    const auto dir = std::filesystem::path(LC_SOURCE_ASSETS) / "Sounds";
    for (const char* name : {"button", "level_win", "level_failed", "coin_reward", "treasure_found", "explosion"}) {
        const auto clip = AudioClip::LoadWav(dir / (std::string(name) + ".wav"));
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_LT(clip->length(), 2.0f) << name;
        int16_t peak = 0;
        for (int16_t s : clip->samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        EXPECT_GT(peak, 20000) << name << " is audible";
    }
}

TEST(AudioClip, EncodeThenParseRoundTripsAndSkipsUnknownChunks) {
    const auto clip = Tone("t", 0.01f);
    auto wav = clip->EncodeWav();
    // An odd-sized extra chunk before "data" must be skipped with its padding.
    const uint8_t extra[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    wav.insert(wav.begin() + 36, std::begin(extra), std::end(extra));
    const auto parsed = AudioClip::FromWav(wav, "t");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->samples(), clip->samples());
    EXPECT_EQ(parsed->frequency(), 8000);
}

TEST(AudioClip, BrokenFilesAreRefusedWithAReason) {
    const auto good = Tone("t", 0.01f)->EncodeWav();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a RIFF/WAVE"});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), "no format chunk"});
    cases.push_back({"no data", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"});
    auto floatFormat = good;
    floatFormat[20] = 3;
    cases.push_back({"float samples", floatFormat, "unsupported encoding 3"});
    auto sixChannels = good;
    sixChannels[22] = 6;
    cases.push_back({"six channels", sixChannels, "6 channels"});
    auto hugeChunk = good;
    hugeChunk[16] = 0xff, hugeChunk[17] = 0xff, hugeChunk[18] = 0xff, hugeChunk[19] = 0x7f;
    cases.push_back({"format chunk claims 2 GB", hugeChunk, "no data chunk"});
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad")) << c.what;
        EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
    }

    // A truncated data chunk keeps what is there.
    LogCapture log;
    const std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    const auto partial = AudioClip::FromWav(cut, "cut");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->frameCount(), 80u - 5u);
    EXPECT_TRUE(log.Contains("truncated"));
}

TEST(AudioSystem, LoadsClipsByResourcePathAndRefusesEscapes) {
    Runtime runtime;
    Application::SetAssetsPath(LC_SOURCE_ASSETS);
    AudioSystem& audio = AudioSystem::Current();
    const auto button = audio.LoadClip("Sounds/button");
    ASSERT_TRUE(button);
    EXPECT_EQ(audio.LoadClip("Sounds/button"), button) << "cached while referenced";
    const auto all = audio.LoadFolder("Sounds");
    std::vector<std::string> names;
    for (const auto& c : all) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"button", "coin_reward", "explosion", "level_failed", "level_win",
                                               "treasure_found"}));

    LogCapture log;
    EXPECT_FALSE(audio.LoadClip("../CMakeLists"));
    EXPECT_FALSE(audio.LoadClip("/etc/passwd"));
    EXPECT_FALSE(audio.LoadClip("Sounds/missing"));
    EXPECT_EQ(log.Count("refused clip path"), 2);
}

TEST(SdlMixerBackend, PlaysThroughTheDummyDriverWhenNoDeviceOpens) {
    Runtime runtime;
    // The test machine has no sound card; force the fallback path either way.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto mixer = SdlMixerBackend::Open();
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->driver(), "dummy");
    const auto clip = Tone("t", 2.0f);
    const VoiceId voice = mixer->Play(clip, 1.0f, false);
    ASSERT_NE(voice, kNoVoice);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    unsetenv("SDL_AUDIODRIVER");
}

// The mixing the window's device pulls, driven here without a device: 16-bit
// stereo at 44.1 kHz, the format the game opens its device with.
struct VoiceMixerTest : ::testing::Test {
    VoiceMixer mixer{44100};

    // A clip already in the mixing format: `frames` stereo frames of `value`.
    static std::shared_ptr<AudioClip> Constant(int16_t value, size_t frames) {
        return std::make_shared<AudioClip>("c", 44100, 2, std::vector<int16_t>(frames * 2, value));
    }
    std::vector<int16_t> Pull(size_t frames) {
        std::vector<int16_t> out(frames * 2, 123);  // not silence: Mix writes every sample
        mixer.Mix(out.data(), frames);
        return out;
    }
};

TEST_F(VoiceMixerTest, SumsVoicesAtTheirVolumesClampedAndEndsThem) {
    const auto quiet = Constant(1000, 100), loud = Constant(30000, 50);
    const VoiceId a = mixer.Play(quiet, 0.5f, false), b = mixer.Play(loud, 1.0f, false);
    ASSERT_NE(a, kNoVoice);
    ASSERT_NE(b, kNoVoice);
    const auto first = Pull(40);
    EXPECT_EQ(first.front(), 30500);  // 1000 at half volume plus 30000
    mixer.SetVolume(b, 1.0f);
    mixer.SetVolume(a, 1.0f);
    const auto loud2 = Constant(30000, 20);
    mixer.Play(loud2, 1.0f, false);
    const auto second = Pull(40);  // the first loud clip ends after 10 of these frames, the added one after 20
    EXPECT_EQ(second[0], 32767);   // 1000 + 30000 + 30000, clamped
    EXPECT_EQ(second[2 * 10], 31000);
    EXPECT_EQ(second[2 * 10 + 1], 31000);
    EXPECT_EQ(second[2 * 39], 1000);
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_TRUE(mixer.IsPlaying(a));
    const auto third = Pull(40);  // the quiet clip ends at 100, then silence
    EXPECT_EQ(third[2 * 19], 1000);
    EXPECT_EQ(third[2 * 20], 0);
    EXPECT_FALSE(mixer.IsPlaying(a));
}

TEST_F(VoiceMixerTest, LoopsHoldsAndStops) {
    std::vector<int16_t> ramp;
    for (int16_t i = 0; i < 8; ++i) ramp.insert(ramp.end(), {i, i});
    const auto clip = std::make_shared<AudioClip>("ramp", 44100, 2, std::move(ramp));
    const VoiceId voice = mixer.Play(clip, 1.0f, true);
    const auto looped = Pull(20);
    EXPECT_EQ(looped[2 * 7], 7);
    EXPECT_EQ(looped[2 * 8], 0);  // back to the start
    EXPECT_EQ(looped[2 * 19], 3);

    mixer.SetPaused(true);
    const VoiceId during = mixer.Play(Constant(500, 4), 1.0f, false);  // started while held: heard
    const auto held = Pull(5);
    EXPECT_EQ(held[0], 500);
    EXPECT_EQ(held[2 * 4], 0);  // the held loop adds nothing
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_FALSE(mixer.IsPlaying(during));
    mixer.SetPaused(false);
    EXPECT_EQ(Pull(1)[0], 4);  // goes on from where it was held

    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(Pull(4), std::vector<int16_t>(8, 0));
}

// A clip at another rate and channel count is converted to the device's: it
// lasts as long, and a mono sample is heard on both sides.
TEST_F(VoiceMixerTest, ConvertsClipsToTheDeviceFormat) {
    const auto clip = std::make_shared<AudioClip>("mono", 8000, 1, std::vector<int16_t>(8000, 4000));
    const VoiceId voice = mixer.Play(clip, 1.0f, false);
    size_t frames = 0;
    std::vector<int16_t> middle;
    while (mixer.IsPlaying(voice) && frames < 2 * 44100) {
        auto chunk = Pull(1024);
        if (frames == 22528) middle = chunk;
        frames += 1024;
    }
    EXPECT_NEAR(double(frames), 44100.0, 1024.0 + 441.0);
    ASSERT_FALSE(middle.empty());
    EXPECT_NEAR(middle[100], 4000, 40);
    EXPECT_EQ(middle[100], middle[101]);

    // Mono at the mixing rate, as the game's own sounds are: both sides, each sample once.
    const auto game = std::make_shared<AudioClip>("game", 44100, 1, std::vector<int16_t>{1001, -1001, 7});
    const VoiceId own = mixer.Play(game, 0.5f, false);
    EXPECT_EQ(Pull(4), (std::vector<int16_t>{500, 500, -500, -500, 3, 3, 0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(own));
}

TEST(AudioSystem, DeviceOpenedInTheBackgroundTakesOverFromTheRecorder) {
    Runtime runtime;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);  // the dummy driver, as on a machine without sound
    AudioSystem& audio = AudioSystem::Current();
    audio.OpenDeviceInBackground();
    audio.OpenDeviceInBackground();  // a second call while the first is opening changes nothing
    // Until the device is there, sounds go to the recorder and nothing waits.
    const auto clip = Tone("early", 2.0f);
    audio.backend().Play(clip, 1.0f, false);
    audio.WaitForDevice();
    EXPECT_EQ(audio.recorder(), nullptr);
    EXPECT_STREQ(audio.backend().Name(), "sdl_mixer");
    const VoiceId voice = audio.backend().Play(clip, 1.0f, false);
    EXPECT_TRUE(audio.backend().IsPlaying(voice));
    unsetenv("SDL_AUDIODRIVER");
}

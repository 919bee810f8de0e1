#pragma once
// Sound mixed by us on SDL's audio device, for the window. Open() tries the
// system's audio device and, when there is none (a server, a container),
// SDL's dummy driver, so the game runs the same code path everywhere.
//
// The mixing is ours rather than a mixer library's: SDL2_mixer brought two
// dozen libraries (MIDI synthesis, module players, their GLib) for what the
// game needs, WAV clips played on a few voices, and they stayed resident.
// Each clip is converted once to the device's format with SDL's converter and
// voices are summed with SDL's clamping mix at their volume, as the mixer did.
#include <SDL2/SDL_audio.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

// The voices and their mixing, without a device: what the device's thread
// pulls, in the device's format (`spec`: rate, sample format, channels,
// silence). Not locked; SdlMixerBackend locks the device around each call.
class VoiceMixer {
public:
    static constexpr int kChannels = 32;
    explicit VoiceMixer(const SDL_AudioSpec& spec) : spec_(spec) {}

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;  // a held voice still counts as playing
    void StopAll();
    // Holds the voices playing now, or lets them go on; one started while
    // held is heard.
    void SetPaused(bool paused);
    // `length` bytes of the voices summed (clamped) at their volumes.
    void Mix(Uint8* stream, int length);

private:
    // A clip in the device's format; shared by the voices playing it, so a
    // clip dropped from the cache while it plays is freed when it ends.
    using Converted = std::shared_ptr<const std::vector<uint8_t>>;
    struct CachedClip {
        std::weak_ptr<const AudioClip> clip;
        Converted pcm;
    };
    struct Channel {
        VoiceId voice = kNoVoice;
        Converted pcm;
        size_t position = 0;  // bytes into pcm
        int volume = SDL_MIX_MAXVOLUME;
        bool loop = false;
        bool paused = false;
    };

    Converted ConvertedFor(const std::shared_ptr<const AudioClip>& clip);
    int ChannelOf(VoiceId voice) const;

    SDL_AudioSpec spec_;
    std::unordered_map<const AudioClip*, CachedClip> clips_;
    std::array<Channel, kChannels> channels_{};
    VoiceId nextId_ = 1;
};

class SdlMixerBackend final : public AudioBackend {
public:
    // Null (logged) when not even the dummy driver opens.
    static std::unique_ptr<SdlMixerBackend> Open();
    ~SdlMixerBackend() override;

    const char* Name() const override { return "sdl_mixer"; }
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    void SetPaused(bool paused) override;

    const std::string& driver() const { return driver_; }

private:
    SdlMixerBackend() = default;
    static void Pull(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<VoiceMixer> mixer_;  // made for the format the device opened with
    std::string driver_;
};

}  // namespace engine

#pragma once
// Sound mixed by us on SDL's audio device, for the window. Open() tries the
// system's audio device and, when there is none (a server, a container),
// SDL's dummy driver, so the game runs the same code path everywhere.
//
// The mixing is ours rather than a mixer library's: SDL2_mixer brought two
// dozen libraries (MIDI synthesis, module players, their GLib) for what the
// game needs, WAV clips played on a few voices, and they stayed resident.
// A clip at another rate is converted with SDL's converter; voices are summed
// at their volume and clamped, as SDL2_mixer did.
#include <SDL2/SDL_audio.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

// The voices and their mixing, without a device: what the device's thread
// pulls, 16-bit stereo at `rate` (SDL converts that to what the hardware
// takes). Not locked; SdlMixerBackend locks the device around each call.
class VoiceMixer {
public:
    static constexpr int kChannels = 32;
    explicit VoiceMixer(int rate) : rate_(rate) {}

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;  // a held voice still counts as playing
    void StopAll();
    // Holds the voices playing now, or lets them go on; one started while
    // held is heard.
    void SetPaused(bool paused);
    // `frames` stereo frames of the voices summed at their volumes, clamped.
    void Mix(int16_t* out, size_t frames);

private:
    struct Channel {
        VoiceId voice = kNoVoice;
        // What the voice plays: the clip's own samples when it is at the
        // mixing rate (no copy: mono is spread to both sides while mixing),
        // else a converted stereo copy that lives as long as the voice.
        std::shared_ptr<const void> hold;
        const int16_t* samples = nullptr;
        size_t frames = 0;
        int sourceChannels = 2;
        size_t position = 0;  // frames
        int volume = SDL_MIX_MAXVOLUME;
        bool loop = false;
        bool paused = false;
    };

    bool Source(const std::shared_ptr<const AudioClip>& clip, Channel& c) const;
    int ChannelOf(VoiceId voice) const;

    int rate_;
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

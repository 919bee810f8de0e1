#pragma once
// Sound through SDL2_mixer, for the window. Open() tries the system's audio
// device and, when there is none (a server, a container), SDL's dummy driver,
// so the game runs the same code path everywhere.
#include <array>
#include <memory>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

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
    static constexpr int kChannels = 32;
    SdlMixerBackend() = default;
    int ChannelOf(VoiceId voice) const;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);

    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk;
    };
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    std::array<VoiceId, kChannels> channelVoice_{};
    VoiceId nextId_ = 1;
    std::string driver_;
};

}  // namespace engine

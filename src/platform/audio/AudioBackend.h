#pragma once
// Where sounds go: SDL's audio device in the window, a recorder headless.
// A voice is one playing instance of a clip; ids are never reused, so a stale
// id simply reads as not playing.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Returns kNoVoice when it cannot play (no free channel, broken clip).
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;
    // Holds every playing voice where it is (the game went to the background), or lets them go on.
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace engine

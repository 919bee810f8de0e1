#pragma once
// Plays one clip on its object. Fields are plain so templates can set them;
// changes to volume and mute made while playing reach the sound at the end
// of the frame (SetVolume/SetMute apply at once). `loop` is read at Play.
// Muting keeps the sound running silently, so unmuting resumes it in place.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    bool mute = false;
    bool playOnAwake = false;

    // Starts the clip from the beginning, stopping it first when it plays.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Fire and forget: not stopped by Stop, not tracked by isPlaying.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void SetVolume(float v);
    void SetMute(bool m);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float EffectiveVolume() const;
    void Sync();

    VoiceId voice_ = kNoVoice;
    float appliedVolume_ = -1;
};

}  // namespace engine

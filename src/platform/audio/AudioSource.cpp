/*
 * Ties one tracked backend voice to a component's life. Play() stores the voice id and the volume
 * it was sent with, Sync() passes on later changes, and Stop() or disabling ends it. One-shots go
 * to the backend without their id being kept.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace engine {

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + gameObject().Path() + ": cannot play while disabled");
        return;
    }
    // Stops before the clip check, so Play() with no clip still silences the old sound.
    Stop();
    if (!clip) return;
    appliedVolume_ = EffectiveVolume();
    voice_ = AudioSystem::Current().backend().Play(clip, appliedVolume_, loop);
}

void AudioSource::Stop() {
    if (voice_ == kNoVoice) return;
    // Find() rather than Current(), because the audio service may be absent; the id is forgotten
    // either way.
    if (AudioSystem* audio = AudioSystem::Find()) audio->backend().Stop(voice_);
    voice_ = kNoVoice;
}

bool AudioSource::isPlaying() const {
    if (voice_ == kNoVoice) return false;
    AudioSystem* audio = AudioSystem::Find();
    return audio && audio->backend().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    // Clamped after multiplying, so volume 0.5 with scale 3 plays at 1.0.
    AudioSystem::Current().backend().Play(oneShot, mute ? 0.0f : std::clamp(volume * volumeScale, 0.0f, 1.0f), false);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    Sync();
}

void AudioSource::SetMute(bool m) {
    mute = m;
    Sync();
}

void AudioSource::Sync() {
    if (voice_ == kNoVoice) return;
    const float effective = EffectiveVolume();
    // Runs from LateUpdate() each frame, so an unchanged volume makes no backend call.
    if (effective == appliedVolume_) return;
    appliedVolume_ = effective;
    if (AudioSystem* audio = AudioSystem::Find()) audio->backend().SetVolume(voice_, effective);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() { Sync(); }

}  // namespace engine

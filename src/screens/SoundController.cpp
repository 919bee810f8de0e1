/*
 * Builds one audio source per loaded clip, then plays or stops them by clip name. The stored
 * setting, the mute key and the pause popup all go through SetIsMute, which updates the flag, the
 * sources and the store together so they stay in step.
 */
#include "screens/SoundController.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SettingsStore.h"

void SoundController::Awake() {
    SharedInstance = this;
    for (const auto& clip : engine::AudioSystem::Current().LoadFolder("Sounds")) {
        if (!clip) continue;
        auto* source = gameObject().AddComponent<engine::AudioSource>();
        source->clip = clip;
        source->playOnAwake = false;
        // Of two clips with the same name, the first keeps the entry.
        audioSourceDic.try_emplace(clip->name(), source);
    }
    // Runs after the map is filled, since SetIsMute only reaches sources already in it. With
    // nothing stored the sound is on.
    SetIsMute(engine::SettingsStore::GetInt(SAVE_SOUND_KEY, 0) == 1);
}

void SoundController::Update() {
    if (!engine::Input::GetKeyDown(MUTE_KEY)) return;
    // An "m" typed into a text field is a letter, not the mute key.
    if (const engine::UiSystem* ui = engine::UiSystem::Find(); ui && ui->wantsTextInput()) return;
    SetIsMute(!_isMute);
}

void SoundController::SetIsMute(bool isMute) {
    _isMute = isMute;
    for (auto& [name, source] : audioSourceDic)
        if (source) source->SetMute(isMute);
    engine::SettingsStore::SetInt(SAVE_SOUND_KEY, isMute ? 1 : 0);
}

void SoundController::PlaySound(const std::string& soundName, bool isLoop, float volumn) {
    auto it = audioSourceDic.find(soundName);
    if (it == audioSourceDic.end() || !it->second) return;
    // Set on each call, because one source serves every play of that name.
    it->second->loop = isLoop;
    it->second->volume = volumn;
    it->second->Play();
}

void SoundController::StopSound(const std::string& soundName) {
    auto it = audioSourceDic.find(soundName);
    if (it != audioSourceDic.end() && it->second) it->second->Stop();
}

#pragma once
// Plays the game's sound effects: one audio source per clip of "Sounds",
// keyed by the clip's name, and the stored mute setting.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/KeyCode.h"

namespace engine {
class AudioSource;
}

class SoundController : public engine::Component {
public:
    static inline engine::Ref<SoundController> SharedInstance;
    static constexpr const char* SAVE_SOUND_KEY = "SAVE_SOUND_KEY";

    std::map<std::string, engine::Ref<engine::AudioSource>> audioSourceDic;

    static constexpr engine::KeyCode MUTE_KEY = engine::KeyCode::M;

    void Awake() override;
    // The mute key switches the sound as the pause popup's switch does (stored, so it lasts).
    void Update() override;

    void PlaySound(const std::string& soundName, bool isLoop = false, float volumn = 1.0f);
    void StopSound(const std::string& soundName);
    bool IsMute() const { return _isMute; }
    void SetIsMute(bool isMute);

    // Plays through the shared instance; nothing when there is none.
    static void Play(const std::string& soundName) {
        if (auto* sc = SharedInstance.get()) sc->PlaySound(soundName, false, 1.0f);
    }

private:
    bool _isMute = false;
};

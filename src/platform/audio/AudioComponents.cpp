// What templates may say about sounds:
//   {"type": "AudioSource", "clip": "Sounds/button", "loop": false, "volume": 0.8}
// Clips are WAV resources; the field names one by its resource path.
#include <span>

#include "platform/app/EngineComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace engine {

void RegisterAudioComponents() {
    Resources::RegisterLoader<AudioClip>({".wav"}, [](const ResourceData& data) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.bytes.data());
        // Clips are named after their file, as AudioSystem::LoadClip names them.
        const auto slash = data.path.find_last_of('/');
        std::string name = slash == std::string::npos ? data.path : data.path.substr(slash + 1);
        return AudioClip::FromWav(std::span<const uint8_t>(bytes, data.bytes.size()), std::move(name));
    });
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine

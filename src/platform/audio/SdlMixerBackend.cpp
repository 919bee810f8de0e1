#include "platform/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"

namespace engine {

namespace {

bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

int ToMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    if (!OpenDevice()) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "), using the dummy driver");
        // A hint, not the environment: this may run on a worker while the main
        // thread reads the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!OpenDevice()) {
            Log::Error(std::string("Audio: cannot open even the dummy driver: ") + SDL_GetError());
            return nullptr;
        }
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    Mix_AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "unknown";
    Log::Info("Audio: SDL_mixer on driver " + backend->driver_);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // Drop chunks of clips nobody holds any more (their address may be reused).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);  // also halts channels still playing it
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    // The mixer converts a WAV to the device's format on load.
    const std::vector<uint8_t> wav = clip->EncodeWav();
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Error("Audio: cannot prepare clip \"" + clip->name() + "\": " + Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(clip.get(), CachedChunk{clip, chunk});
    return chunk;
}

VoiceId SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return kNoVoice;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return kNoVoice;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        Log::Warning("Audio: no free channel for \"" + clip->name() + "\"");
        return kNoVoice;
    }
    Mix_Volume(channel, ToMixVolume(volume));
    const VoiceId id = nextId_++;
    channelVoice_[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
    if (voice == kNoVoice) return -1;
    for (int c = 0; c < kChannels; ++c)
        if (channelVoice_[static_cast<size_t>(c)] == voice) return c;
    return -1;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = kNoVoice;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlMixerBackend::StopAll() {
    Mix_HaltChannel(-1);
    channelVoice_.fill(kNoVoice);
}

}  // namespace engine

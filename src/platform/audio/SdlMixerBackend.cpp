#include "platform/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "platform/core/Log.h"

namespace engine {

namespace {

// SDL2_mixer is opened with the device, not linked: it brings two dozen
// libraries (MIDI synthesis among them) that a headless run never needs and
// a window only once its first frame is up.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct MixerApi {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
};

// Null (logged once) when the library or one of its entries is missing.
const MixerApi* Mixer() {
    static const MixerApi* api = []() -> const MixerApi* {
        void* library = ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            Log::Error(std::string("Audio: cannot load SDL2_mixer (") + (why ? why : kMixerLibrary) + ")");
            return nullptr;
        }
        static MixerApi table;
        bool complete = true;
        auto bind = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
            if (!slot) {
                Log::Error(std::string("Audio: SDL2_mixer has no ") + name);
                complete = false;
            }
        };
        bind(table.OpenAudio, "Mix_OpenAudio");
        bind(table.CloseAudio, "Mix_CloseAudio");
        bind(table.AllocateChannels, "Mix_AllocateChannels");
        bind(table.HaltChannel, "Mix_HaltChannel");
        bind(table.FreeChunk, "Mix_FreeChunk");
        bind(table.LoadWAV_RW, "Mix_LoadWAV_RW");
        bind(table.PlayChannelTimed, "Mix_PlayChannelTimed");
        bind(table.Volume, "Mix_Volume");
        bind(table.Playing, "Mix_Playing");
        bind(table.Pause, "Mix_Pause");
        bind(table.Resume, "Mix_Resume");
        return complete ? &table : nullptr;
    }();
    return api;
}

bool OpenDevice(const MixerApi& mix) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

int ToMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    const MixerApi* api = Mixer();
    if (!api) return nullptr;
    const MixerApi& mix = *api;
    if (!OpenDevice(mix)) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "), using the dummy driver");
        // A hint, not the environment: this may run on a worker while the main
        // thread reads the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!OpenDevice(mix)) {
            Log::Error(std::string("Audio: cannot open even the dummy driver: ") + SDL_GetError());
            return nullptr;
        }
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    mix.AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "unknown";
    Log::Info("Audio: SDL_mixer on driver " + backend->driver_);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mixer()->HaltChannel(-1);
    for (auto& [key, cached] : chunks_) Mixer()->FreeChunk(cached.chunk);
    chunks_.clear();
    Mixer()->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // Drop chunks of clips nobody holds any more (their address may be reused).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mixer()->FreeChunk(it->second.chunk);  // also halts channels still playing it
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    // The mixer converts a WAV to the device's format on load.
    const std::vector<uint8_t> wav = clip->EncodeWav();
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = rw ? Mixer()->LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Error("Audio: cannot prepare clip \"" + clip->name() + "\": " + SDL_GetError());
        return nullptr;
    }
    chunks_.emplace(clip.get(), CachedChunk{clip, chunk});
    return chunk;
}

VoiceId SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return kNoVoice;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return kNoVoice;
    const int channel = Mixer()->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 || channel >= kChannels) {
        Log::Warning("Audio: no free channel for \"" + clip->name() + "\"");
        return kNoVoice;
    }
    Mixer()->Volume(channel, ToMixVolume(volume));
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
    Mixer()->HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = kNoVoice;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mixer()->Volume(channel, ToMixVolume(volume));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mixer()->Playing(channel) != 0;
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (paused)
        Mixer()->Pause(-1);
    else
        Mixer()->Resume(-1);
}

void SdlMixerBackend::StopAll() {
    Mixer()->HaltChannel(-1);
    channelVoice_.fill(kNoVoice);
}

}  // namespace engine

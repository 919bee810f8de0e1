/*
 * Opens an SDL audio device and mixes the voices inside its callback. Game calls enter through
 * SdlMixerBackend, which locks the device and forwards to VoiceMixer; SDL's audio thread enters
 * through Pull and ends in Mix. The channel array is the state both sides share. Source brings a
 * clip into playable form when its voice starts, so Mix only has to scale and add samples. A
 * backend is usable only once Open has returned it, since the mixer is made after the device.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace engine {

namespace {

// What the voices are mixed in: CD rate, 16-bit stereo, 1024-frame buffers
// (about 23 ms of latency). SDL converts to whatever the hardware takes.
constexpr int kRate = 44100;
constexpr int kFrames = 1024;

// Adding 0.5 rounds to the nearest step. SDL_MIX_MAXVOLUME is 128, so 0.5 gives 64, 0.3 gives 38
// (from 38.4) and 2.0 is held at 128.
int ToMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME + 0.5f); }

// Locks out the device's mixing thread for the scope.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    // A copy would unlock the device a second time.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    SDL_AudioSpec obtained{};
    auto open = [&backend, &obtained]() {
        // SDL counts these inits, so each success is paired with one quit: below when the device
        // fails to open, otherwise in the destructor.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kFrames;
        want.callback = &SdlMixerBackend::Pull;
        // A raw pointer is enough: the backend lives on the heap and keeps its address when the
        // unique_ptr is returned.
        want.userdata = backend.get();
        backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, 0);
        if (backend->device_ != 0) return true;
        // Needed before the second attempt too: SDL picks its driver when the subsystem starts, so
        // one left running would not take up the dummy hint.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    if (!open()) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "), using the dummy driver");
        // A hint, not the environment: this may run on a worker while the main
        // thread reads the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!open()) {
            Log::Error(std::string("Audio: cannot open even the dummy driver: ") + SDL_GetError());
            return nullptr;
        }
    }
    // The device starts paused: the mixer is there before its first pull.
    backend->mixer_ = std::make_unique<VoiceMixer>(obtained.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "unknown";
    SDL_PauseAudioDevice(backend->device_, 0);
    Log::Info("Audio: mixing on driver " + backend->driver_);
    return backend;
}

// The body runs before the members are destroyed, so the mixing thread has stopped by the time
// mixer_ is freed.
SdlMixerBackend::~SdlMixerBackend() {
    if (device_ == 0) return;       // never opened: Open() gave the subsystem back itself
    SDL_CloseAudioDevice(device_);  // waits for the mixing thread to stop
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on SDL's audio thread with the device lock already held, so it takes none itself. The
// length is in bytes: 4096 of them are 4096 / 4 = 1024 stereo frames.
void SdlMixerBackend::Pull(void* self, Uint8* stream, int length) {
    // The device was opened for exactly 16-bit stereo: SDL converts from it.
    static_cast<SdlMixerBackend*>(self)->mixer_->Mix(reinterpret_cast<int16_t*>(stream),
                                                     size_t(std::max(length, 0)) / (2 * sizeof(int16_t)));
}

VoiceId SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    DeviceLock lock(device_);
    return mixer_->Play(clip, volume, loop);
}

void SdlMixerBackend::Stop(VoiceId voice) {
    DeviceLock lock(device_);
    mixer_->Stop(voice);
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    DeviceLock lock(device_);
    mixer_->SetVolume(voice, volume);
}

// Even this read needs the lock, as Mix resets a channel on the audio thread when its voice ends.
bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    DeviceLock lock(device_);
    return mixer_->IsPlaying(voice);
}

void SdlMixerBackend::SetPaused(bool paused) {
    DeviceLock lock(device_);
    mixer_->SetPaused(paused);
}

void SdlMixerBackend::StopAll() {
    DeviceLock lock(device_);
    mixer_->StopAll();
}

void VoiceMixer::Mix(int16_t* out, size_t frames) {
    // Voices are added onto what the buffer holds, so it must start as silence; with no voice
    // playing, that silence is the output.
    std::fill_n(out, frames * 2, int16_t(0));
    for (Channel& c : channels_) {
        // A paused channel is skipped without moving its position, so it later resumes at the same
        // frame.
        if (c.voice == kNoVoice || c.paused) continue;
        size_t at = 0;
        while (at < frames) {
            if (c.position >= c.frames) {
                // The frames check keeps an empty looping clip from circling here for ever; it
                // ends like any other voice.
                if (c.loop && c.frames > 0) {
                    c.position = 0;
                    continue;
                }
                c = Channel{};  // ended: the channel is free, its voice reads as not playing
                break;
            }
            // Copies up to the end of the clip or of the buffer, whichever is nearer. A looping
            // 300-frame clip fills 1024 frames in runs of 300, 300, 300 and 124, and the next
            // buffer goes on from frame 124.
            const size_t n = std::min(c.frames - c.position, frames - at);
            const int16_t* in = c.samples + c.position * size_t(c.sourceChannels);
            // Mono has one sample per frame, so both sides read in[0].
            const size_t right = c.sourceChannels == 2 ? 1 : 0;
            int16_t* o = out + at * 2;
            // The sum is made in int so that it cannot wrap before the clamp: 30000 already in the
            // buffer plus 10000 at volume 64 is 35000, stored as 32767.
            for (size_t f = 0; f < n; ++f, in += c.sourceChannels, o += 2) {
                // Scaled then added and clamped, as SDL's own 16-bit mix does.
                o[0] = int16_t(std::clamp(int(o[0]) + int(in[0]) * c.volume / SDL_MIX_MAXVOLUME, -32768, 32767));
                o[1] = int16_t(std::clamp(int(o[1]) + int(in[right]) * c.volume / SDL_MIX_MAXVOLUME, -32768, 32767));
            }
            c.position += n;
            at += n;
        }
    }
}

// Fills in the sample fields of c and sets hold, which keeps the memory behind the raw samples
// pointer alive. On false the caller must discard c.
bool VoiceMixer::Source(const std::shared_ptr<const AudioClip>& clip, Channel& c) const {
    if (clip->frequency() == rate_) {
        c.hold = clip;
        c.samples = clip->samples().data();
        c.sourceChannels = clip->channels();
        c.frames = clip->frameCount();
        return true;
    }
    SDL_AudioCVT cvt;
    // Only a negative result is an error; zero means that no conversion is needed.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->channels()), clip->frequency(), AUDIO_S16SYS, 2, rate_) < 0) {
        Log::Error("Audio: cannot prepare clip \"" + clip->name() + "\": " + SDL_GetError());
        return false;
    }
    const size_t bytes = clip->samples().size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs len_mult times the source size. The count is in
    // samples, rounded up: 2000 bytes with a len_mult of 4 give 8001 / 2 = 4000.
    auto pcm = std::make_shared<std::vector<int16_t>>((bytes * size_t(std::max(cvt.len_mult, 1)) + 1) / 2);
    std::copy(clip->samples().begin(), clip->samples().end(), pcm->begin());
    if (cvt.needed && bytes > 0) {
        cvt.buf = reinterpret_cast<Uint8*>(pcm->data());
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("Audio: cannot prepare clip \"" + clip->name() + "\": " + SDL_GetError());
            return false;
        }
        // Cuts off the working room beyond the converted data, which would otherwise be played as
        // part of the clip.
        pcm->resize(size_t(cvt.len_cvt) / sizeof(int16_t));
    }
    // Drops an odd last sample so that only whole stereo frames remain.
    pcm->resize(pcm->size() - pcm->size() % 2);
    c.samples = pcm->data();
    c.frames = pcm->size() / 2;
    c.sourceChannels = 2;
    // Moving the shared_ptr leaves the vector where it is, so c.samples stays valid.
    c.hold = std::move(pcm);
    return true;
}

VoiceId VoiceMixer::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return kNoVoice;
    const auto free =
        std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.voice == kNoVoice; });
    if (free == channels_.end()) {
        Log::Warning("Audio: no free channel for \"" + clip->name() + "\"");
        return kNoVoice;
    }
    // Prepared aside and moved into the array only when complete: a failed Source leaves the
    // channel free and uses no id.
    Channel c;
    if (!Source(clip, c)) return kNoVoice;
    c.voice = nextId_++;
    c.volume = ToMixVolume(volume);
    c.loop = loop;
    *free = std::move(c);
    return free->voice;
}

int VoiceMixer::ChannelOf(VoiceId voice) const {
    // Free channels carry kNoVoice, so without this check the search would return one of them.
    if (voice == kNoVoice) return -1;
    for (int c = 0; c < kChannels; ++c)
        if (channels_[size_t(c)].voice == voice) return c;
    return -1;
}

// Overwriting the channel also drops its hold on the samples. An id that has ended or was never
// given out is ignored.
void VoiceMixer::Stop(VoiceId voice) {
    if (const int c = ChannelOf(voice); c >= 0) channels_[size_t(c)] = Channel{};
}

void VoiceMixer::SetVolume(VoiceId voice, float volume) {
    if (const int c = ChannelOf(voice); c >= 0) channels_[size_t(c)].volume = ToMixVolume(volume);
}

bool VoiceMixer::IsPlaying(VoiceId voice) const { return ChannelOf(voice) >= 0; }

// The flag is set per channel, so pausing again also holds the voices started since the first
// pause.
void VoiceMixer::SetPaused(bool paused) {
    for (Channel& c : channels_) c.paused = paused && c.voice != kNoVoice;
}

void VoiceMixer::StopAll() { channels_.fill(Channel{}); }

}  // namespace engine

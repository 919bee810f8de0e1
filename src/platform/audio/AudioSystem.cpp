/*
 * Owns the active audio backend and a cache of loaded clips. It starts with the recorder; a worker
 * thread may open the SDL mixer into opened_ and raise deviceReady_, and the next backend() call
 * joins the worker and swaps the device in through SetBackend(). The worker never touches
 * backend_, so swaps stay with the callers. Clips are found by resource path and held weakly, so
 * they live as long as someone uses them.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/core/ApplicationPause.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/StartupHold.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {

namespace {

// Resource paths come from level data: keep them inside the assets folder.
bool SafeResourcePath(std::string_view path) {
    if (path.empty()) return false;
    const std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compares whole path parts, so "Sounds/../x" is refused while a name like "a..b" passes.
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    // The worker writes into this object, so it must finish before any member goes away.
    JoinOpener();
    if (backend_) backend_->StopAll();
}

AudioSystem& AudioSystem::Current() { return Runtime::Current().Service<AudioSystem>(); }

AudioSystem* AudioSystem::Find() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindService<AudioSystem>() : nullptr;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Null becomes a recorder, which keeps backend_ non-null for backend() to dereference.
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    if (backend_) backend_->StopAll();
    backend_ = std::move(backend);
    // A device may arrive while the application is already paused; the pause event went to the old
    // backend, so the new one is told here.
    if (ApplicationPause::IsPaused()) backend_->SetPaused(true);
}

void AudioSystem::FollowApplicationPause() {
    pauseConnection_ = ApplicationPause::Listen([this](bool paused) {
        if (backend_) backend_->SetPaused(paused);
    });
}

bool AudioSystem::OpenDevice() {
    auto mixer = SdlMixerBackend::Open();
    if (!mixer) {
        Log::Error("Audio: sounds will not be heard");
        return false;
    }
    SetBackend(std::move(mixer));
    return true;
}

void AudioSystem::OpenDeviceInBackground() {
    // One opening at a time; JoinOpener() clears the handle, after which another can start.
    if (opener_) return;
    auto open = [](void* self) -> int {
        auto& audio = *static_cast<AudioSystem*>(self);
        StartupHold::WaitWhileHeld();
        audio.opened_ = SdlMixerBackend::Open();
        // The release store pairs with the acquire load in backend(), so a thread that sees the
        // flag also sees opened_.
        audio.deviceReady_.store(true, std::memory_order_release);
        return 0;
    };
    opener_ = SDL_CreateThread(open, "audio-open", this);
    if (!opener_) OpenDevice();  // no thread to be had: open it here
}

void AudioSystem::JoinOpener() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    // An SDL thread may be waited for only once; clearing the handle makes repeated joins
    // harmless.
    opener_ = nullptr;
}

void AudioSystem::WaitForDevice() {
    // This also sits out the worker's StartupHold wait, so a hold still in force delays the caller
    // until it ends or times out.
    JoinOpener();
    if (deviceReady_.load(std::memory_order_acquire)) AdoptDevice();
}

void AudioSystem::AdoptDevice() {
    JoinOpener();
    // Cleared on failure too, so backend() does not try to adopt again. Relaxed order is enough
    // after the join.
    deviceReady_.store(false, std::memory_order_relaxed);
    if (!opened_) {
        Log::Error("Audio: sounds will not be heard");
        return;
    }
    SetBackend(std::move(opened_));
}

// Looks at backend_ directly, so unlike backend() it does not switch to a device that has become
// ready.
NullAudioBackend* AudioSystem::recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view resourcePath) {
    if (!SafeResourcePath(resourcePath)) {
        Log::Error("Audio: refused clip path \"" + std::string(resourcePath) + "\"");
        return nullptr;
    }
    const std::string key(resourcePath);
    // An entry whose clip has been freed fails to lock and falls through to a fresh load, which
    // overwrites it.
    if (auto it = cache_.find(key); it != cache_.end())
        if (auto clip = it->second.lock()) return clip;
    auto clip = AudioClip::LoadWav(Application::assetsPath() / (key + ".wav"));
    // Failures are not cached, so a later call tries the file again.
    if (clip) cache_[key] = clip;
    return clip;
}

std::vector<std::shared_ptr<AudioClip>> AudioSystem::LoadFolder(std::string_view folder) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    if (!SafeResourcePath(folder)) {
        Log::Error("Audio: refused folder \"" + std::string(folder) + "\"");
        return clips;
    }
    std::error_code ec;
    std::vector<std::string> names;
    // With an error code the iterator does not throw on a missing folder; it yields nothing and
    // the error is logged below.
    for (const auto& entry : std::filesystem::directory_iterator(Application::assetsPath() / folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".wav")
            names.push_back(entry.path().stem().string());
    if (ec) Log::Error("Audio: cannot list \"" + std::string(folder) + "\": " + ec.message());
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    // Goes through LoadClip() to share cached clips; a broken file is left out and the rest still
    // load.
    for (const auto& name : names)
        if (auto clip = LoadClip(std::string(folder) + "/" + name)) clips.push_back(std::move(clip));
    return clips;
}

}  // namespace engine

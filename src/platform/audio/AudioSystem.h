#pragma once
// The current runtime's audio: one backend (the recorder until the window
// opens the device) and the clip cache. A runtime service:
//   AudioSystem::Current().OpenDeviceInBackground(); // windowed start-up
//   auto clip = AudioSystem::Current().LoadClip("Sounds/button");
//   AudioSystem::Current().recorder()->records();    // tests, headless
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Event.h"

struct SDL_Thread;

namespace engine {

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& Current();
    static AudioSystem* Find();  // null when the current runtime has none

    AudioBackend& backend() {
        if (deviceReady_.load(std::memory_order_acquire)) AdoptDevice();
        return *backend_;
    }
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Switches to the sound device; keeps the recorder (logged) when no driver opens.
    bool OpenDevice();
    // The same on a worker thread: finding out that there is no sound server
    // can take a tenth of a second, and nothing is heard before the first
    // frames. The recorder stays the backend until the device is open; the
    // first backend() after that switches. Sounds started before are not heard.
    void OpenDeviceInBackground();
    // Waits for a device opening in the background and switches to it.
    void WaitForDevice();
    // The recording backend when it is the active one, else null.
    NullAudioBackend* recorder();

    // Extension-less resource paths under Application::assetsPath():
    // "Sounds/button" reads assets/Sounds/button.wav. Cached while referenced.
    // Null (logged) when missing, broken, or outside the assets folder.
    std::shared_ptr<AudioClip> LoadClip(std::string_view resourcePath);
    // Every WAV directly in the folder, sorted by name.
    std::vector<std::shared_ptr<AudioClip>> LoadFolder(std::string_view folder);

    // Sounds hold while the application is paused (in the background) and go
    // on when it comes back; installed with the engine's services.
    void FollowApplicationPause();

private:
    void AdoptDevice();
    void JoinOpener();

    std::unique_ptr<AudioBackend> backend_;
    // An SDL thread, not a std::thread: SDL frees the per-thread state it
    // keeps (its error text) only for threads it made.
    SDL_Thread* opener_ = nullptr;
    std::unique_ptr<AudioBackend> opened_;  // written by opener_, read after join
    std::atomic<bool> deviceReady_{false};
    Connection pauseConnection_;
    std::unordered_map<std::string, std::weak_ptr<AudioClip>> cache_;
};

}  // namespace engine

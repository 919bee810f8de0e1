#pragma once
// The headless backend: plays nothing, remembers everything. A voice counts
// as playing until its clip's length has passed in unscaled game time (or
// for ever when looping), so game logic that waits on a sound behaves as
// with a device. Tests assert on records().
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

struct AudioRecord {
    enum class Kind { Play, Stop, Volume };
    Kind kind = Kind::Play;
    std::string clip;
    VoiceId voice = kNoVoice;
    float volume = 0;
    bool loop = false;
    double time = 0;  // unscaled game time
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const { return paused_; }

    const std::vector<AudioRecord>& records() const { return records_; }
    int PlayCount(std::string_view clip) const;
    void ClearRecords() { records_.clear(); }

private:
    bool paused_ = false;
    struct Voice {
        VoiceId id;
        std::string clip;
        double start;
        double length;
        bool loop;
    };
    const Voice* Find(VoiceId id) const;
    void Record(AudioRecord::Kind kind, const Voice& v, float volume);

    std::vector<Voice> voices_;
    std::vector<AudioRecord> records_;
    VoiceId nextId_ = 1;
};

}  // namespace engine

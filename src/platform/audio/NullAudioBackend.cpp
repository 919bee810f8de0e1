/*
 * Keeps two lists: the voices that may still be sounding and a log of accepted calls. Play adds to
 * both, while Stop and SetVolume reach the log only if the voice still counts as playing. The
 * natural end of a voice is not recorded: IsPlaying works it out from the clock when asked.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace engine {

VoiceId NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    // A null clip uses up no id and leaves no record.
    if (!clip) return kNoVoice;
    // Finished voices are forgotten here rather than on a timer.
    std::erase_if(voices_, [this](const Voice& v) { return !IsPlaying(v.id); });
    const Voice& v = voices_.emplace_back(
        Voice{nextId_++, clip->name(), Time::unscaledTimeAsDouble(), static_cast<double>(clip->length()), loop});
    Record(AudioRecord::Kind::Play, v, volume);
    return v.id;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    const auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

void NullAudioBackend::Record(AudioRecord::Kind kind, const Voice& v, float volume) {
    records_.push_back({kind, v.clip, v.id, volume, v.loop, Time::unscaledTimeAsDouble()});
}

void NullAudioBackend::Stop(VoiceId voice) {
    const Voice* v = Find(voice);
    if (!v || !IsPlaying(voice)) return;
    // Recorded before the erase, because v points into voices_.
    Record(AudioRecord::Kind::Stop, *v, 0);
    std::erase_if(voices_, [voice](const Voice& x) { return x.id == voice; });
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (const Voice* v = Find(voice); v && IsPlaying(voice)) Record(AudioRecord::Kind::Volume, *v, volume);
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    // The end is exclusive: a 2 s clip started at 10 s still plays at 11.5 s and no longer at 12
    // s.
    return v && (v->loop || Time::unscaledTimeAsDouble() - v->start < v->length);
}

void NullAudioBackend::StopAll() {
    // A voice that ran out but is not yet forgotten gets no Stop record.
    for (const auto& v : voices_)
        if (IsPlaying(v.id)) Record(AudioRecord::Kind::Stop, v, 0);
    voices_.clear();
}

int NullAudioBackend::PlayCount(std::string_view clip) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [clip](const AudioRecord& r) {
        return r.kind == AudioRecord::Kind::Play && r.clip == clip;
    }));
}

}  // namespace engine

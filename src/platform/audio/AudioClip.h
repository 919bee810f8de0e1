#pragma once
// Decoded sound: 16-bit PCM samples, interleaved when stereo. Loaded from WAV
// files (our own parser: PCM 8 or 16 bit, mono or stereo) so headless runs
// need no audio library; the mixer backend converts to the device format.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }

    // Null (with a logged error naming `name`) when the bytes are no usable WAV.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name);
    // The clip is named after the file's stem, as resources are addressed.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);
    // A 16-bit PCM WAV file of this clip.
    std::vector<uint8_t> EncodeWav() const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

}  // namespace engine

/*
 * Converts between WAV bytes and 16-bit samples. LoadWav() reads a file and hands its bytes to
 * FromWav(), which walks the chunks, checks the format and widens 8-bit data; EncodeWav() writes
 * the canonical 44-byte header and the samples. Parsing failures go through Fail(), which logs and
 * yields null.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Bytes are joined by shifts, so the little-endian file reads the same on any host and needs no
// alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& why) {
    Log::Error("Audio clip \"" + name + "\": " + why);
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
    // Drops the tail of an unfinished frame: five stereo samples become four, so samples always
    // divide evenly into frames.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF/WAVE file");

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    std::span<const uint8_t> data;
    bool haveData = false;

    size_t at = 12;
    // Each pass needs a full 8-byte chunk header, a tag and a size; fewer leftover bytes end the
    // walk.
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + at;
        const size_t declared = U32(header + 4);
        const size_t body = at + 8;
        // The declared size comes from the file and may run past its end, so reads use the clipped
        // size.
        const size_t available = std::min(declared, bytes.size() - body);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (available < 16) return Fail(name, "format chunk too short");
            const uint8_t* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            bits = U16(f + 14);
            // The extensible format keeps its real encoding in a sub-format identifier at offset
            // 24, whose first two bytes are the plain tag; 26 bytes must be there to read it.
            if (format == kFormatExtensible && available >= 26) format = U16(f + 24);  // the sub-format's tag
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (available < declared)
                Log::Warning("Audio clip \"" + name + "\": data chunk truncated, using what is there");
            data = bytes.subspan(body, available);
            haveData = true;
        }
        // Either chunk may come first, and unknown chunks in between are skipped.
        if (haveFormat && haveData) break;
        // Steps by the declared size: a 5-byte chunk whose body starts at 20 puts the next header
        // at 26.
        at = body + declared + (declared & 1);  // chunks are padded to even sizes
    }

    // Checked only after the walk, since the data chunk's meaning depends on a format chunk that
    // may follow it.
    if (!haveFormat) return Fail(name, "no format chunk");
    if (!haveData) return Fail(name, "no data chunk");
    if (format != kFormatPcm) return Fail(name, "unsupported encoding " + std::to_string(format) + " (PCM only)");
    if (channels != 1 && channels != 2) return Fail(name, std::to_string(channels) + " channels (mono or stereo only)");
    if (bits != 8 && bits != 16) return Fail(name, std::to_string(bits) + "-bit samples (8 or 16 only)");
    if (rate < 1000 || rate > 192000) return Fail(name, "sample rate " + std::to_string(rate));

    std::vector<int16_t> samples;
    if (bits == 16) {
        // Integer division drops an odd last byte, half a sample.
        samples.resize(data.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(data.data() + 2 * i));
    } else {
        samples.resize(data.size());
        // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    }
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    const std::string name = path.stem().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(name, "cannot open " + path.string());
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWav(bytes, name);
}

std::vector<uint8_t> AudioClip::EncodeWav() const {
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 100 stereo frames make 400 data bytes, a
    // size of 436 and a file of 444.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint16_t>(channels_));
    Put32(out, static_cast<uint32_t>(sampleRate_));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(out, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
    Put16(out, static_cast<uint16_t>(channels_ * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (const int16_t s : samples_) Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace engine

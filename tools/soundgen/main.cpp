// soundgen: synthesises the game's sound effects as 16-bit mono WAV files.
// Run by the build (target soundgen_run) into assets/Sounds/; by hand:
//   build/debug/tools/soundgen/soundgen assets/Sounds
// Every sound is additive or FM tones under envelopes, plus filtered noise
// for the explosion. The noise is seeded, so every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<double>;

Signal Silence(double seconds) { return Signal(static_cast<size_t>(seconds * kRate), 0.0); }

// Attack, then exponential decay with the given time constant.
double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A bell-like FM tone mixed into `out` at `start` seconds.
void AddFmTone(Signal& out, double start, double freq, double seconds, double gain, double ratio, double index,
               double decay) {
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = Envelope(t, 0.004, decay);
        const double mod = index * env * std::sin(2 * kPi * freq * ratio * t);
        out[from + i] += gain * env * std::sin(2 * kPi * freq * t + mod);
    }
}

// A soft additive tone (fundamental plus two quieter harmonics), with vibrato.
void AddSoftTone(Signal& out, double start, double freq, double seconds, double gain, double decay,
                 double vibrato = 0.0) {
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = freq * (1.0 + vibrato * std::sin(2 * kPi * 5.5 * t));
        phase += 2 * kPi * f / kRate;
        const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        // Fade the last 20 ms so notes never click.
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        out[from + i] += gain * Envelope(t, 0.01, decay) * tail * tone;
    }
}

class Noise {
public:
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    uint64_t state_ = 0x5eed5eedull;
};

Signal Button() {
    // A short wooden "pop": a sine falling from 1.2 kHz to 600 Hz.
    Signal s = Silence(0.09);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (600.0 + 600.0 * std::exp(-t / 0.015)) / kRate;
        s[i] = 0.8 * Envelope(t, 0.002, 0.02) * std::sin(phase);
    }
    return s;
}

Signal LevelWin() {
    // A rising major arpeggio (C5 E5 G5) ending on a held C6 with a fifth.
    Signal s = Silence(1.5);
    const int notes[] = {3, 7, 10};
    for (int i = 0; i < 3; ++i) AddFmTone(s, 0.11 * i, Note(notes[i]), 0.5, 0.32, 2.0, 1.2, 0.18);
    AddFmTone(s, 0.33, Note(15), 1.15, 0.36, 2.0, 1.5, 0.45);
    AddFmTone(s, 0.33, Note(22), 1.15, 0.16, 2.0, 0.8, 0.4);
    return s;
}

Signal LevelFailed() {
    // Three falling notes, the last one long and wavering: "oh no".
    Signal s = Silence(1.3);
    AddSoftTone(s, 0.0, Note(-2), 0.28, 0.3, 0.25);
    AddSoftTone(s, 0.25, Note(-5), 0.28, 0.3, 0.25);
    AddSoftTone(s, 0.5, Note(-9), 0.8, 0.34, 0.45, 0.012);
    return s;
}

Signal CoinReward() {
    // Two quick bright notes, B5 then E6.
    Signal s = Silence(0.45);
    AddFmTone(s, 0.0, Note(14), 0.08, 0.35, 3.0, 0.6, 0.05);
    AddFmTone(s, 0.07, Note(19), 0.38, 0.38, 3.0, 0.6, 0.12);
    return s;
}

Signal TreasureFound() {
    // A shimmering chord swelling in, with sparkles running upward.
    Signal s = Silence(1.6);
    const int chord[] = {3, 7, 10, 15};
    for (int note : chord) {
        const double f = Note(note);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::min(1.0, t / 0.25) * std::exp(-t / 0.7);
            const double shimmer = 1.0 + 0.25 * std::sin(2 * kPi * 7.0 * t + note);
            s[i] += 0.09 * env * shimmer * std::sin(2 * kPi * f * t);
        }
    }
    const int sparkles[] = {22, 26, 29, 34, 38, 41};
    for (int i = 0; i < 6; ++i) AddFmTone(s, 0.12 + 0.09 * i, Note(sparkles[i]), 0.3, 0.12, 1.5, 0.5, 0.07);
    return s;
}

Signal Explosion() {
    // A low thump under a burst of noise that darkens as it fades.
    Signal s = Silence(1.0);
    Noise noise;
    double low = 0;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = 0.02 + 0.35 * std::exp(-t / 0.08);  // one-pole low-pass coefficient
        low += cutoff * (noise.Next() - low);
        phase += 2 * kPi * (40.0 + 80.0 * std::exp(-t / 0.05)) / kRate;
        s[i] = 1.2 * Envelope(t, 0.003, 0.22) * low + 0.6 * Envelope(t, 0.002, 0.15) * std::sin(phase);
    }
    return s;
}

// Peak-normalises to 0.9 of full scale, fades the last 10 ms so no sound
// ends on a click, and writes a 16-bit mono WAV.
bool WriteWav(const std::filesystem::path& path, Signal s) {
    const size_t fade = std::min<size_t>(s.size(), kRate / 100);
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? 0.9 / peak : 0.0;
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * scale, -1.0, 1.0) * 32767.0));

    std::vector<uint8_t> out;
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int16_t v : pcm) put16(static_cast<uint16_t>(v));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const std::pair<const char*, std::function<Signal()>> sounds[] = {
        {"button", Button},          {"level_win", LevelWin},           {"level_failed", LevelFailed},
        {"coin_reward", CoinReward}, {"treasure_found", TreasureFound}, {"explosion", Explosion},
    };
    for (const auto& [name, make] : sounds) {
        const auto path = dir / (std::string(name) + ".wav");
        if (!WriteWav(path, make())) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

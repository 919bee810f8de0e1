#pragma once
// Every input event of a run, with the frame it was applied in, written as
// JSON lines (--record), and played back into the same frames (--replay). On
// the fixed 1/60 s clock with the same seed a replay reaches the same state:
// the game sees exactly the events it saw, frame for frame.
//
//   {"seed": 7, "format": 1, "headless": true}
//   {"frame": 212, "type": "down", "id": 0, "x": 540, "y": 760}
//   {"frame": 214, "type": "up", "id": 0, "x": 540, "y": 760}
//   {"end": 3600}
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputQueue.h"

namespace engine {

class InputRecording {
public:
    // One JSON line of an event, and back (false for a line that is not one).
    static std::string EventLine(uint64_t frame, const InputEvent& e);
    static bool ParseEventLine(const std::string& line, uint64_t& frame, InputEvent& out, std::string& error);

    // Writes the header now and every drained event as it is applied; the end
    // line when stopped (a killed run has none: its replay ends after its last event).
    // `headless`: how the run plays. A replay plays the same way as its
    // recording: a window has another screen size and shows ads that wait for a tap.
    bool StartRecording(const std::filesystem::path& file, uint64_t seed, bool headless);
    // Reads the whole file; false with a logged error naming the line that is
    // broken. A recording made the other way (window or headless) is played
    // with one warning: it may well go another way.
    bool StartReplay(const std::filesystem::path& file, bool headless);
    void Stop();

    bool recording() const { return out_.is_open(); }
    bool replaying() const { return replaying_; }
    uint64_t seed() const { return seed_; }
    // The frame the replay is over (the recorded end, or the last event's frame).
    uint64_t endFrame() const { return endFrame_; }

    // Called by the input manager with the events of frame `frame`, just
    // drained: a recording writes them, a replay replaces them with the recorded ones.
    void OnFrameInput(uint64_t frame, std::vector<InputEvent>& events);

    // The process's recording (what --record and --replay set up).
    static InputRecording& Current();

private:
    std::ofstream out_;
    uint64_t lastFrame_ = 0;
    bool replaying_ = false;
    uint64_t seed_ = 0;
    uint64_t endFrame_ = 0;
    std::map<uint64_t, std::vector<InputEvent>> byFrame_;
};

}  // namespace engine

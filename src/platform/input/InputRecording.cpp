/*
 * Turns input events into JSON lines and back, and edits the event list of each frame on its way
 * to the game. StartRecording opens the file and OnFrameInput appends a line per event;
 * StartReplay loads a whole file into a map keyed by frame, and OnFrameInput then puts that
 * frame's entry in place of the live events. Both start calls go through Stop first, so recording
 * and replaying exclude each other.
 */
#include "platform/input/InputRecording.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// One table serves both directions: TypeName looks up the name, ParseEventLine the type. After a
// name is changed, recordings that hold the old one no longer parse.
constexpr std::pair<InputEvent::Type, const char*> kTypeNames[] = {
    {InputEvent::Type::PointerDown, "down"}, {InputEvent::Type::PointerMove, "move"},
    {InputEvent::Type::PointerUp, "up"},     {InputEvent::Type::KeyDown, "keydown"},
    {InputEvent::Type::KeyUp, "keyup"},      {InputEvent::Type::Text, "text"},
    {InputEvent::Type::CancelAll, "cancel"},
};

const char* TypeName(InputEvent::Type type) {
    for (const auto& [t, name] : kTypeNames)
        if (t == type) return name;
    return "move";
}

bool IsPointer(InputEvent::Type type) {
    return type == InputEvent::Type::PointerDown || type == InputEvent::Type::PointerMove ||
           type == InputEvent::Type::PointerUp;
}

}  // namespace

std::string InputRecording::EventLine(uint64_t frame, const InputEvent& e) {
    Json j{{"frame", frame}, {"type", TypeName(e.type)}};
    if (IsPointer(e.type)) {
        j["id"] = e.pointerId;
        j["x"] = e.position.x;
        j["y"] = e.position.y;
    } else if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp) {
        // The key is stored as its enum number (Space is 5), so inserting a KeyCode in the middle
        // changes what existing recordings mean.
        j["key"] = static_cast<int>(e.key);
    } else if (e.type == InputEvent::Type::Text) {
        j["text"] = e.text;
    }
    return j.dump();
}

// `frame` and `out` may be partly filled on false, so use them only after true. Fields the event
// type has no use for keep what `out` came with, which is why StartReplay passes a fresh event for
// each line.
bool InputRecording::ParseEventLine(const std::string& line, uint64_t& frame, InputEvent& out, std::string& error) {
    // With exceptions turned off, broken text gives a discarded value; that is not an object, so
    // the next test refuses it.
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_unsigned() || !j.contains("type") ||
        !j["type"].is_string()) {
        error = "not an event {\"frame\", \"type\", ...}";
        return false;
    }
    frame = j["frame"].get<uint64_t>();
    const std::string& type = j["type"].get_ref<const std::string&>();
    bool known = false;
    for (const auto& [t, name] : kTypeNames)
        if (type == name) {
            out.type = t;
            known = true;
        }
    if (!known) {
        error = "unknown event type '" + type + "'";
        return false;
    }
    if (IsPointer(out.type)) {
        // A missing coordinate comes back as null, which is not a number, so one test covers
        // absent and wrongly typed values.
        if (!j.value("x", Json()).is_number() || !j.value("y", Json()).is_number()) {
            error = "a pointer event without x and y";
            return false;
        }
        out.pointerId = j.value("id", 0);
        out.position = {j["x"].get<float>(), j["y"].get<float>()};
    } else if (out.type == InputEvent::Type::KeyDown || out.type == InputEvent::Type::KeyUp) {
        const int key = j.value("key", -1);
        // Refuses a missing key (-1), None (0) and numbers from Count up, so the cast below yields
        // a real key.
        if (key <= 0 || key >= kKeyCodeCount) {
            error = "a key event without a known key";
            return false;
        }
        out.key = static_cast<KeyCode>(key);
    } else if (out.type == InputEvent::Type::Text) {
        out.text = j.value("text", std::string());
    }
    return true;
}

bool InputRecording::StartRecording(const std::filesystem::path& file, uint64_t seed, bool headless) {
    Stop();
    out_.open(file, std::ios::trunc);
    if (!out_) {
        Log::Error("InputRecording: cannot write " + file.string());
        return false;
    }
    seed_ = seed;
    // Flushed at once, so a run killed before its first event still leaves a file that StartReplay
    // accepts.
    out_ << Json{{"seed", seed}, {"format", 1}, {"headless", headless}}.dump() << '\n' << std::flush;
    return true;
}

bool InputRecording::StartReplay(const std::filesystem::path& file, bool headless) {
    Stop();
    std::ifstream in(file);
    if (!in) {
        Log::Error("InputRecording: cannot read " + file.string());
        return false;
    }
    std::string line;
    int number = 0;
    // Collected in locals and moved into the members after the last line has parsed, so a broken
    // file leaves no half-loaded replay.
    std::map<uint64_t, std::vector<InputEvent>> byFrame;
    std::optional<uint64_t> end;
    uint64_t seed = 0, last = 0;
    while (std::getline(in, line)) {
        // Blank lines count too, so an error names the real line of the file.
        ++number;
        if (line.empty()) continue;
        const auto fail = [&](const std::string& why) {
            Log::Error("InputRecording: " + file.string() + " line " + std::to_string(number) + ": " + why);
            return false;
        };
        if (number == 1) {
            const Json header = Json::parse(line, nullptr, false);
            if (!header.is_object() || !header.value("seed", Json()).is_number_unsigned())
                return fail("not a recording header {\"seed\": N}");
            seed = header["seed"].get<uint64_t>();
            if (header.value("headless", headless) != headless)
                Log::Warning("InputRecording: " + file.string() + " was recorded " +
                             (headless ? "in a window" : "headless") + " and is replayed " +
                             (headless ? "headless" : "in a window") + "; the run may go another way");
            continue;
        }
        const Json j = Json::parse(line, nullptr, false);
        // Tested before ParseEventLine, which would refuse this line for having no frame or type.
        if (j.is_object() && j.contains("end") && j["end"].is_number_unsigned()) {
            end = j["end"].get<uint64_t>();
            continue;
        }
        uint64_t frame = 0;
        InputEvent e;
        std::string error;
        if (!ParseEventLine(line, frame, e, error)) return fail(error);
        byFrame[frame].push_back(std::move(e));
        last = std::max(last, frame);
    }
    if (number == 0) {
        Log::Error("InputRecording: " + file.string() + " is empty");
        return false;
    }
    byFrame_ = std::move(byFrame);
    seed_ = seed;
    // Without an end line, a last event in frame 214 gives an end frame of 215.
    endFrame_ = end.value_or(last + 1);
    replaying_ = true;
    return true;
}

// With no file open this just drops the replay; seed() and endFrame() still answer for the last
// run.
void InputRecording::Stop() {
    if (out_.is_open()) {
        out_ << Json{{"end", lastFrame_}}.dump() << '\n';
        out_.close();
    }
    replaying_ = false;
    byFrame_.clear();
}

void InputRecording::OnFrameInput(uint64_t frame, std::vector<InputEvent>& events) {
    // Noted for frames without events as well, so the end line carries the length of the run and
    // not the frame of its last event.
    lastFrame_ = frame;
    if (replaying_) {
        // What a player does during a replay is not part of it.
        events.clear();
        const auto it = byFrame_.find(frame);
        if (it != byFrame_.end()) events.insert(events.end(), it->second.begin(), it->second.end());
        return;
    }
    if (!out_.is_open() || events.empty()) return;
    for (const auto& e : events) out_ << EventLine(frame, e) << '\n';
    out_.flush();  // a killed run keeps what it recorded
}

InputRecording& InputRecording::Current() {
    static InputRecording recording;
    return recording;
}

}  // namespace engine

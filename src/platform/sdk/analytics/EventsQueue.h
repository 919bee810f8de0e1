#pragma once
// events.jsonl read as an upload queue. Every line starts with its sequence
// number, {"seq":N,...}, counted up across the life of the install, and the
// uploader keeps beside the file which numbers the collector acknowledged
// (events.upload.json). Numbers name lines, not byte positions, so the cap
// dropping the oldest lines never makes that record point at the wrong line:
// dropped lines are simply gone from the queue.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the uploader has been told. Written whole to a temporary file and
// renamed over the old one, so a kill leaves either record, never half.
struct EventsUploadState {
    std::string install;      // random, names this install's batches
    std::uint64_t acked = 0;  // every line up to this number was acknowledged
    // The batch last sent and not yet acknowledged. A start after a kill
    // sends these numbers again under the same id, so a collector that did
    // receive it can drop the repeat.
    struct Batch {
        std::string id;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };
    std::optional<Batch> pending;
};

struct EventsBatch {
    std::vector<std::string> lines;  // each with its '\n'
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::size_t bytes = 0;
    bool empty() const { return lines.empty(); }
};

namespace EventsQueue {

// persistentDataPath()-relative names, resolved against `dataDir`.
std::filesystem::path StatePath(const std::filesystem::path& dataDir);

// The number at the start of a line, or nothing for a line without one
// (written before lines were numbered, or broken).
std::optional<std::uint64_t> SequenceOf(std::string_view line);

// The largest number in the file's last complete numbered line; 0 when none.
std::uint64_t LastSequence(const std::filesystem::path& file);

// A missing record is a fresh start; a broken one is logged and read as a
// fresh start too (lines may then be sent twice, never lost). `report`
// false reads it without the log line (the uploader gives that one).
EventsUploadState LoadState(const std::filesystem::path& stateFile, bool report = true);
bool SaveState(const std::filesystem::path& stateFile, const EventsUploadState& state);

// Lines numbered from `first` to `last` (inclusive), oldest first, at most
// `maxLines` lines and `maxBytes` bytes (always at least one line). A last
// line still being written (no '\n' yet) is left for later; a line that is
// not a JSON object (cut short by a power loss) is skipped.
EventsBatch Read(const std::filesystem::path& file, std::uint64_t first, std::uint64_t last, std::size_t maxLines,
                 std::size_t maxBytes);

}  // namespace EventsQueue

}  // namespace engine

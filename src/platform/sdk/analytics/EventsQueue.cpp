/*
 * Reads the events file as a numbered queue and keeps the small upload record beside it.
 * LastSequence scans the file backwards to find where counting left off, Read scans it forwards to
 * cut a batch, and both rely on SequenceOf to take the number from the head of a line. LoadState
 * and SaveState turn the record into a struct and back. Nothing is cached between calls and no
 * lock is taken, so a call works on whatever the file holds at that moment.
 */
#include "platform/sdk/analytics/EventsQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine::EventsQueue {

namespace fs = std::filesystem;

namespace {
// Has to match the first bytes EventsFile::Append writes; with a space or another key in front, a
// line counts as unnumbered.
constexpr std::string_view kPrefix = R"({"seq":)";
constexpr std::size_t kTailBytes = 64 * 1024;
}  // namespace

fs::path StatePath(const fs::path& dataDir) { return dataDir / "events.upload.json"; }

std::optional<std::uint64_t> SequenceOf(std::string_view line) {
    if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const char* begin = line.data() + kPrefix.size();
    const char* end = line.data() + line.size();
    std::uint64_t value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // The digits must be followed by ',' or '}', since a line cut to {"seq":42 may have been 421.
    // A number too big for 64 bits is refused, and so is 0, which stands for "none" in
    // LastSequence and in a fresh record's acked.
    if (ec != std::errc() || stop == begin || stop == end || (*stop != ',' && *stop != '}') || value == 0)
        return std::nullopt;
    return value;
}

std::uint64_t LastSequence(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return 0;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const std::streamoff size = in.tellg();
    if (size <= 0) return 0;
    // Starts with the last 64 KiB, so a large file is normally not read whole. For a 150 KiB file,
    // from goes 86 KiB, 22 KiB, 0 if no pass finds a number.
    std::streamoff from = size > static_cast<std::streamoff>(kTailBytes) ? size - kTailBytes : 0;
    // A line longer than the tail hides the ones before it: look further back.
    for (;;) {
        in.clear();
        in.seekg(from);
        std::string tail(static_cast<std::size_t>(size - from), '\0');
        in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        tail.resize(static_cast<std::size_t>(in.gcount()));
        // Starting at the last '\n' leaves out an unfinished final line. Each turn then tests the
        // line between two newlines, newest first.
        std::size_t end = tail.rfind('\n');
        while (end != std::string::npos && end > 0) {
            const std::size_t start = tail.rfind('\n', end - 1);
            const std::size_t begin = start == std::string::npos ? 0 : start + 1;
            // The first piece of a tail that does not start the file may be a cut line.
            if (start == std::string::npos && from > 0) break;
            if (auto seq = SequenceOf(std::string_view(tail).substr(begin, end - begin))) return *seq;
            if (start == std::string::npos) break;
            end = start;
        }
        if (from == 0) return 0;
        // The window grows rather than slides: the next pass again reads up to the end, so a line
        // split at the old start is seen whole.
        from = from > static_cast<std::streamoff>(kTailBytes) ? from - kTailBytes : 0;
    }
}

EventsUploadState LoadState(const fs::path& stateFile, bool report) {
    EventsUploadState state;
    std::ifstream in(stateFile, std::ios::binary);
    if (!in) return state;
    // With exceptions off, bad JSON gives a discarded value, which fails the is_object test below.
    const auto j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    const auto broken = [&] {
        if (report)
            Log::Error("Analytics upload record " + stateFile.string() +
                       " is unreadable: starting over, some events may be sent again");
        return EventsUploadState{};
    };
    if (!j.is_object()) return broken();
    const auto install = j.find("install");
    const auto acked = j.find("acked");
    // The parser stores whole numbers without a sign as unsigned, so -1 or 2.0 makes the record
    // broken. The install id is then given up as well.
    if (install == j.end() || !install->is_string() || acked == j.end() || !acked->is_number_unsigned())
        return broken();
    state.install = install->get<std::string>();
    state.acked = acked->get<std::uint64_t>();
    if (auto p = j.find("pending"); p != j.end() && !p->is_null()) {
        const auto id = p->find("id");
        const auto first = p->find("first");
        const auto last = p->find("last");
        if (!p->is_object() || id == p->end() || !id->is_string() || first == p->end() ||
            !first->is_number_unsigned() || last == p->end() || !last->is_number_unsigned() ||
            first->get<std::uint64_t>() > last->get<std::uint64_t>())
            return broken();
        state.pending =
            EventsUploadState::Batch{id->get<std::string>(), first->get<std::uint64_t>(), last->get<std::uint64_t>()};
    }
    return state;
}

bool SaveState(const fs::path& stateFile, const EventsUploadState& state) {
    nlohmann::json j = {{"install", state.install}, {"acked", state.acked}, {"pending", nullptr}};
    if (state.pending)
        j["pending"] = {{"id", state.pending->id}, {"first", state.pending->first}, {"last", state.pending->last}};
    const std::string text = j.dump() + "\n";
    const fs::path temp = stateFile.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure. Below, the call stands before "&& ok" so that fsync and
    // close run even after an error and the descriptor is not leaked.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // On disk before the rename: a power cut must not leave an empty record.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    // The temporary file is in the same folder, so the rename replaces the old record in one step;
    // on failure the old record stays as it was.
    if (ok) fs::rename(temp, stateFile, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

EventsBatch Read(const fs::path& file, std::uint64_t first, std::uint64_t last, std::size_t maxLines,
                 std::size_t maxBytes) {
    EventsBatch batch;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return batch;
    std::ifstream in(file, std::ios::binary);
    if (!in) return batch;
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // no '\n': still being written
        const auto seq = SequenceOf(line);
        if (!seq || *seq < first) continue;
        // Relies on numbers rising through the file: the first one past the range ends the scan.
        if (*seq > last) break;
        // A line cut short by a power loss: the collector gets whole events only.
        if (!nlohmann::json::accept(line)) continue;
        // The limits apply only once the batch has a line, so a single line above maxBytes still
        // goes out alone instead of blocking the queue.
        if (!batch.empty() && (batch.lines.size() >= maxLines || batch.bytes + line.size() + 1 > maxBytes)) break;
        if (batch.empty()) batch.first = *seq;
        batch.last = *seq;
        // Counted before the move below empties the line; the extra 1 is the '\n' that getline
        // removed.
        batch.bytes += line.size() + 1;
        batch.lines.push_back(std::move(line) + "\n");
    }
    return batch;
}

}  // namespace engine::EventsQueue

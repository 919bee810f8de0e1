#include "platform/sdk/analytics/EventsFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/CappedFile.h"
#include "platform/core/Log.h"
#include "platform/sdk/analytics/EventsQueue.h"

namespace engine {

namespace {
std::mutex fileMutex;
bool lastWriteFailed = false;
std::uintmax_t maxBytes = EventsFile::kDefaultMaxBytes;
// The number of the next line, for the file it was counted for. It goes on
// past what the upload record acknowledged, so a file removed by hand does
// not restart the count under lines the collector already has.
std::filesystem::path numberedFile;
std::uint64_t nextSequence = 1;

bool EndsMidLine(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    return in.get() != '\n';
}
}  // namespace

std::uintmax_t EventsFile::MaxBytes() {
    std::lock_guard lock(fileMutex);
    return maxBytes;
}

void EventsFile::SetMaxBytes(std::uintmax_t bytes) {
    std::lock_guard lock(fileMutex);
    maxBytes = bytes == 0 ? kDefaultMaxBytes : bytes;
}

std::filesystem::path EventsFile::Path() { return Application::persistentDataPath() / "events.jsonl"; }

namespace {
size_t FormatTimestamp(char* text, size_t size) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const int length =
        std::snprintf(text, size, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return std::min(size - 1, static_cast<size_t>(std::max(length, 0)));
}
}  // namespace

std::string EventsFile::Timestamp() {
    char text[64];
    return std::string(text, FormatTimestamp(text, sizeof text));
}

namespace {
// Each event's line is written into one kept buffer by the JSON library's own
// serializer (so every byte is what dumping a json value gives: sorted keys,
// the same escapes, invalid UTF-8 replaced), instead of first building the
// line as json values. Only used under fileMutex.
struct LineWriter {
    std::string line;
    nlohmann::json scratch = "";  // sdk, kind and time as a json string, its buffer kept
    nlohmann::detail::serializer<nlohmann::json> serializer{
        std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(line), ' ',
        nlohmann::json::error_handler_t::replace};

    void String(std::string_view text) {
        scratch.get_ref<std::string&>().assign(text);
        serializer.dump(scratch, false, false, 0);
    }
};

LineWriter& Writer() {
    static LineWriter writer;
    return writer;
}

const std::filesystem::path& CachedPath() {
    static std::filesystem::path dataFolder, file;
    if (file.empty() || dataFolder != Application::persistentDataPath()) {
        dataFolder = Application::persistentDataPath();
        file = EventsFile::Path();
    }
    return file;
}
}  // namespace

bool EventsFile::Append(std::string_view sdk, std::string_view kind, const nlohmann::json& fields) {
    std::lock_guard lock(fileMutex);
    const std::filesystem::path& path = CachedPath();
    LineWriter& writer = Writer();
    std::string& text = writer.line;
    text.clear();
    if (path != numberedFile) {
        numberedFile = path;
        const auto acked = EventsQueue::LoadState(EventsQueue::StatePath(path.parent_path()), /*report=*/false).acked;
        nextSequence = std::max(EventsQueue::LastSequence(path), acked) + 1;
        // A line cut short by a power loss is ended here, so it stays one
        // broken line instead of swallowing the first event of this run.
        if (EndsMidLine(path)) text = "\n";
    }
    // The number leads the line so the uploader finds it without parsing the
    // rest; the other keys follow in the order a json object keeps them.
    char number[24];
    const int digits = std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(nextSequence));
    text += R"({"seq":)";
    text.append(number, static_cast<size_t>(std::max(digits, 0)));
    text += R"(,"fields":)";
    writer.serializer.dump(fields, false, false, 0);
    text += R"(,"kind":)";
    writer.String(kind);
    text += R"(,"sdk":)";
    writer.String(sdk);
    text += R"(,"time":)";
    char stamp[32];
    writer.String(std::string_view(stamp, FormatTimestamp(stamp, sizeof stamp)));
    text += "}\n";
    if (!CappedFile::Append(path, text, maxBytes)) {
        if (!lastWriteFailed) Log::Error("Analytics events cannot be written to " + path.string());
        lastWriteFailed = true;
        return false;
    }
    lastWriteFailed = false;
    ++nextSequence;
    return true;
}

}  // namespace engine

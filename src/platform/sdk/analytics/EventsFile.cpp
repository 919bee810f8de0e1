#include "platform/sdk/analytics/EventsFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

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

std::string EventsFile::Timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

bool EventsFile::Append(std::string_view sdk, std::string_view kind, const nlohmann::json& fields) {
    nlohmann::json line = {{"time", Timestamp()}, {"sdk", sdk}, {"kind", kind}, {"fields", fields}};
    // Replace invalid UTF-8 rather than throw: event names come from callers.
    const std::string body = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::lock_guard lock(fileMutex);
    const auto path = Path();
    std::string text;
    if (path != numberedFile) {
        numberedFile = path;
        const auto acked = EventsQueue::LoadState(EventsQueue::StatePath(path.parent_path()), /*report=*/false).acked;
        nextSequence = std::max(EventsQueue::LastSequence(path), acked) + 1;
        // A line cut short by a power loss is ended here, so it stays one
        // broken line instead of swallowing the first event of this run.
        if (EndsMidLine(path)) text = "\n";
    }
    // The number leads the line so the uploader finds it without parsing the rest.
    text += R"({"seq":)" + std::to_string(nextSequence) + "," + body.substr(1) + "\n";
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

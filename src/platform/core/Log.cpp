#include "platform/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {
namespace {
using SinkList = std::vector<std::pair<int, Log::Sink>>;
struct LogState {
    std::recursive_mutex mutex;  // sinks may log
    // Replaced, never changed in place: a line goes to the sinks there were
    // when it was written, even if one of them adds or removes a sink, and
    // writing it copies no list.
    std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
    int nextId = 0;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);  // worker threads log too
    if (s.consoleEnabled && level >= s.consoleLevel) {
        static const char* prefix[] = {"", "warning: ", "error: "};
        std::fprintf(stderr, "%s%s\n", prefix[static_cast<int>(level)], line.c_str());
    }
    const std::shared_ptr<const SinkList> sinks = s.sinks;
    for (const auto& [id, sink] : *sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto sinks = std::make_shared<SinkList>(*s.sinks);
    sinks->emplace_back(++s.nextId, std::move(sink));
    s.sinks = std::move(sinks);
    return s.nextId;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto sinks = std::make_shared<SinkList>(*s.sinks);
    std::erase_if(*sinks, [id](const auto& entry) { return entry.first == id; });
    s.sinks = std::move(sinks);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine

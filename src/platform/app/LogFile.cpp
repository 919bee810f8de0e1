/*
 * Mirrors the log into one file at a time. Open prepares an OpenFile, then registers a sink with
 * Log; from there each line passes through OpenFile::Write, which drops lower levels, makes room
 * under the cap, appends and flushes. Current holds the open file, and resetting it unregisters
 * the sink through the destructor.
 */
#include "platform/app/LogFile.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/CappedFile.h"

namespace engine {

std::string LogFile::FileName() { return Application::identity().executable + ".log"; }

namespace {

// Lines come from any thread; the log calls sinks under its own lock, this
// one keeps the file's state whole on its own.
struct OpenFile {
    std::filesystem::path path;
    LogLevel level = LogLevel::Info;
    std::uintmax_t maxBytes = 0;
    std::uintmax_t size = 0;
    std::ofstream out;
    int sink = -1;
    std::mutex mutex;

    // Also at exit, should nobody close it: no line may reach a freed file.
    ~OpenFile() {
        if (sink >= 0) Log::RemoveSink(sink);
    }

    void Write(LogLevel lineLevel, const std::string& line) {
        if (lineLevel < level) return;
        // Indexed by the numeric value of lineLevel, so the order here must match LogLevel.
        static const char* prefix[] = {"", "warning: ", "error: "};
        const std::string text = prefix[static_cast<int>(lineLevel)] + line + "\n";
        std::lock_guard lock(mutex);
        // Trims before writing so the new line fits: with a cap of 1000, a size of 990 and a
        // 20-byte line, the file is cut to 980 first. The stream is closed meanwhile, and size is
        // read again from disk.
        if (size + text.size() > maxBytes) {
            out.close();
            CappedFile::Trim(path, maxBytes > text.size() ? maxBytes - text.size() : 0);
            out.open(path, std::ios::app | std::ios::binary);
            std::error_code ec;
            size = std::filesystem::file_size(path, ec);
            if (ec) size = 0;
        }
        out << text;
        out.flush();
        size += text.size();
    }
};

std::unique_ptr<OpenFile>& Current() {
    static std::unique_ptr<OpenFile> current;
    return current;
}

}  // namespace

bool LogFile::Open(const std::filesystem::path& file, LogLevel level, std::uintmax_t maxBytes) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    CappedFile::Trim(file, maxBytes);
    auto open = std::make_unique<OpenFile>();
    open->path = file;
    open->level = level;
    open->maxBytes = maxBytes;
    open->out.open(file, std::ios::app | std::ios::binary);
    if (!open->out) {
        Log::Error("The log file " + file.string() + " cannot be written");
        return false;
    }
    open->size = std::filesystem::file_size(file, ec);
    if (ec) open->size = 0;
    OpenFile* raw = open.get();
    // Registered last, because Write may run from another thread at once. Moving the unique_ptr
    // leaves the object where it is, so raw stays valid.
    open->sink = Log::AddSink([raw](LogLevel lineLevel, const std::string& line) { raw->Write(lineLevel, line); });
    Current() = std::move(open);
    return true;
}

void LogFile::Close() {
    auto& current = Current();
    if (!current) return;
    current.reset();  // the sink goes first, under the log's lock
}

bool LogFile::IsOpen() { return Current() != nullptr; }

}  // namespace engine

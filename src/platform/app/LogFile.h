#pragma once
// The log, also written to a file a user can read and send: one line per log
// line, "warning: " and "error: " in front as on the console, at or above
// the chosen level. The file is capped (CappedFile): past its size the oldest
// lines go, so it never grows without bound across runs.
//
//   engine::LogFile::Open(dataDir / engine::LogFile::FileName(), engine::LogLevel::Info);
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"

namespace engine {

class LogFile {
public:
    // "<executable>.log", after the application's identity.
    static std::string FileName();
    static constexpr std::uintmax_t kDefaultMaxBytes = 1u << 20;

    // Starts writing (replacing a file opened before); false, logged, when
    // the file cannot be opened. A file left over a cap by an earlier run is
    // trimmed first.
    static bool Open(const std::filesystem::path& file, LogLevel level = LogLevel::Info,
                     std::uintmax_t maxBytes = kDefaultMaxBytes);
    static void Close();
    static bool IsOpen();
};

}  // namespace engine

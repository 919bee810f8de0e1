#pragma once
// The local analytics sink: one JSON object per line in events.jsonl in the
// data directory, {"seq", "time", "sdk", "kind", "fields"}, "seq" first and
// counting up for the life of the install (the upload queue's line numbers,
// EventsQueue.h). Shared by the local
// game-analytics, app-analytics and attribution SDKs so one file shows the
// whole story of a session in order. The file is capped: past MaxBytes()
// the oldest lines are dropped at a line boundary (platform/app/CappedFile.h).
#include <cstdint>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class EventsFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 4u << 20;

    static std::filesystem::path Path();  // persistentDataPath()/events.jsonl
    static std::uintmax_t MaxBytes();
    // A smaller cap for tests; 0 restores the default.
    static void SetMaxBytes(std::uintmax_t maxBytes);
    // Appends one line; returns false (logged once per failure streak) when
    // the file cannot be written. Safe from any thread.
    static bool Append(std::string_view sdk, std::string_view kind, const nlohmann::json& fields);
    // UTC, ISO 8601 with milliseconds: "2026-05-01T12:34:56.789Z".
    static std::string Timestamp();
};

}  // namespace engine

#pragma once
// Text files that must not grow without bound: the log file and the
// analytics events. Once a file would pass its cap the oldest lines go; what
// stays is the newest half of the cap, cut at a line boundary, so a reader
// (or a later upload) only ever sees whole lines.
//
//   engine::CappedFile::Append(dir / "events.jsonl", line + "\n", 4 << 20);
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine::CappedFile {

// Appends `text` (whole lines, each ending in '\n'), trimming first when the
// file would pass `maxBytes`. False when the file cannot be written.
bool Append(const std::filesystem::path& file, std::string_view text, std::uintmax_t maxBytes);

// Drops the oldest lines of a file over `maxBytes`, keeping at most half of
// it; a missing or small enough file is left alone. Replaces the file in one
// rename, so a crash leaves the old or the new one. False on a write error.
bool Trim(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace engine::CappedFile

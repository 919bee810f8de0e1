#pragma once
// File operations for data the game writes itself (caches, downloads), and
// SafeJoin, the only way a path that came from outside (a server reply, a
// stored record) may be turned into a file name: it keeps it inside a root.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSystem {
public:
    // The application's writable data folder (Application::persistentDataPath()).
    static const std::filesystem::path& PersistentDataPath();

    // Creates `dir` and its parents. True when it exists as a folder afterwards.
    static bool CreateDirectories(const std::filesystem::path& dir, std::string* error = nullptr);

    // Writes all of `bytes` to a temporary file beside `file`, then renames it
    // over `file`, so a reader never sees half a file and a crash leaves the old
    // one. The folder must exist. A symlink at `file` is replaced, not followed.
    static bool WriteAtomic(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                            std::string* error = nullptr);
    static bool WriteAtomic(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);

    static bool ReadBytes(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string* error = nullptr);
    static bool ReadText(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);

    // Removes one file (a symlink itself, never its target). Removing a file
    // that does not exist is not an error.
    static bool Delete(const std::filesystem::path& file, std::string* error = nullptr);
    static bool Exists(const std::filesystem::path& path);
    static bool IsFile(const std::filesystem::path& path);

    // Files under `dir` (all sub-folders when `recursive`), sorted so that
    // callers behave the same on every run. Links to files and dangling links
    // are listed as files (so a cleanup can remove them); linked folders are
    // neither listed nor entered. Empty on error.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir, bool recursive = true);

    // root / relative, or an empty path when `relative` could name anything
    // outside `root`: empty, absolute, a ".." component, a backslash or NUL,
    // or a symlink (anywhere along the way, dangling ones included) that
    // leads out of root. `why` says which rule refused it, for the caller's log.
    // The check is made now; whoever writes through the result should do so
    // soon after, inside a folder only the game writes to.
    // `lastMayBeLink` lets the final component be a link of any kind, for
    // callers that remove or replace it without following it (Delete,
    // WriteAtomic); the folders on the way are still checked.
    static std::filesystem::path SafeJoin(const std::filesystem::path& root, std::string_view relative,
                                          std::string* why = nullptr, bool lastMayBeLink = false);
};

}  // namespace engine

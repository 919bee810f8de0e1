#pragma once
// The folder of downloaded promotion videos, "VexaAds" under the persistent
// data folder. Every file_path comes from the service, so each one is joined
// to the folder through FileSystem::SafeJoin: a path that could reach
// outside is refused (logged) before anything is written, read or deleted.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CacheManager {
public:
    static constexpr const char* FOLDER = "VexaAds";

    // Persistent data folder, "/", "VexaAds", "/".
    static std::string Path();

    static void CreateCacheIfNoExist();
    // Creates `path` (its folder part when `fromFilePath`) with its parents.
    // Throws std::runtime_error("Wrong Directory Name") when a file path has
    // no folder part, and std::runtime_error when creating fails.
    static void CreateDirectoriesIfNoExist(const std::string& path, bool fromFilePath);
    // Writes the video at Path() + filePath, replacing one already there.
    static bool WriteFile(std::string_view filePath, std::span<const uint8_t> bytes);
    // Full paths of every file in the cache, all sub-folders, sorted. The
    // folder is walked again only when it may have changed; the list stays
    // valid until the next call (a delete in a loop over it is fine).
    static const std::vector<std::string>& GetAllFilesFromCache();
    static bool IsFileExist(std::string_view filePath);
    // Deletes a file of the cache, given by its full path (as listed) or by
    // its path relative to the cache.
    static bool DeleteFile(std::string_view filePath);
    // Name of the folder that directly holds the file, then the file name,
    // no separator: "42/promo.mp4" and ".../VexaAds/42/promo.mp4" give
    // "42promo.mp4". A full path inside the cache counts from the cache, so
    // "promo.mp4" and ".../VexaAds/promo.mp4" both give "promo.mp4". The
    // stored video records are keyed by it (SettingsStoreUtils::GetKey).
    static std::string FileKey(std::string_view filePath);
    // Whether the two paths name the same cached video (same FileKey).
    static bool CompareTwoFilesName(std::string_view path1, std::string_view path2);
    // Name of the folder that directly holds the file ("" when none).
    static std::string GetCurrentDirectory(std::string_view filePath);

    // Path() + filePath for reading (the player), or empty when refused.
    static std::filesystem::path ResolveFile(std::string_view filePath);
    // Whether a file_path from the service stays inside the cache; a refusal
    // is logged. Checked before an asset is kept, so an unsafe one never
    // gets a record, a download or a delete.
    static bool IsSafeFilePath(std::string_view filePath);
};

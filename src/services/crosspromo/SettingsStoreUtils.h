#pragma once
// One settings-store record per cached video, keyed by the file's folder and
// name so that the relative path from the reply and the full path found in
// the cache lead to the same record.
#include <string>
#include <string_view>

#include "services/crosspromo/GameModel.h"

class SettingsStoreUtils {
public:
    // The record key of a video file: CacheManager::FileKey.
    static std::string GetKey(std::string_view filePath);
    // The record under `key`; null when there is none or it does not parse.
    static AssetRef GetAsset(std::string_view key);
    // Stores `asset` under the key of its file_path.
    static void SaveAsset(const AssetModel& asset);
    static void DeleteAsset(std::string_view key);
};

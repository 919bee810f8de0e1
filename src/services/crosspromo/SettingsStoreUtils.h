#pragma once
// One settings-store record per cached video, keyed by the file's folder and
// name so that the relative path from the reply and the full path found in
// the cache lead to the same record.
#include <string>
#include <string_view>

#include "services/crosspromo/GameModel.h"

class SettingsStoreUtils {
public:
    // Name of the folder that directly holds the file, then the file name,
    // no separator: "42/promo.mp4" and ".../VexaAds/42/promo.mp4" give
    // "42promo.mp4". A full path inside the cache counts from the cache, so
    // "promo.mp4" and ".../VexaAds/promo.mp4" both give "promo.mp4".
    static std::string GetKey(std::string_view filePath);
    // The record under `key`; null when there is none or it does not parse.
    static AssetRef GetAsset(std::string_view key);
    // Stores `asset` under the key of its file_path.
    static void SaveAsset(const AssetModel& asset);
    static void DeleteAsset(std::string_view key);
};

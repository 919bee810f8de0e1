/*
 * Builds the comma-separated id list by looking up the stored record of each file in the cache.
 */
#include "services/crosspromo/SerializerUtils.h"

#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/SettingsStoreUtils.h"

std::string SerializerUtils::VideosFromCache() {
    std::string ids;
    AppendVideosFromCache(ids);
    return ids;
}

void SerializerUtils::AppendVideosFromCache(std::string& out) {
    bool first = true;
    for (const auto& file : CacheManager::GetAllFilesFromCache()) {
        const AssetRef asset = SettingsStoreUtils::GetAsset(SettingsStoreUtils::GetKey(file));
        if (!asset) continue;
        // A flag, not out.empty(), decides on the comma, because `out` may already hold the
        // caller's text.
        if (!first) out += ',';
        first = false;
        out += std::to_string(asset->id);
    }
}

#include "services/crosspromo/SerializerUtils.h"

#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/SettingsStoreUtils.h"

std::string SerializerUtils::VideosFromCache() {
    std::string ids;
    for (const auto& file : CacheManager::GetAllFilesFromCache()) {
        const AssetRef asset = SettingsStoreUtils::GetAsset(SettingsStoreUtils::GetKey(file));
        if (!asset) continue;
        if (!ids.empty()) ids += ',';
        ids += std::to_string(asset->id);
    }
    return ids;
}

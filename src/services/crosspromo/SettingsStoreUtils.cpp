/*
 * Stores, finds and deletes the JSON record of a cached video in the settings store, all under the
 * key CacheManager::FileKey derives from its path.
 */
#include "services/crosspromo/SettingsStoreUtils.h"

#include "platform/storage/SettingsStore.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/CrossPromoInfo.h"

std::string SettingsStoreUtils::GetKey(std::string_view filePath) { return CacheManager::FileKey(filePath); }

AssetRef SettingsStoreUtils::GetAsset(std::string_view key) {
    // Checked first so that a video without a record gives a quiet null, while the warning below
    // is kept for a record that exists but does not parse.
    if (!engine::SettingsStore::HasKey(key)) return nullptr;
    std::string why;
    AssetRef asset = AssetModel::FromJson(engine::SettingsStore::GetString(key), &why);
    if (!asset) {
        // The video it described goes with it (the cache drops files without a record).
        VexaLog::LogW(CROSS_PROMO_TAG,
                      "Stored video record '" + std::string(key) + "' is unreadable (" + why + "); removed");
        // Removed at once, so the next lookup of this key finds nothing and does not log again.
        engine::SettingsStore::DeleteKey(key);
    }
    return asset;
}

void SettingsStoreUtils::SaveAsset(const AssetModel& asset) {
    engine::SettingsStore::SetString(GetKey(asset.file_path), asset.ToJson());
}

void SettingsStoreUtils::DeleteAsset(std::string_view key) { engine::SettingsStore::DeleteKey(key); }

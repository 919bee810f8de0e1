#include "services/crosspromo/SettingsStoreUtils.h"

#include "platform/storage/SettingsStore.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/CrossPromoInfo.h"

std::string SettingsStoreUtils::GetKey(std::string_view filePath) {
    std::filesystem::path path{std::string(filePath)};
    // A full path inside the cache is keyed as the service's relative
    // file_path: a video lying directly in the cache then has the same key in
    // both forms (the cache folder is not its holding folder), so its record
    // is found again at the next launch.
    if (path.is_absolute()) {
        std::filesystem::path root = std::filesystem::path(CacheManager::Path()).lexically_normal();
        if (!root.has_filename()) root = root.parent_path();  // the trailing "/"
        const std::filesystem::path relative = path.lexically_normal().lexically_relative(root);
        if (!relative.empty() && *relative.begin() != "..") path = relative;
    }
    return path.parent_path().filename().string() + path.filename().string();
}

AssetRef SettingsStoreUtils::GetAsset(std::string_view key) {
    if (!engine::SettingsStore::HasKey(key)) return nullptr;
    std::string why;
    AssetRef asset = AssetModel::FromJson(engine::SettingsStore::GetString(key), &why);
    if (!asset) {
        // The video it described goes with it (the cache drops files without a record).
        VexaLog::LogW(CROSS_PROMO_TAG,
                      "Stored video record '" + std::string(key) + "' is unreadable (" + why + "); removed");
        engine::SettingsStore::DeleteKey(key);
    }
    return asset;
}

void SettingsStoreUtils::SaveAsset(const AssetModel& asset) {
    engine::SettingsStore::SetString(GetKey(asset.file_path), asset.ToJson());
}

void SettingsStoreUtils::DeleteAsset(std::string_view key) { engine::SettingsStore::DeleteKey(key); }

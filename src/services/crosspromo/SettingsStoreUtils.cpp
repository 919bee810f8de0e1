#include "services/crosspromo/SettingsStoreUtils.h"

#include "platform/storage/SettingsStore.h"
#include "services/crosspromo/CacheManager.h"

std::string SettingsStoreUtils::GetKey(std::string_view filePath) {
    const std::filesystem::path path{std::string(filePath)};
    return CacheManager::GetCurrentDirectory(filePath) + path.filename().string();
}

AssetRef SettingsStoreUtils::GetAsset(std::string_view key) {
    if (!engine::SettingsStore::HasKey(key)) return nullptr;
    return AssetModel::FromJson(engine::SettingsStore::GetString(key));
}

void SettingsStoreUtils::SaveAsset(const AssetModel& asset) {
    engine::SettingsStore::SetString(GetKey(asset.file_path), asset.ToJson());
}

void SettingsStoreUtils::DeleteAsset(std::string_view key) { engine::SettingsStore::DeleteKey(key); }

/*
 * Sorts a service reply into lists and keeps the cached files and their stored records in step
 * with them. FilterAssets has to run before CleanCache, because the list it leaves in info.Assets
 * decides which files survive. Without a current game, FillAssetsListFromCache goes the other way
 * and derives the list from the files and their records.
 */
#include "services/crosspromo/CrossPromoCache.h"

#include <exception>
#include <utility>

#include "platform/core/Random.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/MobileCrossPromoWrapper.h"
#include "services/crosspromo/SettingsStoreUtils.h"

namespace {
// Fisher-Yates, as the shared list shuffle does it, on the engine's generator
// so that a seeded run is reproducible.
void Shuffle(std::vector<AssetRef>& list) {
    // With three entries, index 2 is swapped first, then index 1; empty and single-entry lists are
    // left alone.
    for (int n = static_cast<int>(list.size()); n >= 2; --n) {
        const int k = engine::Random::Range(0, n);
        std::swap(list[k], list[n - 1]);
    }
}
}  // namespace

void CrossPromoCache::FilterAssets(CrossPromoInfo& info) {
    info.Assets.clear();
    if (!info.CurrentGame) return;
    for (const auto& asset : info.CurrentGame->promote_assets) {
        if (!asset || !CacheManager::IsSafeFilePath(asset->file_path)) continue;  // logged by the check
        // An asset without game data counts as not installed, so it stays promotable.
        const bool installed = asset->game && MobileCrossPromoWrapper::IsAppInstalled(*asset->game);
        (installed ? info.GamesInstalled : info.Assets).push_back(asset);
    }
}

// An empty list matches nothing and so empties the whole cache.
void CrossPromoCache::CleanCache(const std::vector<AssetRef>& assets) {
    try {
        // DeleteFile only marks the listing stale, so this reference stays usable; asking for the
        // listing again inside the loop could rebuild the vector being walked.
        for (const auto& file : CacheManager::GetAllFilesFromCache()) {
            bool promoted = false;
            for (const auto& asset : assets)
                promoted = promoted || CacheManager::CompareTwoFilesName(file, asset->file_path);
            if (promoted) continue;
            CacheManager::DeleteFile(file);
            SettingsStoreUtils::DeleteAsset(SettingsStoreUtils::GetKey(file));
        }
    } catch (const std::exception& e) {
        VexaLog::LogW(CROSS_PROMO_TAG, e.what());
    }
}

void CrossPromoCache::FillAssetsListFromCache(CrossPromoInfo& info) {
    info.Assets.clear();
    for (const auto& file : CacheManager::GetAllFilesFromCache()) {
        AssetRef asset = SettingsStoreUtils::GetAsset(SettingsStoreUtils::GetKey(file));
        if (!asset) {
            CacheManager::DeleteFile(file);
            continue;
        }
        info.Assets.push_back(std::move(asset));
    }
    Shuffle(info.Assets);
}

#pragma once
// The client's work on its lists and on the cache that needs no network:
// split a reply into promotable and installed games, drop files that are no
// longer promoted, and rebuild the list from the cache when offline. The
// client's routines call these at the matching steps of a fetch cycle.
#include <vector>

#include "services/crosspromo/CrossPromoInfo.h"

class CrossPromoCache {
public:
    // Assets = the reply's assets whose game is not installed, in order; the
    // others are appended to GamesInstalled (which keeps what it had). An
    // asset whose file_path would leave the cache is dropped with a log line.
    static void FilterAssets(CrossPromoInfo& info);
    // Deletes every cached file (and its record) whose key matches none of
    // `assets`' file paths.
    static void CleanCache(const std::vector<AssetRef>& assets);
    // Assets = the records of the cached files, shuffled; a file without a
    // readable record is deleted.
    static void FillAssetsListFromCache(CrossPromoInfo& info);
};

#pragma once
// The state the cross-promotion client and its view share.
#include <memory>
#include <string>
#include <vector>

#include "services/crosspromo/GameModel.h"

// Log tag of the cross promotion, client and view alike.
inline constexpr const char* CROSS_PROMO_TAG = "CrossPromotion";

struct CrossPromoInfo {
    bool HasInternet = false;
    std::shared_ptr<GameModel> CurrentGame;  // last good reply; null when none
    std::vector<AssetRef> Assets;            // promotable: reply minus installed games, or rebuilt from the cache
    std::vector<AssetRef> Waterfall;         // shown in the current rotation
    std::vector<AssetRef> GamesInstalled;    // reply assets whose game is on the device
    bool CrossPromoIsReady = false;
    std::string Format = "BigSquare";

    // The one the promotion (VexaCrossPromo::Info), its client and its view
    // share.
    static CrossPromoInfo& Shared() {
        static CrossPromoInfo info;
        return info;
    }
};

#include "game/GameProgress.h"

#include <limits>

#include "platform/storage/SettingsStore.h"

using engine::SettingsStore;

// A value a crash, an old build or a hand edit left behind is clamped on
// every read (and said once, since the repair is written back). The upper
// bounds leave room for +1.
namespace {
constexpr int kMaxCount = std::numeric_limits<int>::max() - 1;
constexpr int kMaxCoins = 1'000'000'000;
constexpr int kMaxChestKeys = 3;
}  // namespace

// A negative level is left on purpose by the start screen's reset (-1, the
// next win makes it 0); start-up repairs one that outlived its run.
int GameProgress::Level() {
    return SettingsStore::GetIntInRange(KEY_LEVEL, 0, std::numeric_limits<int>::min(), kMaxCount);
}
int GameProgress::Gem() { return SettingsStore::GetIntInRange(KEY_GEM, 1500, 0, kMaxCoins); }
int GameProgress::BestScore() { return SettingsStore::GetIntInRange(KEY_BEST_SCORE, 0, 0, kMaxCount); }
int GameProgress::ChestTreasureKeys() { return SettingsStore::GetIntInRange(KEY_CHEST_KEYS, 0, 0, kMaxChestKeys); }

// The win screen parks the counters at -1 before it shows an extra.
int GameProgress::TrackLevelShowUnlockShopItem() {
    return SettingsStore::GetIntInRange(KEY_TRACK_UNLOCK, 0, -1, kMaxCount);
}
void GameProgress::SetTrackLevelShowUnlockShopItem(int value) { SettingsStore::SetInt(KEY_TRACK_UNLOCK, value); }
int GameProgress::TrackLevelShowOneTimeOffer() {
    return SettingsStore::GetIntInRange(KEY_TRACK_OFFER, 2, -1, kMaxCount);
}
void GameProgress::SetTrackLevelShowOneTimeOffer(int value) { SettingsStore::SetInt(KEY_TRACK_OFFER, value); }

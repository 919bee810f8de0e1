#pragma once
// The player's stored progress: the level, the coins, the best score, the
// chest keys and the two counters that space the win screen's extras. Read
// from the settings store on every access (nothing keeps a copy) and clamped
// into what the game can play on. The keys are the stored names of old
// saves: they never change.
class GameProgress {
public:
    static int Level();
    static int Gem();
    static int BestScore();
    static int ChestTreasureKeys();
    static int TrackLevelShowUnlockShopItem();
    static void SetTrackLevelShowUnlockShopItem(int value);
    static int TrackLevelShowOneTimeOffer();
    static void SetTrackLevelShowOneTimeOffer(int value);

    static constexpr const char* KEY_LEVEL = "GAME_LEVEL";
    static constexpr const char* KEY_GEM = "GAME_GEM";
    static constexpr const char* KEY_BEST_SCORE = "GAME_BEST_SCORE";
    static constexpr const char* KEY_CHEST_KEYS = "GAME_CHEST_KEYS";
    static constexpr const char* KEY_TRACK_UNLOCK = "GAME_TRACK_LEVELS_PLAYED_TO_SHOW_UNLOCK_SHOP_ITEM";
    static constexpr const char* KEY_TRACK_OFFER = "GAME_TRACK_LEVELS_PLAYED_TO_SHOW_ONE_TIME_OFFER";

protected:
    GameProgress() = default;
    ~GameProgress() = default;
};

#pragma once
// Game and ad happenings as analytics events: game-analytics SDK (design,
// progression, ad, error) and the app-analytics events of the
// remote-configuration SDK. Keeps the game counter and the high score in the
// settings store and raises OnGamePlayed at the end of every game.
#include <array>
#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace engine {
class EventsUploader;
}

class VexaAnalytics {
public:
    static constexpr std::array<int, 4> GameCountsToTrackOnAttribution{2, 10, 100, 1000};
    static constexpr const char* GameCountKey = "Tavrin_GameCount";
    static constexpr const char* HighScoreKey = "Tavrin_HighScore";

    // Game count, and whether the score beat the stored high score.
    static inline engine::Event<int, bool> OnGamePlayed;
    static bool HasGameStarted() { return hasGameStarted_; }

    static void InitializeAnalytics(bool consent, bool shouldInitAttribution);
    static void SetConsent(bool consent);
    // The publisher's collector for the events file (empty: none), checked
    // every `intervalSeconds` once caught up. Events are sent only while
    // consent is given; without it they stay in the file.
    static void SetCollector(const std::string& url, float intervalSeconds);
    // The uploader, or null (no address, or no consent yet); paused while
    // consent is withdrawn.
    static engine::EventsUploader* Collector();
    // Ends the collector's thread (an upload in flight is cut short; what it
    // carried is sent again next time). Called before the process exits, while
    // the HTTP module's TLS library can still free what it keeps per thread.
    static void StopCollector();
    static void TrackCustomEvent(const std::string& eventName);

    static void OnGameStarted(int levelNumber);
    static void OnGameFinished(int levelNumber, bool levelComplete, float score);

    // Ads (called by the ad orchestration).
    static void OnFsShown();
    static void OnRvShown();
    static void OnFSClicked();
    static void OnRVClicked();
    static void OnBNClicked();

    // Cross promotion: any asset record whose `game.name` names the promoted game.
    template <typename Asset>
    requires requires(const Asset& asset) { std::string(asset.game.name); }
    static void OnCrossPromoShown(const Asset& asset) { OnCrossPromoShown(std::string(asset.game.name)); }
    template <typename Asset>
    requires requires(const Asset& asset) { std::string(asset.game.name); }
    static void OnCrossPromoClick(const Asset& asset) { OnCrossPromoClick(std::string(asset.game.name)); }
    static void OnCrossPromoShown(const std::string& gameName);
    static void OnCrossPromoClick(const std::string& gameName);
    static void OnCrossPromoError(const std::string& errMessage);

    // At least five digits, zero-padded: 7 -> "00007", -7 -> "-00007".
    static std::string FormatLevel(int levelNumber);
    // Truncates toward zero; NaN reads 0 and values beyond int are clamped.
    static int ScoreToInt(float score);

    static void ResetForTests();

private:
    static void UpdateCollector();

    static inline bool hasGameStarted_ = false;
    static inline bool consent_ = false;
    static inline std::string collectorUrl_;
    static inline float collectorIntervalSeconds_ = 30.0f;
};

#pragma once
// Four values the publisher varies per user through the remote configuration:
// the difficulty variant, two level paces and the interstitial pacing text.
// Defaults are registered and the default pacing applied before the fetch;
// the fetched pacing is applied after it. IsInitialized tells the start-up
// gate that the fetch has ended, well or not.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
struct FetchTask;
}

class VexaABTest {
public:
    static constexpr std::int64_t DefaultDifficulty = 0;
    static constexpr std::int64_t DefaultLevelsPlayedToShowUnlock = 5;
    static constexpr std::int64_t DefaultLevelsPlayedToShowOffer = 2;
    static constexpr const char* DefaultInterstitialAdsDisplayConditions = "30;30;2";

    static constexpr const char* DifficultyKey = "Difficulty";
    static constexpr const char* LevelsPlayedToShowUnlockKey = "LevelsPlayedToShowUnlock";
    static constexpr const char* LevelsPlayedToShowOfferKey = "LevelsPlayedToShowOffer";
    static constexpr const char* InterstitialAdsDisplayConditionsKey = "InterstitialAdsDisplayConditions";

    static bool IsInitialized() { return isInitialized_; }

    // Active remote values, read on every call; the default when the value is
    // missing or not a 64-bit integer.
    static std::int64_t Difficulty();
    static std::int64_t LevelsPlayedToShowUnlock();
    static std::int64_t LevelsPlayedToShowOffer();

    static void InitABTest();
    static void OnRemoteConfigFetched(const engine::FetchTask& task);

    // Receives each pacing text to apply; the integrator points it at
    // Tavrin::SetInterstitialAdsDisplayConditions(const std::string&).
    static inline std::function<void(const std::string&)> onPacingText;

    // Where the remote values are fetched from (the "VexaSettings" asset);
    // empty reads remote_config.json in the data directory. Only http(s)
    // addresses are taken.
    static bool SetRemoteConfigUrl(const std::string& url);

    static void ResetForTests();

private:
    static void ApplyPacingText(const std::string& text);

    static inline bool isInitialized_ = false;
    static inline bool started_ = false;
};

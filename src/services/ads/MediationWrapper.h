#pragma once
// Starts the mediation SDK once per ad unit and passes consent and pause on.
#include <string>
#include <vector>

namespace engine {
class MediationSdk;
}

class MediationWrapper {
public:
    static std::vector<std::string> loadedAdUnits;
    static bool isInit;
    static bool IsSdkInitialized() { return isInit; }

    static void LoadBannerPluginsForAdUnits(const std::string& appKey, const std::string& adUnit);
    static void LoadInterstitialPluginsForAdUnits(const std::string& appKey, const std::string& adUnit);
    static void LoadRewardedVideoPluginsForAdUnits(const std::string& appKey, const std::string& adUnit);
    static bool ContainsAdUnit(const std::string& adUnit);
    static void SetConsent(bool consent);
    static void AppPause(bool pauseStatus);

    // The SDK of the running game; logs and returns null when none is installed.
    static engine::MediationSdk* Sdk();
    // Forgets every unit and the init flag (a new Runtime in tests).
    static void Reset();

private:
    static bool LoadPlugins(const std::string& appKey, const std::string& adUnit, const char* kind);
};

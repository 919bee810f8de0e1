#pragma once
// The game-analytics SDK: design, progression, ad and error events, with
// per-platform keys and a build string in its settings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"

namespace engine {

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class GAErrorSeverity { Debug, Info, Warning, Error, Critical };

const char* ToString(GAProgressionStatus status);
const char* ToString(GAAdAction action);
const char* ToString(GAAdType type);
const char* ToString(GAErrorSeverity severity);

struct GAPlatformKeys {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string gameKey;
    std::string secretKey;
    std::string build;
};

struct GameAnalyticsSettings {
    std::vector<GAPlatformKeys> platforms;
    bool infoLogBuild = true;
    bool infoLogEditor = true;

    int IndexOf(RuntimePlatform platform) const;  // -1 when missing
    // Adds the platform when it is missing; returns its index either way.
    int AddPlatform(RuntimePlatform platform);
};

struct GAProgressionEvent {
    GAProgressionStatus status = GAProgressionStatus::Start;
    std::string progression01;
    std::string progression02;  // empty: not used
    std::string progression03;  // empty: not used
    std::optional<int> score;
};

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;

    virtual GameAnalyticsSettings& settings() = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void NewDesignEvent(const std::string& eventName) = 0;
    virtual void NewProgressionEvent(const GAProgressionEvent& event) = 0;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                            const std::string& placement) = 0;
    virtual void NewErrorEvent(GAErrorSeverity severity, const std::string& message) = 0;

    // The process-wide SDK: what a test installed, else the local one.
    static GameAnalyticsSdk& Instance();
    static void SetInstance(std::shared_ptr<GameAnalyticsSdk> sdk);  // null: back to local
    // (Both are defined beside the local SDK, so the interface needs nothing of it.)
};

// One short text per event ("design:fs_shown", "progression:start:1.0.0:00007",
// "progression:fail:00003:score=12", "ad:show:interstitial::", "error:debug:text"):
// what the info log prints and what the fake records.
std::string Describe(const GAProgressionEvent& event);
// The same text, appended to `out`.
void AppendDescription(std::string& out, const GAProgressionEvent& event);
std::string DescribeAd(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement);

}  // namespace engine

#pragma once
// The game-analytics SDK of this build: events go to events.jsonl. Events
// sent before Initialize wait in memory (up to a limit) like the real SDK.
#include <deque>

#include <nlohmann/json.hpp>

#include "platform/sdk/analytics/GameAnalyticsSdk.h"

namespace engine {

class LocalGameAnalytics final : public GameAnalyticsSdk {
public:
    static constexpr size_t kMaxQueued = 1000;

    GameAnalyticsSettings& settings() override { return settings_; }
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }

    void NewDesignEvent(const std::string& eventName) override;
    void NewProgressionEvent(const GAProgressionEvent& event) override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                    const std::string& placement) override;
    void NewErrorEvent(GAErrorSeverity severity, const std::string& message) override;

private:
    struct Pending {
        std::string kind;
        nlohmann::json fields;
        std::string description;
    };
    void Record(std::string kind, nlohmann::json fields, std::string description);
    void Write(const Pending& event) const;

    GameAnalyticsSettings settings_;
    bool initialized_ = false;
    bool droppedWarned_ = false;
    std::deque<Pending> queued_;
    nlohmann::json progressionFields_ = nlohmann::json::object();
    std::string logLine_;
};

}  // namespace engine

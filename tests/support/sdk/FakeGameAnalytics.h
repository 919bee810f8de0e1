/*
 * Stands in for the analytics SDK and sends nothing: design, progression, ad and error events
 * become text in one list, which keeps their order across kinds. Initialising is only counted and
 * flagged, and events are recorded whether or not it has happened.
 */
#pragma once
// Test double of the game-analytics SDK: records every call as a short text
// (see Describe) so tests compare whole sequences.
#include <string>
#include <vector>

#include "platform/sdk/analytics/GameAnalyticsSdk.h"

namespace engine {

class FakeGameAnalytics final : public GameAnalyticsSdk {
public:
    GameAnalyticsSettings& settings() override { return settings_; }
    void Initialize() override {
        // The count shows a repeated initialisation, which the flag alone would hide.
        ++initializeCalls;
        initialized_ = true;
    }
    bool IsInitialized() const override { return initialized_; }

    void NewDesignEvent(const std::string& eventName) override { events.push_back("design:" + eventName); }
    void NewProgressionEvent(const GAProgressionEvent& event) override { events.push_back(Describe(event)); }
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                    const std::string& placement) override {
        events.push_back(DescribeAd(action, type, sdkName, placement));
    }
    void NewErrorEvent(GAErrorSeverity severity, const std::string& message) override {
        // Starting from a std::string makes the whole chain string concatenation.
        events.push_back(std::string("error:") + ToString(severity) + ":" + message);
    }

    std::vector<std::string> events;
    int initializeCalls = 0;

private:
    GameAnalyticsSettings settings_;
    bool initialized_ = false;
};

}  // namespace engine

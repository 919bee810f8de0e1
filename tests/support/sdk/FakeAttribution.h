#pragma once
// Test double of the attribution SDK: every call in order as a short text:
// "init", "connect", "opt_in", "opt_out", "event:<name>".
#include <string>
#include <vector>

#include "platform/sdk/attribution/AttributionSdk.h"

namespace engine {

class FakeAttribution final : public AttributionSdk {
public:
    void Init(const std::string& apiKey) override {
        initKey = apiKey;
        calls.push_back("init");
    }
    void Connect() override { calls.push_back("connect"); }
    void OptIn() override { calls.push_back("opt_in"); }
    void OptOut() override { calls.push_back("opt_out"); }
    void TrackEvent(const std::string& eventName) override { calls.push_back("event:" + eventName); }

    std::vector<std::string> calls;
    std::string initKey;
};

}  // namespace engine

#pragma once
// This build's attribution SDK: each call is a line in events.jsonl. While
// opted out, events are not recorded. The API key is never written.
#include "platform/sdk/attribution/AttributionSdk.h"

namespace engine {

class LocalAttribution final : public AttributionSdk {
public:
    void Init(const std::string& apiKey) override;
    void Connect() override;
    void OptIn() override;
    void OptOut() override;
    void TrackEvent(const std::string& eventName) override;

    bool initialized() const { return initialized_; }
    bool optedOut() const { return optedOut_; }

private:
    bool initialized_ = false;
    bool optedOut_ = false;
};

}  // namespace engine

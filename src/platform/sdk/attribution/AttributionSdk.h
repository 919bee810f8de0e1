#pragma once
// The install-attribution SDK: an instance per API key, initialise, connect
// (each session), opt in / out, named events.
#include <memory>
#include <string>

namespace engine {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual void Init(const std::string& apiKey) = 0;
    virtual void Connect() = 0;
    virtual void OptIn() = 0;
    virtual void OptOut() = 0;
    virtual void TrackEvent(const std::string& eventName) = 0;

    // The installed instance, else the local one (one per process; the key
    // selects the account, which the local SDK does not need).
    static AttributionSdk& GetInstance(const std::string& apiKey);
    static void SetInstance(std::shared_ptr<AttributionSdk> sdk);  // null: back to local
    // (Both are defined beside the local SDK, so the interface needs nothing of it.)
};

}  // namespace engine

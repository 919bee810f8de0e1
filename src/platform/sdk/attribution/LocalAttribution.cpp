/*
 * Records attribution calls through EventsFile, with two in-memory flags deciding what gets
 * through. Init has to come before Connect and TrackEvent, while OptIn and OptOut work at any
 * time.
 */
#include "platform/sdk/attribution/LocalAttribution.h"

#include "platform/core/Log.h"
#include "platform/sdk/analytics/EventsFile.h"

namespace engine {

namespace {
constexpr const char* kSdk = "attribution";

// The installed SDK, else this build's own: defined here, beside the default it falls back to.
std::shared_ptr<AttributionSdk>& Installed() {
    static std::shared_ptr<AttributionSdk> sdk;
    return sdk;
}
}  // namespace

// The key is ignored, so different keys give the same object.
AttributionSdk& AttributionSdk::GetInstance(const std::string&) {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_shared<LocalAttribution>();
    return *sdk;
}

void AttributionSdk::SetInstance(std::shared_ptr<AttributionSdk> sdk) { Installed() = std::move(sdk); }

void LocalAttribution::Init(const std::string& apiKey) {
    // An empty key only warns; the SDK still counts as started.
    if (apiKey.empty()) Log::Warning("Attribution SDK started without an API key");
    initialized_ = true;
    EventsFile::Append(kSdk, "init", nlohmann::json::object());
}

void LocalAttribution::Connect() {
    // An early Connect is skipped silently. Opting out does not stop it, as only TrackEvent looks
    // at that flag.
    if (!initialized_) return;
    EventsFile::Append(kSdk, "connect", nlohmann::json::object());
}

void LocalAttribution::OptIn() {
    optedOut_ = false;
    EventsFile::Append(kSdk, "opt_in", nlohmann::json::object());
}

void LocalAttribution::OptOut() {
    optedOut_ = true;
    EventsFile::Append(kSdk, "opt_out", nlohmann::json::object());
}

void LocalAttribution::TrackEvent(const std::string& eventName) {
    if (!initialized_) {
        Log::Warning("Attribution event before the SDK was started, dropped: " + eventName);
        return;
    }
    // Events are discarded here, not held back, so a later OptIn does not bring them back.
    if (optedOut_) return;
    EventsFile::Append(kSdk, "event", {{"name", eventName}});
}

}  // namespace engine

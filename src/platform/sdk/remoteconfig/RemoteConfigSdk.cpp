/*
 * Gives access to the shared remote-config instance, building a LocalRemoteConfig when none is
 * installed, and turns dependency states into text.
 */
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"

namespace engine {

namespace {
std::shared_ptr<RemoteConfigSdk>& Installed() {
    static std::shared_ptr<RemoteConfigSdk> sdk;
    return sdk;
}
}  // namespace

RemoteConfigSdk& RemoteConfigSdk::Instance() {
    auto& sdk = Installed();
    // make_shared matters here: LocalRemoteConfig takes weak handles to itself, which work only
    // when a shared_ptr owns it.
    if (!sdk) sdk = std::make_shared<LocalRemoteConfig>();
    return *sdk;
}

void RemoteConfigSdk::SetInstance(std::shared_ptr<RemoteConfigSdk> sdk) { Installed() = std::move(sdk); }

// Returns string literals, so the caller has nothing to free. A value outside the enum passes
// through the switch and reads as "UnavailableOther".
const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

}  // namespace engine

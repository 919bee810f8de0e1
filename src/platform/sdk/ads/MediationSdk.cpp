#include "platform/sdk/ads/MediationSdk.h"

#include "platform/core/Runtime.h"

namespace engine {

namespace {
// Per-Runtime holder, so a test's fake dies with its Runtime.
struct MediationSdkSlot {
    std::shared_ptr<MediationSdk> sdk;
};
}  // namespace

MediationSdk* MediationSdk::Current() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return nullptr;
    auto* slot = runtime->FindService<MediationSdkSlot>();
    return slot ? slot->sdk.get() : nullptr;
}

void MediationSdk::Install(std::shared_ptr<MediationSdk> sdk) {
    Runtime::Current().Service<MediationSdkSlot>().sdk = std::move(sdk);
}

}  // namespace engine

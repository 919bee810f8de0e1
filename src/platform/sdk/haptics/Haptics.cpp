/*
 * Forwards feedback requests to the backend stored in the current Runtime, and does nothing when
 * there is none.
 */
#include "platform/sdk/haptics/Haptics.h"

#include "platform/core/Runtime.h"

namespace engine {

namespace {
struct HapticsSlot {
    std::shared_ptr<HapticsBackend> backend;
};
}  // namespace

void Haptics::Play(HapticType type, bool fallbackToVibration) {
    if (HapticsBackend* backend = Backend()) backend->Play(type, fallbackToVibration);
}

void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
    Runtime::Current().Service<HapticsSlot>().backend = std::move(backend);
}

// Looks the slot up without creating it, so null covers no runtime, no slot and an empty slot. The
// pointer is borrowed from the slot; don't keep it across SetBackend.
HapticsBackend* Haptics::Backend() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return nullptr;
    auto* slot = runtime->FindService<HapticsSlot>();
    return slot ? slot->backend.get() : nullptr;
}

}  // namespace engine

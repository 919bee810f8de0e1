/*
 * Holds the show and hide events as function-local statics, created on first use, so view and
 * client may reach them in either order.
 */
#include "services/crosspromo/CrossPromoEvents.h"

engine::Event<>& CrossPromoEvents::ShowEvent() {
    static engine::Event<> event;
    return event;
}

engine::Event<>& CrossPromoEvents::HideEvent() {
    static engine::Event<> event;
    return event;
}

bool CrossPromoEvents::TriggerShow() {
    // A trigger nobody hears is dropped, not queued; the caller learns it from the false.
    if (ShowEvent().ListenerCount() == 0) return false;
    ShowEvent().Invoke();
    return true;
}

bool CrossPromoEvents::TriggerHide() {
    if (HideEvent().ListenerCount() == 0) return false;
    HideEvent().Invoke();
    return true;
}

#pragma once
// How VexaCrossPromo.Show/Hide reach the square video view, which may not
// exist yet: the view subscribes, the client triggers.
#include "platform/core/Event.h"

class CrossPromoEvents {
public:
    static engine::Event<>& ShowEvent();
    static engine::Event<>& HideEvent();
    // Raise the event when something listens; report whether something did.
    static bool TriggerShow();
    static bool TriggerHide();
};

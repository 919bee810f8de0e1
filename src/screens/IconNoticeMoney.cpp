/*
 * Sets the dot's alpha from the gem balance, on each gem change and again on each enable. A
 * balance exactly equal to the price already shows it; without a CanvasGroup nothing happens.
 */
#include "screens/IconNoticeMoney.h"

#include "game/GameControl.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "services/core/VexaGameConfig.h"

void IconNoticeMoney::Awake() {
    cv = GetComponent<engine::CanvasGroup>();
    engine::Ref<IconNoticeMoney> self(this);
    gemConn_ = GameControl::OnGemChanged.Connect([self](int gems) {
        if (self) self->SetStatus(gems);
    });
}

void IconNoticeMoney::OnEnable() { SetStatus(GameControl::Gem()); }

void IconNoticeMoney::SetStatus(int gems) {
    if (cv) cv->alpha = gems >= VexaGameConfig::ShopUnlockItemPrice ? 1.0f : 0.0f;
}

/*
 * Offers a locked shop item in exchange for a rewarded video. Show resets the panel, draws a copy
 * of the item's picture and reveals the no-thanks button after a delay. A successful video unlocks
 * the item through ShopManager, enlarges the promo picture and calls Hide after CLOSE_DELAY;
 * no-thanks calls Hide directly. Hide then hands isUnlockSuccess to the callback given to Show.
 */
#include "rewards/ShopTutorialController.h"

#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/NoAdsPanel.h"
#include "screens/SoundController.h"
#include "screens/UiTweens.h"
#include "services/core/Tavrin.h"

namespace {
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
}  // namespace

void ShopTutorialController::Awake() {
    engine::Ref<ShopTutorialController> self(this);
    if (btnUnlockRewardVideo)
        videoConn_ = btnUnlockRewardVideo->onClick.Connect([self] {
            if (self) self->HandleOnButton_UnlockRewardVideoClick();
        });
    if (btnNoThanks)
        noThanksConn_ = btnNoThanks->onClick.Connect([self] {
            if (!self) return;
            SoundController::Play("button");
            self->Hide();
        });
    if (unlockSuccessParticle) unlockSuccessParticle->SetActive(false);
}

void ShopTutorialController::Start() {
    if (!originKnown_) RememberPromoOrigin();
}

void ShopTutorialController::RememberPromoOrigin() {
    // Remembered once, by Show or Start, whichever comes first; a later reading could catch the
    // picture moved and enlarged by the unlock animation.
    originKnown_ = true;
    if (!imgPromoShop) return;
    imgPromoshopOriginPos = {imgPromoShop->anchoredPosition.x, imgPromoShop->anchoredPosition.y, 0};
    imgPromoshopOriginSizeDelta = imgPromoShop->sizeDelta;
}

void ShopTutorialController::Show(ShopItem& item, std::function<void(bool)> callback) {
    // Shown before its first frame: the promo picture is still where the scene put it.
    if (!originKnown_) RememberPromoOrigin();
    Tavrin::TrackCustomEvent("RewardedVideo_ShopTutorial_Show");
    finishCallback = std::move(callback);
    itemToUnlock = &item;

    SetShown(btnUnlockRewardVideo, true);
    SetShown(btnNoThanks, false);
    if (unlockSuccessParticle) unlockSuccessParticle->SetActive(false);

    if (imgPromoShop) {
        // A tween still running from an earlier unlock would overwrite the position and size
        // restored below.
        engine::Tween::KillTweensOf(*imgPromoShop);
        imgPromoShop->anchoredPosition = {imgPromoshopOriginPos.x, imgPromoshopOriginPos.y};
        imgPromoShop->sizeDelta = imgPromoshopOriginSizeDelta;
    }
    isUnlockSuccess = false;

    // The copy from an earlier Show goes first, or two pictures would lie on top of each other.
    if (shopItem) engine::GameObject::Destroy(shopItem.get());
    shopItem.reset();
    if (shopItemContainer) shopItem = item.CreatePictureCopy(*shopItemContainer);

    engine::Ref<ShopTutorialController> self(this);
    // A timer left from an earlier Show would bring the button in too early.
    CancelInvoke("EnableButtonNoThanks");
    Invoke("EnableButtonNoThanks", NO_THANKS_DELAY, [self] {
        if (self) self->EnableButtonNoThanks();
    });
    if (container) container->Show();
}

void ShopTutorialController::EnableButtonNoThanks() { SetShown(btnNoThanks, true); }

void ShopTutorialController::HandleOnButton_UnlockRewardVideoClick() {
    SoundController::Play("button");
    // The buttons are untouched so far, so the player can try again or wait for no-thanks.
    if (!Tavrin::IsRewardedVideoAvailable()) {
        NoAdsPanel::SharedInstance()->Show();
        return;
    }
    SetShown(btnUnlockRewardVideo, false);
    // Otherwise the delayed button could appear while the video is up.
    CancelInvoke("EnableButtonNoThanks");
    SetShown(btnNoThanks, false);
    engine::Ref<ShopTutorialController> self(this);
    Tavrin::ShowRewardedVideo([self](bool isSuccess) {
        if (!self) return;
        if (isSuccess) {
            self->UnlockItemThenHide();
            return;
        }
        SetShown(self->btnUnlockRewardVideo, true);
        // After a failed video the way out is offered at once, because its timer was cancelled.
        SetShown(self->btnNoThanks, true);
    });
    Tavrin::TrackCustomEvent("RewardedVideo_ShopTutorial_Click");
}

void ShopTutorialController::UnlockItemThenHide() {
    SoundController::Play("treasure_found");
    if (itemToUnlock) ShopManager::SharedInstance()->UnlockItem(*itemToUnlock);
    if (unlockSuccessParticle) unlockSuccessParticle->SetActive(true);
    if (imgPromoShop) {
        UiTweens::AnchorPosY(*imgPromoShop, 0, PROMO_TIME);
        engine::Ref<engine::RectTransform> promo(imgPromoShop);
        // The target is a multiple of the remembered size, not of the current one, so repeated
        // unlocks do not grow it further.
        engine::Tween::Value<engine::Vector2>(
            engine::Ref<engine::Object>(imgPromoShop.get()),
            [promo] { return promo ? promo->sizeDelta : engine::Vector2{}; },
            [promo](engine::Vector2 v) {
                if (promo) promo->sizeDelta = v;
            },
            imgPromoshopOriginSizeDelta * PROMO_GROWTH, PROMO_TIME);
    }
    // Must be set before Hide, which reports it to the callback.
    isUnlockSuccess = true;
    engine::Ref<ShopTutorialController> self(this);
    Invoke("Hide", CLOSE_DELAY, [self] {
        if (self) self->Hide();
    });
}

void ShopTutorialController::Hide() {
    CancelInvoke("EnableButtonNoThanks");
    engine::Ref<ShopTutorialController> self(this);
    auto closed = [self] {
        if (!self) return;
        // Taken out first: the callback runs once even if Hide is asked twice.
        auto callback = std::move(self->finishCallback);
        // A moved-from std::function may still hold something, so it is emptied explicitly.
        self->finishCallback = nullptr;
        if (callback) callback(self->isUnlockSuccess);
        if (self->shopItem) engine::GameObject::Destroy(self->shopItem.get());
        self->shopItem.reset();
        engine::Resources::UnloadUnusedAssets();
    };
    if (container) {
        container->Hide(closed);
    } else {
        closed();
    }
}

/*
 * Offers three random locked shop items and sees the chosen one through to its unlocking. Show
 * picks the items, copies their pictures, draws the prices and stores the caller's callback. The
 * two coin buttons meet in BuyWithCoins, while the third waits for the result of a rewarded video;
 * both ways lead to UnlockItemThenHide, which celebrates and schedules Hide. Hide hands control
 * back through the stored callback. The no-thanks timer is shared state: it is cancelled as soon
 * as an item is being taken or the popup closes.
 */
#include "rewards/OneTimeOfferController.h"

#include <vector>

#include "game/GameControl.h"
#include "game/utils/ListExtention.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/NoAdsPanel.h"
#include "screens/SoundController.h"
#include "services/core/Tavrin.h"

namespace {
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
// An offer card is the parent of the container its picture sits in.
void ShowCard(const engine::Ref<engine::Transform>& pictureContainer, bool shown) {
    if (!pictureContainer) return;
    engine::Transform* card = pictureContainer->parent();
    (card ? card->gameObject() : pictureContainer->gameObject()).SetActive(shown);
}
// Gives null when the item or its container is missing, which the later steps accept as "no
// picture".
engine::GameObject* CopyPicture(const engine::Ref<ShopItem>& item, const engine::Ref<engine::Transform>& under) {
    return item && under ? item->CreatePictureCopy(*under) : nullptr;
}
// Takes the reference itself, not a copy, so the member is emptied along with the object and a
// second call does nothing.
void DestroyCopy(engine::Ref<engine::GameObject>& go) {
    if (go) engine::GameObject::Destroy(go.get());
    go.reset();
}
}  // namespace

void OneTimeOfferController::Awake() {
    engine::Ref<OneTimeOfferController> self(this);
    if (btnNoThanks)
        noThanksConn_ = btnNoThanks->onClick.Connect([self] {
            if (!self) return;
            SoundController::Play("button");
            self->Hide();
        });
    if (btnBestOffer)
        bestConn_ = btnBestOffer->onClick.Connect([self] {
            if (self) self->HandleOnButton_BestOfferClick();
        });
    if (btnBadOffer)
        badConn_ = btnBadOffer->onClick.Connect([self] {
            if (self) self->HandleOnButton_BadOfferClick();
        });
    if (btnGoodOffer)
        goodConn_ = btnGoodOffer->onClick.Connect([self] {
            if (self) self->HandleOnButton_GoodOfferClick();
        });
}

void OneTimeOfferController::ShowCards(bool shown) {
    ShowCard(badOfferContainer, shown);
    ShowCard(goodOfferContainer, shown);
    ShowCard(bestOfferContainer, shown);
}

void OneTimeOfferController::Show(std::function<void()> callback) {
    std::vector<engine::Ref<ShopItem>> candidates = ShopManager::SharedInstance()->GetNotUnlockedShopItems();
    // Checked before any state changes: with two locked items left the callback runs at once,
    // nothing is shown and the stored offer stays as it was.
    if (candidates.size() < 3) {
        if (callback) callback();
        return;
    }
    // The cards take the first three places of one shuffled list, so an item listed once cannot
    // land on two cards.
    ListExtention::Shuffle(candidates);
    finishCallback = std::move(callback);
    badOfferShopItem = candidates[0];
    goodOfferShopItem = candidates[1];
    bestOfferShopItem = candidates[2];

    // Copies left from an earlier Show go first, or they would remain in the containers under the
    // new pictures.
    DestroyCopy(badOfferGO);
    DestroyCopy(goodOfferGO);
    DestroyCopy(bestOfferGO);
    badOfferGO = CopyPicture(badOfferShopItem, badOfferContainer);
    goodOfferGO = CopyPicture(goodOfferShopItem, goodOfferContainer);
    bestOfferGO = CopyPicture(bestOfferShopItem, bestOfferContainer);

    // With the upper bounds excluded, the bad price is 1500 to 2499 and the good price 500 to
    // 1199, so the good one is at least 301 coins cheaper.
    badOfferPrice = engine::Random::Range(BAD_PRICE_MIN, BAD_PRICE_MAX);
    goodOfferPrice = engine::Random::Range(GOOD_PRICE_MIN, GOOD_PRICE_MAX);
    if (txtBadOfferPrice) txtBadOfferPrice->text = std::to_string(badOfferPrice);
    if (txtGoodOfferPrice) txtGoodOfferPrice->text = std::to_string(goodOfferPrice);

    ShowCards(true);
    SetShown(btnBadOffer, true);
    SetShown(btnGoodOffer, true);
    SetShown(btnBestOffer, true);
    if (winContainer) winContainer->gameObject().SetActive(false);
    // The last offer's celebration is still switched on: it belongs to that offer.
    if (unlockSuccessParticle) {
        if (auto* particles = unlockSuccessParticle->GetComponent<engine::ParticleSystem>()) particles->Stop(true);
        unlockSuccessParticle->SetActive(false);
    }
    SetShown(btnNoThanks, false);
    engine::Ref<OneTimeOfferController> self(this);
    // A timer still pending from an earlier Show would reveal the button too soon: after a second
    // Show 1.5 s into the first, it would appear after 0.5 s instead of 2 s.
    CancelInvoke("EnableButtonNoThanks");
    Invoke("EnableButtonNoThanks", NO_THANKS_DELAY, [self] {
        if (self) self->EnableButtonNoThanks();
    });

    if (container) container->Show();
    Tavrin::TrackCustomEvent("RewardedVideo_OnTimeOffer_Show");
}

void OneTimeOfferController::EnableButtonNoThanks() { SetShown(btnNoThanks, true); }

void OneTimeOfferController::HandleOnButton_BadOfferClick() {
    BuyWithCoins(btnBadOffer, badOfferPrice, badOfferGO, badOfferShopItem);
}

void OneTimeOfferController::HandleOnButton_GoodOfferClick() {
    BuyWithCoins(btnGoodOffer, goodOfferPrice, goodOfferGO, goodOfferShopItem);
}

void OneTimeOfferController::BuyWithCoins(const engine::Ref<engine::Button>& button, int price,
                                          const engine::Ref<engine::GameObject>& go,
                                          const engine::Ref<ShopItem>& item) {
    SoundController::Play("button");
    // Having exactly the price is enough: 800 coins buy an item at 800 and leave 0. With 799 the
    // click only makes its sound and the offer stays open.
    if (GameControl::Gem() < price) return;
    SetShown(button, false);
    SetShown(btnNoThanks, false);
    // Hiding the button is not enough, because the pending timer would show it again during the
    // celebration.
    CancelInvoke("EnableButtonNoThanks");
    if (GameControl* flow = GameControl::Shared()) flow->SetGem(GameControl::Gem() - price);
    UnlockItemThenHide(go.get(), item.get());
}

void OneTimeOfferController::HandleOnButton_BestOfferClick() {
    SoundController::Play("button");
    if (!Tavrin::IsRewardedVideoAvailable()) {
        NoAdsPanel::SharedInstance()->Show();
        return;
    }
    // Hidden before the video starts, so this offer cannot be clicked a second time while the
    // result is awaited.
    SetShown(btnBestOffer, false);
    SetShown(btnNoThanks, false);
    CancelInvoke("EnableButtonNoThanks");
    engine::Ref<OneTimeOfferController> self(this);
    Tavrin::ShowRewardedVideo([self](bool isSuccess) {
        if (!self) return;
        if (isSuccess) {
            self->UnlockItemThenHide(self->bestOfferGO.get(), self->bestOfferShopItem.get());
            return;
        }
        // A video that did not succeed leaves the offer open. The no-thanks timer was cancelled on
        // the click, so its button has to be brought back here, even if the first 2 s had not yet
        // passed.
        SetShown(self->btnBestOffer, true);
        SetShown(self->btnNoThanks, true);
    });
    Tavrin::TrackCustomEvent("RewardedVideo_OnTimeOffer_Click");
}

void OneTimeOfferController::UnlockItemThenHide(engine::GameObject* go, ShopItem* item) {
    SoundController::Play("treasure_found");
    if (item) ShopManager::SharedInstance()->UnlockItemFree(*item);
    if (unlockSuccessParticle) {
        unlockSuccessParticle->SetActive(true);
        if (auto* particles = unlockSuccessParticle->GetComponent<engine::ParticleSystem>()) particles->Play();
    }
    if (winContainer) winContainer->gameObject().SetActive(true);
    // The picture leaves its card before ShowCards(false) below; as a child of the card it would
    // vanish with it.
    if (go && winContainer) {
        go->transform().SetParent(winContainer.get(), true);
        // The copy moves to the local position and scale that the item's own shopItemGo has under
        // its parent. Without that object it goes to the centre of winContainer at scale 1.
        const engine::GameObject* original = item && item->shopItemGo ? item->shopItemGo.get() : nullptr;
        const engine::Vector3 toPosition = original ? original->transform().localPosition() : engine::Vector3{0, 0, 0};
        const engine::Vector3 toScale = original ? original->transform().localScale() : engine::Vector3{1, 1, 1};
        engine::Tween::LocalMove(go->transform(), toPosition, CELEBRATION_MOVE_TIME);
        engine::Tween::Scale(go->transform(), toScale, CELEBRATION_MOVE_TIME);
    }
    ShowCards(false);
    engine::Ref<OneTimeOfferController> self(this);
    // The move takes 1 s and the popup closes after 2.5 s, so the item rests in place for about
    // 1.5 s.
    Invoke("Hide", CLOSE_DELAY, [self] {
        if (self) self->Hide();
    });
}

void OneTimeOfferController::Hide() {
    CancelInvoke("EnableButtonNoThanks");
    engine::Ref<OneTimeOfferController> self(this);
    // The callback is moved out and the member cleared before the call, so it runs at most once
    // per Show, and a new callback stored while it runs is not wiped afterwards.
    auto closed = [self] {
        if (!self) return;
        auto callback = std::move(self->finishCallback);
        self->finishCallback = nullptr;
        if (callback) callback();
    };
    // Without a container there is no closing to wait for, so the caller gets control back at
    // once.
    if (container) {
        container->Hide(closed);
    } else {
        closed();
    }
    // The copies go at once; the fade does not wait for them.
    DestroyCopy(badOfferGO);
    DestroyCopy(goodOfferGO);
    DestroyCopy(bestOfferGO);
}

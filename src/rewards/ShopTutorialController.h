#pragma once
// The free-item popup: a shop item over a picture of the shop, unlocked for
// a rewarded video; the no-thanks button comes after 2 s. Tells the win
// screen whether the item was unlocked, so declined items can be skipped.
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/math/Math.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

class PopupContainer;
class ShopItem;

class ShopTutorialController : public Singleton<ShopTutorialController> {
public:
    static constexpr float NO_THANKS_DELAY = 2.0f;
    static constexpr float CLOSE_DELAY = 2.5f;
    static constexpr float PROMO_TIME = 1.0f;
    static constexpr float PROMO_GROWTH = 1.2f;

    engine::Ref<PopupContainer> container;
    engine::Ref<engine::Button> btnUnlockRewardVideo, btnNoThanks;
    engine::Ref<engine::GameObject> unlockSuccessParticle;
    engine::Ref<engine::RectTransform> imgPromoShop;
    engine::Ref<engine::Transform> shopItemContainer;

    std::function<void(bool)> finishCallback;
    engine::Ref<ShopItem> itemToUnlock;
    engine::Vector3 imgPromoshopOriginPos{0, 0, 0};
    engine::Vector2 imgPromoshopOriginSizeDelta{0, 0};
    bool isUnlockSuccess = false;
    engine::Ref<engine::GameObject> shopItem;

    void Awake() override;
    void Start() override;

    void Show(ShopItem& itemToUnlock, std::function<void(bool)> finishCallback);
    void Hide();
    void UnlockItemThenHide();
    void EnableButtonNoThanks();
    void HandleOnButton_UnlockRewardVideoClick();

private:
    void RememberPromoOrigin();
    bool originKnown_ = false;
    engine::Connection videoConn_, noThanksConn_;
};

#pragma once
// Every few wins: three locked shop items side by side, one for a high coin
// price, one for a lower price and one for a rewarded video. Taking one
// unlocks it and celebrates; the no-thanks button comes after 2 s.
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class PopupContainer;
class ShopItem;

class OneTimeOfferController : public Singleton<OneTimeOfferController> {
public:
    static constexpr float NO_THANKS_DELAY = 2.0f;
    static constexpr float CLOSE_DELAY = 2.5f;
    static constexpr float CELEBRATION_MOVE_TIME = 1.0f;
    static constexpr int BAD_PRICE_MIN = 1500, BAD_PRICE_MAX = 2500;   // max excluded
    static constexpr int GOOD_PRICE_MIN = 500, GOOD_PRICE_MAX = 1200;  // max excluded

    engine::Ref<PopupContainer> container;
    engine::Ref<engine::Transform> badOfferContainer, goodOfferContainer, bestOfferContainer;
    engine::Ref<engine::Button> btnBadOffer, btnGoodOffer, btnBestOffer, btnNoThanks;
    engine::Ref<engine::Text> txtBadOfferPrice, txtGoodOfferPrice;
    // Shown (and played, when it holds a particle system) when an item is taken.
    engine::Ref<engine::GameObject> unlockSuccessParticle;
    engine::Ref<engine::Transform> winContainer;

    std::function<void()> finishCallback;
    engine::Ref<ShopItem> badOfferShopItem, goodOfferShopItem, bestOfferShopItem;
    int badOfferPrice = 0, goodOfferPrice = 0;
    engine::Ref<engine::GameObject> badOfferGO, goodOfferGO, bestOfferGO;

    void Awake() override;

    void Show(std::function<void()> finishCallback);
    void Hide();
    void UnlockItemThenHide(engine::GameObject* go, ShopItem* item);
    void EnableButtonNoThanks();

    void HandleOnButton_BadOfferClick();
    void HandleOnButton_GoodOfferClick();
    void HandleOnButton_BestOfferClick();

private:
    void BuyWithCoins(const engine::Ref<engine::Button>& button, int price, const engine::Ref<engine::GameObject>& go,
                      const engine::Ref<ShopItem>& item);
    void ShowCards(bool shown);
    engine::Connection badConn_, goodConn_, bestConn_, noThanksConn_;
};

#pragma once
// The popup after a won level: a praise word, the balance, the x10 reward
// for a rewarded video, then the extras in a fixed order (chest treasure at
// three keys, the free shop item or its progress, the one-time offer when
// neither of those showed), the clapping hands and the next-level button.
//
// Sits on an object that stays active; `container` fades the visible body.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/pool/ObjectPool.h"
#include "services/crosspromo/view/CrossPromoView.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Template;
class Text;
}  // namespace engine

class MoneyRunningAnimation;
class PopupContainer;
class ShopItem;

class WinScene : public engine::Component {
public:
    static constexpr const char* IGNORE_SHOP_ITEMS_KEY = "IGNORE_SHOP_ITEMS_KEY";
    static constexpr float CLOSE_DELAY = 2.5f;  // real time
    static constexpr float GIFT_BOX_TIME = 1.0f;
    static constexpr float HANDS_MOVE_TIME = 0.4f;
    static constexpr float HANDS_CLAP_TIME = 0.3f;
    static constexpr int HANDS_CLAP_LOOPS = 4;

    engine::Ref<PopupContainer> container;
    engine::Ref<engine::RectTransform> handLeft, handRight;
    engine::Ref<engine::Button> btnNextLevel;
    engine::Ref<engine::Text> TxtCheering;
    engine::Ref<engine::Button> btnWatchRewardVideo;
    engine::Ref<engine::Text> txtRewardByWatchReardedVideo;
    engine::Ref<engine::Text> txtRewardMultiply;
    engine::Ref<MoneyRunningAnimation> moneyRunAnim;
    engine::Ref<engine::Text> txtCurrentMoney;
    std::shared_ptr<const engine::Template> chestTreasureTemplate;
    // Builds the chest screen instead of the template (screens made in code).
    engine::ObjectFactory chestTreasureFactory;
    // Holds the promoted game's video view and button (built in Awake, sized
    // to this object's rectangle). The button shows only once a promotion
    // video plays and hides whenever the cross-promotion reports failure.
    engine::Ref<engine::GameObject> crossPromoParent;
    engine::Ref<engine::Image> imgGiftBox;
    engine::Ref<engine::Text> txtUnlockShopItemPercent;
    std::vector<std::string> cheering{"Epic!",      "Impressive!", "Awesome!",   "Beautiful!", "Incredible!",
                                      "Wonderful!", "Marvelous!",  "Fantastic!", "Brilliant!"};
    std::function<void()> finishCallback;

    // The declined shop items ("IGNORE_SHOP_ITEMS_KEY", JSON text). A stored
    // text that is no list of integers reads as empty (logged).
    static std::vector<int> IgnoreShopItems();
    static void SetIgnoreShopItems(const std::vector<int>& items);

    // The gift box's percent text for a progress value: the float product
    // value x 100 taken to the integer at or above it.
    static std::string PercentText(float value);

    void Awake() override;

    // The cross-promotion view under crossPromoParent (empty without one).
    const CrossPromoView& crossPromo() const { return crossPromo_; }

    void Show(std::function<void()> finishCallback);
    void Hide();
    void Reset();
    void ShowChestTreasure(std::function<void(bool)> callback);
    void ShowUnlockShopItem(std::function<void(bool)> callback);
    void ShowOnTimeOffer(bool didShowChestTreasure, bool didShowUnlockItem, std::function<void(bool)> callback);
    engine::Ref<ShopItem> GetShopItem();
    engine::Routine ShowAnimationRoutine();
    void HandleOnButton_NextLevelClick();
    void HandleOnButton_WatchRewardVideoClick();

private:
    void SetGiftBoxProgress(float value);
    void CloseAfterDelay();
    engine::Routine CloseRoutine();
    void ShowCrossPromo();
    void HideCrossPromo();
    engine::Connection nextConn_, videoConn_;
    CrossPromoView crossPromo_;
    bool crossPromoShown_ = false;
};

#pragma once
// One chest of the chest-treasure screen: closed, then opened with a burst
// to show its prize (a few coins, or a shop item).
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class ShopItem;

class ChestTreasureItem : public engine::Component {
public:
    static constexpr float OPEN_TIME = 0.5f;

    engine::Event<ChestTreasureItem&> OnChestClicked;
    engine::Ref<engine::GameObject> go3D;       // the closed chest
    engine::Ref<engine::GameObject> explotion;  // the burst when it opens
    engine::Ref<engine::GameObject> moneyGroup;
    engine::Ref<engine::Text> txtWinMoney;
    engine::Ref<engine::GameObject> shopItemGroup;
    engine::Ref<engine::Transform> imgShopItem;  // the item's picture copy goes here

    int money = 0;  // -1: the chest holds the shop item
    engine::Ref<ShopItem> shopItem;
    bool isOpened = false;
    engine::Ref<engine::Button> chestButton;

    int Money() const { return money; }
    ShopItem* GetShopItem() const { return shopItem.get(); }

    void Awake() override;
    void Init(int money, ShopItem* shopItem);
    engine::Routine Open(std::function<void()> finishCallback);
    void HandleOnButton_ChestTreasureClick() { OnChestClicked(*this); }

private:
    engine::Connection clickConn_;
    engine::Ref<engine::GameObject> prizePicture_;
};

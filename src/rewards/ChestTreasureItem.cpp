/*
 * Takes one reward chest through being closed, opened and reset. Awake finds the button on the
 * same object and turns its clicks into OnChestClicked, leaving it to the listener to call Open.
 * Init comes after Awake, because it re-enables the button found there, and before each Open,
 * which shows the prize Init stored.
 */
#include "rewards/ChestTreasureItem.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/ShopItem.h"
#include "screens/SoundController.h"
#include "services/core/Tavrin.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void ChestTreasureItem::Awake() {
    chestButton = GetComponent<engine::Button>();
    if (!chestButton) return;
    engine::Ref<ChestTreasureItem> self(this);
    clickConn_ = chestButton->onClick.Connect([self] {
        if (self) self->HandleOnButton_ChestTreasureClick();
    });
}

void ChestTreasureItem::Init(int prize, ShopItem* item) {
    SetActive(moneyGroup, false);
    SetActive(shopItemGroup, false);
    SetActive(explotion, false);
    isOpened = false;
    if (chestButton) chestButton->interactable = true;
    SetActive(go3D, true);
    money = prize;
    shopItem = item;
    // A reused chest may still hold the picture from its last opening; without this the old copy
    // would stay beside the next one.
    if (prizePicture_) engine::GameObject::Destroy(prizePicture_.get());
    prizePicture_.reset();
}

engine::Routine ChestTreasureItem::Open(std::function<void()> finishCallback) {
    Tavrin::PlayHaptic();
    isOpened = true;
    if (chestButton) chestButton->interactable = false;
    SoundController::Play("explosion");
    SetActive(explotion, true);
    SetActive(go3D, false);
    // A prize of 25 shows "25". With -1 and no shop item neither group appears, yet the callback
    // still runs.
    if (money != -1) {
        if (moneyGroup) {
            moneyGroup->SetActive(true);
            const engine::Vector3 scale = moneyGroup->transform().localScale();
            moneyGroup->transform().SetLocalScale({0, 0, 0});
            engine::Tween::Scale(moneyGroup->transform(), scale, OPEN_TIME);
        }
        if (txtWinMoney) txtWinMoney->text = std::to_string(money);
    } else if (shopItem) {
        SetActive(shopItemGroup, true);
        if (imgShopItem) prizePicture_ = shopItem->CreatePictureCopy(*imgShopItem);
    }
    // After the wait only finishCallback is used; being a by-value parameter, it lives in the
    // coroutine frame.
    co_await engine::Wait::Seconds(OPEN_TIME);
    if (finishCallback) finishCallback();
}

/*
 * Switches an entry's panels between locked, unlocked and selected, and passes a tap with its
 * index to EnableMe, which ShopManager fills in.
 */
#include "rewards/ShopItem.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "rewards/ShopItemPicture.h"
#include "services/core/VexaLog.h"

void ShopItem::Awake() {
    if (!btnItem) btnItem = GetComponent<engine::Button>();
    if (!btnItem) return;
    engine::Ref<ShopItem> self(this);
    clickConn_ = btnItem->onClick.Connect([self] {
        if (self) self->HandleOnButton_ShopItemClicked();
    });
}

void ShopItem::Init(int newIndex, bool unlocked) {
    index = newIndex;
    Unlock(unlocked);
}

void ShopItem::Unlock(bool unlocked) {
    isUnlocked = unlocked;
    if (panelLock) panelLock->SetActive(!unlocked);
    if (panelUnlock) panelUnlock->SetActive(unlocked);
}

void ShopItem::MarkSelected(bool isSelected) {
    if (panelSelected) panelSelected->SetActive(isSelected);
}

void ShopItem::HandleOnButton_ShopItemClicked() {
    // A tap on a locked entry ends here, so EnableMe is called only for unlocked items.
    if (!isUnlocked) return;
    if (EnableMe) EnableMe(index);
}

engine::GameObject* ShopItem::CreatePictureCopy(engine::Transform& parent) const {
    // A missing shopItemGo and one without a ShopItemPicture end the same way, so callers must be
    // ready for null.
    const ShopItemPicture* picture = shopItemGo ? shopItemGo->GetComponent<ShopItemPicture>() : nullptr;
    if (!picture) {
        VexaLog::LogE("SHOP", "Shop item " + std::to_string(index) + " has no picture to copy");
        return nullptr;
    }
    return picture->CreateCopy(parent);
}

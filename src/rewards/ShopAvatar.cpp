/*
 * Keeps one copied picture in step with the shop's selection: the selection event and Refresh both
 * lead to ShowIndex, which drops the old copy before asking the item for another.
 */
#include "rewards/ShopAvatar.h"

#include "platform/core/GameObject.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"

void ShopAvatar::Awake() {
    engine::Ref<ShopAvatar> self(this);
    selectionConn_ = ShopManager::SelectionShown.Connect([self](int index) {
        if (self && self->isActiveAndEnabled()) self->ShowIndex(index);
    });
}

void ShopAvatar::Refresh() {
    const ShopManager* shop = ShopManager::Existing();
    ShowIndex(shop ? shop->SelectedIndex() : -1);
}

void ShopAvatar::ShowIndex(int index) {
    const ShopManager* shop = ShopManager::Existing();
    const ShopItem* item = shop ? shop->ItemAt(index) : nullptr;
    const bool show = item && item->IsUnlocked();
    // An unchanged index keeps its copy. A failed copy left shownIndex_ at -1, so the next call
    // tries again.
    if (show && index == shownIndex_ && picture_) return;
    if (picture_) engine::GameObject::Destroy(picture_.get());
    picture_.reset();
    shownIndex_ = -1;
    if (show) {
        picture_ = item->CreatePictureCopy(transform());
        if (picture_) shownIndex_ = index;
    }
    if (emptyLook) emptyLook->SetActive(shownIndex_ < 0);
}

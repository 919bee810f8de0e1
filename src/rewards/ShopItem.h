#pragma once
// One entry of the shop: its locked and unlocked looks, the item's picture
// and the tap that selects it. Its index (position in the shop's list) is
// the identity kept in the settings store.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

class ShopItem : public engine::Component {
public:
    std::function<void(int)> EnableMe;
    engine::Ref<engine::GameObject> panelUnlock, panelLock;
    engine::Ref<engine::GameObject> panelSelected;  // optional mark of the selected entry
    engine::Ref<engine::GameObject> shopItemGo;     // the picture other screens copy
    engine::Ref<engine::Button> btnItem;            // empty: the button on this object
    int index = 0;
    bool isUnlocked = false;

    int Index() const { return index; }
    bool IsUnlocked() const { return isUnlocked; }

    void Awake() override;
    void Init(int index, bool isUnlocked);
    void Unlock(bool isUnlocked);
    void MarkSelected(bool isSelected);
    void HandleOnButton_ShopItemClicked();

    // A copy of the item's picture under `parent` (null when the entry has
    // no picture, logged).
    engine::GameObject* CreatePictureCopy(engine::Transform& parent) const;

private:
    engine::Connection clickConn_;
};

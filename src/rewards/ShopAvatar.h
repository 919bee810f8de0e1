#pragma once
// Shows the player's selected shop item wherever it is placed (the HUD, the
// win popup): a copy of that item's picture inside this object's rectangle,
// redrawn whenever the selection changes. While the selected item is still
// locked (a fresh install selects item 0 with nothing unlocked) the optional
// `emptyLook` shows instead.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

class ShopAvatar : public engine::Component {
public:
    engine::Ref<engine::GameObject> emptyLook;

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Refresh();

    // Index of the item drawn now, or -1.
    int shownIndex() const { return shownIndex_; }

private:
    void ShowIndex(int index);
    engine::Connection selectionConn_;
    engine::Ref<engine::GameObject> picture_;
    int shownIndex_ = -1;
};

#pragma once
// The shop panel and the only record of what the player unlocked and which
// item is selected; both live in the settings store ("SHOP_DATA_KEY" as a
// JSON array of item indices in unlock order, "CURRENT_ITEM_INDEX_KEY").
// Other screens unlock items and ask which are still locked through here.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

class ShopItem;

class ShopManager : public Singleton<ShopManager> {
public:
    static constexpr float SHOW_ANIM_TIME = 0.3f;
    static constexpr const char* SHOP_DATA_KEY = "SHOP_DATA_KEY";
    static constexpr const char* CURRENT_ITEM_INDEX_KEY = "CURRENT_ITEM_INDEX_KEY";
    // Where a stored unlocked list that could not be read is kept, so that
    // the next unlock does not erase the only copy.
    static constexpr const char* REJECTED_SHOP_DATA_KEY = "SHOP_DATA_KEY_REJECTED";

    std::function<void(int)> OnShopItemSelected;
    engine::Ref<engine::Text> txtMoney;
    engine::Ref<engine::Button> btnHome;
    engine::Ref<engine::RectTransform> content;
    std::vector<engine::Ref<ShopItem>> shopItems;
    std::vector<int> unlockedItems;
    float screenHeight = 0;

    // Every shown selection, for the pictures of the selected item around the
    // game (ShopAvatar). Raised through OnShopItemSelected.
    static inline engine::Event<int> SelectionShown;

    // The stored selection as it is (0 when absent).
    static int CurrentItemIndex();
    static void SetCurrentItemIndex(int value);
    // The manager placed in the scene, or null; unlike SharedInstance() it
    // never makes one.
    static ShopManager* Existing() { return existing_.get(); }

    void Awake() override;
    void Start() override;

    void Init();
    void Show();
    void HandleOnButton_HomeClicked();
    std::vector<engine::Ref<ShopItem>> GetNotUnlockedShopItems() const;
    void UnlockItemFree(ShopItem& unlockItem) { UnlockItem(unlockItem); }
    void UnlockItemPaid(ShopItem& unlockItem);
    void UnlockItem(ShopItem& unlockItem);
    void EnableItem(int itemId);
    void HandleSelectedItem(int shopItemIndex);

    // The stored selection when it names an entry of the list, else 0.
    int SelectedIndex() const;
    ShopItem* ItemAt(int itemId) const;
    bool IsValidIndex(int itemId) const { return itemId >= 0 && itemId < static_cast<int>(shopItems.size()); }

    // Reads a stored list of item indices (the value of `key`): a JSON array
    // of integers. Null (and an error line) for anything else; entries beyond
    // 32 bits are dropped (logged).
    static std::optional<std::vector<int>> ParseIndexList(std::string_view text, std::string_view key);

private:
    void LoadUnlockedItems();
    static inline engine::Ref<ShopManager> existing_;
    engine::Connection homeConn_;
};

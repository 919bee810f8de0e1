/*
 * Loads the unlocked list and the selection from the settings store, sets up the shop entries from
 * them and writes unlocks and selections back. A tap reaches EnableItem through the entry's
 * EnableMe; an unlock also ends there, after it has been saved. EnableItem stores the selection,
 * and HandleSelectedItem marks the entries and raises OnShopItemSelected, which by default invokes
 * SelectionShown for the avatars. Awake does the loading and the first announcement; Start only
 * measures the screen and parks the panel below it.
 */
#include "rewards/ShopManager.h"

#include <algorithm>
#include <cstdint>

#include "game/GameControl.h"
#include "game/utils/JsonUtils.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "rewards/ShopItem.h"
#include "screens/GameScene.h"
#include "screens/SoundController.h"
#include "screens/UiTweens.h"
#include "services/core/VexaGameConfig.h"
#include "services/core/VexaLog.h"

using engine::SettingsStore;

namespace {
constexpr const char* kTag = "SHOP";
}

int ShopManager::CurrentItemIndex() { return SettingsStore::GetInt(CURRENT_ITEM_INDEX_KEY, 0); }
void ShopManager::SetCurrentItemIndex(int value) { SettingsStore::SetInt(CURRENT_ITEM_INDEX_KEY, value); }

void ShopManager::Awake() {
    // Set before Init, because Init announces the selection and a listening ShopAvatar looks the
    // item up through Existing().
    existing_ = this;
    if (btnHome) {
        engine::Ref<ShopManager> self(this);
        homeConn_ = btnHome->onClick.Connect([self] {
            if (self) self->HandleOnButton_HomeClicked();
        });
    }
    // The HUD's shop button opens whichever shop is in the scene.
    engine::Ref<ShopManager> self(this);
    GameScene::OpenShopHook = [self] {
        if (self) self->Show();
    };
    Init();
}

void ShopManager::Start() {
    auto* own = GetComponent<engine::RectTransform>();
    if (own) {
        if (auto* ui = engine::UiSystem::Find()) ui->Refresh();
        screenHeight = own->size().y;
    }
    // Nothing laid out yet (no canvas above): the reference screen height.
    if (screenHeight <= 0) screenHeight = 1920;
    if (content) {
        content->gameObject().SetActive(false);
        // Parked one screen height below its shown place, at y -1920 with the reference height;
        // Show slides it up to 0.
        content->anchoredPosition = {0, -screenHeight};
    }
}

// One entry of another type rejects the whole list, but a number too large for int costs only
// itself: [1, 5000000000] gives 1, while [1, "a"] gives null. Negative numbers pass, since the
// shop's size plays no part here.
std::optional<std::vector<int>> ShopManager::ParseIndexList(std::string_view text, std::string_view key) {
    auto json = JsonUtils::Parse(text);
    if (!json) return std::nullopt;
    if (!json->is_array()) {
        VexaLog::LogE(kTag, "Stored " + std::string(key) + " is not a JSON array: " + std::string(text));
        return std::nullopt;
    }
    std::vector<int> out;
    out.reserve(json->size());
    for (const auto& entry : *json) {
        if (!entry.is_number_integer()) {
            VexaLog::LogE(kTag, "Stored " + std::string(key) + " holds a non-integer entry: " + std::string(text));
            return std::nullopt;
        }
        // Unsigned values are compared as unsigned: 18446744073709551615 read as long long would
        // turn into -1 and pass the check.
        const bool fits = entry.is_number_unsigned()
                              ? entry.get<unsigned long long>() <= static_cast<unsigned long long>(INT32_MAX)
                              : entry.get<long long>() >= INT32_MIN && entry.get<long long>() <= INT32_MAX;
        if (!fits) {
            VexaLog::LogE(kTag, "Stored " + std::string(key) + " entry " + entry.dump() + " is no item index; dropped");
            continue;
        }
        out.push_back(static_cast<int>(entry.get<long long>()));
    }
    return out;
}

void ShopManager::LoadUnlockedItems() {
    unlockedItems.clear();
    // No key means nothing was unlocked yet, which is not an error and leaves the rejected copy
    // alone.
    if (!SettingsStore::HasKey(SHOP_DATA_KEY)) return;
    const std::string stored = SettingsStore::GetString(SHOP_DATA_KEY, "");
    auto parsed = ParseIndexList(stored, SHOP_DATA_KEY);
    if (!parsed) {
        // Shown as nothing unlocked; the text is kept aside because the next
        // unlock writes a fresh list over it.
        SettingsStore::SetString(REJECTED_SHOP_DATA_KEY, stored);
        VexaLog::LogE(kTag, "Ignoring the stored unlocked items; kept as " + std::string(REJECTED_SHOP_DATA_KEY));
        return;
    }
    unlockedItems = std::move(*parsed);
    // Unknown ids are logged but stay in unlockedItems, so the next unlock saves them again. With
    // 16 entries a stored 20 matches no item.
    for (int id : unlockedItems)
        if (!IsValidIndex(id))
            VexaLog::LogW(kTag, "Stored unlocked item " + std::to_string(id) + " is not in the shop (" +
                                    std::to_string(shopItems.size()) + " items); ignored");
}

void ShopManager::Init() {
    LoadUnlockedItems();
    engine::Ref<ShopManager> self(this);
    for (size_t i = 0; i < shopItems.size(); ++i) {
        ShopItem* item = shopItems[i].get();
        // A missing entry keeps its place, so the ids of the entries after it do not shift.
        if (!item) {
            VexaLog::LogE(kTag, "Shop entry " + std::to_string(i) + " is missing");
            continue;
        }
        const int id = static_cast<int>(i);
        item->Init(id, std::find(unlockedItems.begin(), unlockedItems.end(), id) != unlockedItems.end());
        item->EnableMe = [self](int itemId) {
            if (self) self->EnableItem(itemId);
        };
    }
    // The selection is what the game shows of the shop outside it.
    if (!OnShopItemSelected) OnShopItemSelected = [](int index) { SelectionShown.Invoke(index); };
    // A stored 20 in a shop of 16 is reported but not overwritten; the store keeps it until the
    // next selection.
    const int stored = CurrentItemIndex();
    if (stored != SelectedIndex())
        VexaLog::LogW(kTag, "Stored selection " + std::to_string(stored) + " is not in the shop; showing item 0");
    // Comes after the loop, because marking the selection reads the index and the lock state that
    // Init gave each item.
    HandleSelectedItem(SelectedIndex());
}

int ShopManager::SelectedIndex() const {
    const int stored = CurrentItemIndex();
    // In an empty shop 0 names no entry either, so ItemAt can still return null for it.
    return IsValidIndex(stored) ? stored : 0;
}

ShopItem* ShopManager::ItemAt(int itemId) const {
    return IsValidIndex(itemId) ? shopItems[static_cast<size_t>(itemId)].get() : nullptr;
}

void ShopManager::Show() {
    if (txtMoney) txtMoney->text = std::to_string(GameControl::Gem());
    if (!content) return;
    content->gameObject().SetActive(true);
    UiTweens::AnchorPosY(*content, 0, SHOW_ANIM_TIME);
}

void ShopManager::HandleOnButton_HomeClicked() {
    SoundController::Play("button");
    if (!content) return;
    engine::Ref<engine::RectTransform> panel(content);
    // The panel is switched off only when the slide has ended, or it would vanish at once; the ref
    // is tested because the panel may be gone by then.
    UiTweens::AnchorPosY(*content, -screenHeight, SHOW_ANIM_TIME).OnComplete([panel] {
        if (panel) panel->gameObject().SetActive(false);
    });
}

std::vector<engine::Ref<ShopItem>> ShopManager::GetNotUnlockedShopItems() const {
    std::vector<engine::Ref<ShopItem>> out;
    for (const auto& item : shopItems)
        if (item && !item->IsUnlocked()) out.push_back(item);
    return out;
}

void ShopManager::UnlockItemPaid(ShopItem& unlockItem) {
    // No balance check here: a caller that offers a paid unlock checks first.
    if (GameControl* flow = GameControl::Shared())
        flow->SetGem(GameControl::Gem() - VexaGameConfig::ShopUnlockItemPrice);
    if (txtMoney) txtMoney->text = std::to_string(GameControl::Gem());
    UnlockItem(unlockItem);
}

void ShopManager::UnlockItem(ShopItem& unlockItem) {
    // Compares addresses, not Index(), so that only an entry of this list is accepted.
    const auto it = std::find_if(shopItems.begin(), shopItems.end(),
                                 [&](const engine::Ref<ShopItem>& entry) { return entry.get() == &unlockItem; });
    if (it == shopItems.end()) {
        VexaLog::LogE(kTag, "Unlock asked for an item that is not in the shop; ignored");
        return;
    }
    const int itemId = static_cast<int>(it - shopItems.begin());
    unlockedItems.push_back(itemId);
    SettingsStore::SetString(SHOP_DATA_KEY, JsonUtils::SerializeObject(unlockedItems));
    unlockItem.Unlock(true);
    // Must follow Unlock: HandleSelectedItem marks the entry, and ShopAvatar draws it, only if
    // IsUnlocked() already holds.
    EnableItem(itemId);
}

void ShopManager::EnableItem(int itemId) {
    if (!IsValidIndex(itemId)) {
        VexaLog::LogE(kTag, "Cannot select item " + std::to_string(itemId) + ": not in the shop");
        return;
    }
    // Stored before the announcement, so a listener that asks SelectedIndex() gets the new item.
    SetCurrentItemIndex(itemId);
    HandleSelectedItem(itemId);
}

void ShopManager::HandleSelectedItem(int shopItemIndex) {
    // The panel marks the selection only once the item is the player's.
    for (const auto& item : shopItems)
        if (item) item->MarkSelected(item->Index() == shopItemIndex && item->IsUnlocked());
    if (!OnShopItemSelected) return;
    VexaLog::Log(kTag, "Shop prefab ID: " + std::to_string(shopItemIndex));
    OnShopItemSelected(shopItemIndex);
}

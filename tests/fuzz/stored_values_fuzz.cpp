// libFuzzer target: random bytes as the values the game reads back from its
// settings store. The first bytes are a stored integer read through the
// range check, the rest a stored list of item indices and a stored video
// record. Each read gives a sound value or a refusal, and a repair sticks.
//   build/fuzz/tests/fuzz/stored_values_fuzz -max_total_time=60 tests/fuzz/corpus/stored_values_fuzz
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/utils/JsonUtils.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"
#include "rewards/ShopManager.h"
#include "services/crosspromo/GameModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    engine::SettingsStore::OpenInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::SettingsStore;
    int stored = 0;
    if (size >= sizeof stored) {
        std::memcpy(&stored, data, sizeof stored);
        data += sizeof stored;
        size -= sizeof stored;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The same key as an integer and as text: the range check must repair both.
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 0)
            SettingsStore::SetInt("GAME_CHEST_KEYS", stored);
        else
            SettingsStore::SetString("GAME_CHEST_KEYS", text);
        const int keys = SettingsStore::GetIntInRange("GAME_CHEST_KEYS", 0, 0, 3);
        if (keys < 0 || keys > 3) __builtin_trap();
        if (kind == 0 && stored >= 0 && stored <= 3 && keys != stored) __builtin_trap();  // valid: kept
        if (SettingsStore::GetInt("GAME_CHEST_KEYS", -1) != keys) __builtin_trap();       // repaired in place
    }

    SettingsStore::SetString(ShopManager::SHOP_DATA_KEY, text);
    const auto items =
        ShopManager::ParseIndexList(SettingsStore::GetString(ShopManager::SHOP_DATA_KEY), ShopManager::SHOP_DATA_KEY);
    if (items) {
        const auto again = ShopManager::ParseIndexList(JsonUtils::SerializeObject(*items), "again");
        if (!again || *again != *items) __builtin_trap();
    }

    std::string why;
    const auto asset = AssetModel::FromJson(text, &why);
    if (!asset && why.empty()) __builtin_trap();  // a refusal says why
    return 0;
}

// What the game makes of bad values in its own store: each is read as a
// sound value with one warning naming the key, the game plays on, a repair
// survives a relaunch, and a valid value is never touched.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/GameController.h"
#include "game/LevelMission.h"
#include "platform/app/Application.h"
#include "platform/storage/SettingsStore.h"
#include "rewards/RatePopup.h"
#include "rewards/ShopManager.h"
#include "services/core/Tavrin.h"
#include "services/crosspromo/SettingsStoreUtils.h"
#include "support/GameFixture.h"

using engine::SettingsStore;
using testsupport::GameFixture;

namespace {

// Puts one value at a time into the game's settings store, boots the game on it and checks what
// the game made of it. The table built by Cases() pairs each stored value with a check to run once
// the game is ready and with the warning it should cause. The parameterised test runs those parts
// in a fixed order (store, boot, check, count the warning) and then plays a level to a win. Where
// a row counts as repaired, the game is started again on the same store and must no longer give
// that warning.
const std::string kLevelText = "Game/HUD/TopBar/TxtLevel";
const std::string kGemText = "Game/HUD/TopBar/GemPanel/TxtGem";

// The two callables run inside the test, not while the table is built, because the rows are made
// before any fixture or game exists. An empty warning marks a valid value, for which the test
// demands silence from the store.
struct BadValue {
    std::string name;
    std::function<void()> store;
    std::function<void(testsupport::GameHarness&)> check;  // after the game is up
    std::string warning;                                   // the one line that names the key; empty: none expected
    // When this is false the test stops after the first start and says nothing about the next one.
    bool repaired = true;  // the store holds a sound value afterwards (quiet next start)
};

// GoogleTest finds this through the namespace of BadValue, so the two must stay together. Without
// it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const BadValue& value, std::ostream* out) { *out << value.name; }

// The type written counts as much as the value: a number key written through Text or Float is what
// draws the "holds a text" and "holds a float" warnings.
void Text(const char* key, const char* value) { SettingsStore::SetString(key, value); }
void Int(const char* key, int value) { SettingsStore::SetInt(key, value); }
void Float(const char* key, float value) { SettingsStore::SetFloat(key, value); }

std::vector<BadValue> Cases() {
    // The screen shows the stored level plus one: a stored 7 reads "LEVEL 8". Rejected values
    // count as 0 and so show "LEVEL 1".
    auto level = [](int shown) {
        return [shown](testsupport::GameHarness& h) {
            EXPECT_EQ(h.TextAt(kLevelText), "LEVEL " + std::to_string(shown));
            EXPECT_NE(h.Mission(), nullptr);
        };
    };
    // A number out of range and a value of the wrong type end differently: -100 coins become 0,
    // while a text gives the starting 1500.
    auto gem = [](int shown) {
        return [shown](testsupport::GameHarness& h) { EXPECT_EQ(h.TextAt(kGemText), std::to_string(shown)); };
    };
    // Likewise 9 keys are held to the upper bound of 3, while a text reads as 0.
    auto keys = [](int expected) {
        return [expected](testsupport::GameHarness&) { EXPECT_EQ(GameController::ChestTreasureKeys(), expected); };
    };
    // Worked out while the table is built and captured by value. The running game must report the
    // same version, or the rating rows would write a key that it does not read.
    const std::string rateKey = RatePopup::VersionKey(engine::Application::version());
    return {
        {"level as text", [] { Text(GameController::KEY_LEVEL, "seven"); }, level(1), "'GAME_LEVEL' holds a text"},
        {"level as float", [] { Float(GameController::KEY_LEVEL, 3.5f); }, level(1), "'GAME_LEVEL' holds a float"},
        {"negative level", [] { Int(GameController::KEY_LEVEL, -5); }, level(1), "Stored level -5 is negative"},
        {"valid level", [] { Int(GameController::KEY_LEVEL, 7); }, level(8), ""},
        // Far past the list: wraps at once to a level that exists.
        {"huge level", [] { Int(GameController::KEY_LEVEL, 2'000'000'000); }, level(2'000'000'001), ""},
        {"negative coins", [] { Int(GameController::KEY_GEM, -100); }, gem(0), "'GAME_GEM' = -100 is outside"},
        {"coins as text", [] { Text(GameController::KEY_GEM, "lots"); }, gem(1500), "'GAME_GEM' holds a text"},
        {"valid coins", [] { Int(GameController::KEY_GEM, 1234); }, gem(1234), ""},
        {"too many keys", [] { Int(GameController::KEY_CHEST_KEYS, 9); }, keys(3), "'GAME_CHEST_KEYS' = 9 is outside"},
        {"keys as text", [] { Text(GameController::KEY_CHEST_KEYS, ""); }, keys(0), "'GAME_CHEST_KEYS' holds a text"},
        {"valid keys", [] { Int(GameController::KEY_CHEST_KEYS, 2); }, keys(2), ""},
        {"offer counter below its parking value", [] { Int(GameController::KEY_TRACK_OFFER, -7); },
         // Repaired to -1; the level that started since may have counted it up once.
         [](testsupport::GameHarness&) {
             EXPECT_GE(GameController::TrackLevelShowOneTimeOffer(), -1);
             EXPECT_LE(GameController::TrackLevelShowOneTimeOffer(), 0);
         },
         "'GAME_TRACK_LEVELS_PLAYED_TO_SHOW_ONE_TIME_OFFER' = -7 is outside"},
        {"unlock counter as float", [] { Float(GameController::KEY_TRACK_UNLOCK, 1.0f); },
         [](testsupport::GameHarness&) { EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), 0); },
         "'GAME_TRACK_LEVELS_PLAYED_TO_SHOW_UNLOCK_SHOP_ITEM' holds a float"},
        {"truncated unlocked list", [] { Text(ShopManager::SHOP_DATA_KEY, "[0,1"); },
         [](testsupport::GameHarness&) {
             // The text that could not be parsed must be kept unchanged under the second key.
             EXPECT_EQ(SettingsStore::GetString(ShopManager::REJECTED_SHOP_DATA_KEY), "[0,1");
         },
         "Ignoring the stored unlocked items", false},
        {"unlocked list not a list", [] { Text(ShopManager::SHOP_DATA_KEY, "{}"); }, [](testsupport::GameHarness&) {},
         "SHOP_DATA_KEY is not a JSON array", false},
        {"unlocked item no longer in the shop", [] { Text(ShopManager::SHOP_DATA_KEY, "[0,999]"); },
         [](testsupport::GameHarness&) {}, "Stored unlocked item 999 is not in the shop", false},
        {"selection no longer in the shop", [] { Int(ShopManager::CURRENT_ITEM_INDEX_KEY, 999); },
         [](testsupport::GameHarness&) {}, "Stored selection 999 is not in the shop", false},
        {"rating answer garbled", [rateKey] { SettingsStore::SetString(rateKey, "maybe"); },
         [](testsupport::GameHarness&) { EXPECT_FALSE(RatePopup::IsRateForThisVersion()); }, "not TRUE or FALSE"},
        {"rating answer kept", [rateKey] { SettingsStore::SetString(rateKey, "TRUE"); },
         [](testsupport::GameHarness&) { EXPECT_TRUE(RatePopup::IsRateForThisVersion()); }, ""},
        {"vibration as text", [] { Text(Tavrin::PrefsVibration, "on"); },
         [](testsupport::GameHarness&) { EXPECT_TRUE(Tavrin::GetVibration()); }, "'Tavrin_Vibration' holds a text",
         false},
        {"vibration off kept", [] { Int(Tavrin::PrefsVibration, 0); },
         [](testsupport::GameHarness&) { EXPECT_FALSE(Tavrin::GetVibration()); }, ""},
        {"cached video record truncated", [] { Text("gamesclip.mp4", R"({"id": 3, "file_pa)"); },
         [](testsupport::GameHarness&) {
             // The record is read before its key is looked for, so the key may be dropped during
             // the boot or by this very read.
             EXPECT_EQ(SettingsStoreUtils::GetAsset("gamesclip.mp4"), nullptr);
             EXPECT_FALSE(SettingsStore::HasKey("gamesclip.mp4"));
         },
         "Stored video record 'gamesclip.mp4' is unreadable"},
    };
}

class StoredValues : public GameFixture, public ::testing::WithParamInterface<BadValue> {};

}  // namespace

TEST_P(StoredValues, AreReadAsSoundValuesWithOneWarningAndTheGamePlaysOn) {
    const BadValue& c = GetParam();
    c.store();
    H().BootToReady();
    c.check(H());
    if (c.warning.empty()) {
        // With no warning text to count, any line from the store fails the row, whichever key it
        // is about.
        for (const auto& line : H().log.Lines()) EXPECT_EQ(line.find("SettingsStore:"), std::string::npos) << line;
    } else {
        // Counted after both the boot and the check, so a key that is read several times must
        // still warn just once.
        EXPECT_EQ(H().log.Count(c.warning), 1) << "expected once: " << c.warning;
    }
    // A level is played to its end on whatever was read.
    ASSERT_NE(H().Mission(), nullptr);
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(true);
    EXPECT_TRUE(H().PassWinScreen());

    // Rows that are not repaired may warn again, and valid rows have no warning to look for.
    if (!c.repaired || c.warning.empty()) return;
    // The log still holds the first start's warning, so it is emptied before the restart;
    // otherwise the count below could not be 0.
    H().log.Clear();
    H().Restart();
    H().BootToReady();
    EXPECT_EQ(H().log.Count(c.warning), 0) << "the repair did not stick: " << c.warning;
}

INSTANTIATE_TEST_SUITE_P(EachKey, StoredValues, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadValue>& info) {
                             // Test names may hold only letters, digits and underscores, so "level
                             // as text" becomes "level_as_text". Names must also be unique: two
                             // rows that differ only in punctuation would clash.
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

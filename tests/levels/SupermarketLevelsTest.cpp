/*
 * Checks the shipped supermarket tills and the goods sold at them, and has bots play them. Place
 * instantiates a till and records its results through the finish callback, while GameCamera
 * supplies the tagged camera. One parameterized test inspects the keypad and then runs a bot with
 * five seeds, counting its drags and taps. The content tests compare tills and goods with each
 * other by collecting descriptions in sets, where a duplicate shows as a size that is too small.
 * The autoplay test plays five tills in a row and reads the printed lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "bot/SupermarketBot.h"
#include "game/utils/JsonUtils.h"
#include "levels/supermarket/SuperMarketButton.h"
#include "levels/supermarket/SuperMarketController.h"
#include "levels/supermarket/SuperMarketItem.h"
#include "levels/supermarket/SuperMarketKey.h"
#include "levels/supermarket/SuperMarketPeople.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "screens/CameraController.h"

using namespace engine;
using namespace levels_test;

namespace {

// Place stores a callback that refers to this object, so it must not move or go out of scope while
// the level can still report a result.
struct PlacedLevel {
    GameObject* root = nullptr;
    SuperMarketController* mission = nullptr;
    std::vector<bool> results;
};

// Returns its result through out since ASSERT macros need a void function. A failed ASSERT leaves
// out partly filled, so callers must stop on a fatal failure.
void Place(const std::string& name, PlacedLevel& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<SuperMarketController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no SuperMarketController at its root";
    // Each finish adds an entry, so a level that reports twice is visible to the test.
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

// The game's camera as far as a level needs it: the level puts it where it wants.
GameObject* GameCamera() {
    GameObject* camera = GameObject::Create("GameCamera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>()->fieldOfView = 60;
    camera->AddComponent<CameraController>();
    return camera;
}

class SupermarketLevelTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(SupermarketLevelTest, LoadsWithAFullKeypadAndItsBotWinsIt) {
    // Created before the first level and kept through all the runs, since the level positions the
    // camera itself.
    GameObject* camera = GameCamera();
    PlacedLevel level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    SuperMarketController& mission = *level.mission;
    EXPECT_TRUE(mission.playable());
    EXPECT_FALSE(mission.LevelQuestion.empty());
    std::multiset<std::string> keys;
    for (const auto& key : mission.buttons) keys.insert(key->btnValue);
    // A multiset keeps duplicates, so a second 5 fails just as a missing key does. The pad has ten
    // keys and no 0.
    EXPECT_EQ(keys, (std::multiset<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "enter"}));
    EXPECT_EQ(static_cast<int>(mission.items.size()), mission.numberOfItems);
    GameObject::DestroyImmediate(level.root);

    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Set before the till is instantiated, so random choices made while it starts repeat for a
        // given seed.
        Random::InitState(seed);
        PlacedLevel run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::SupermarketBot>();
        player->Play(*run.mission);
        // Waits for the first result of either kind; reaching the limit leaves the list empty and
        // fails the comparison below.
        runtime.RunUntil([&] { return !run.results.empty(); }, 120.0f);
        ASSERT_EQ(run.results, std::vector<bool>{true}) << GetParam() << ": no win after 120 s";
        // One drag to the scanner and one to the cart per good, three digits and enter: no retries needed.
        EXPECT_EQ(player->drags(), 2 * run.mission->numberOfItems);
        // Both counts are exact: a till with 3 goods takes 6 drags and 12 taps, and a single
        // repeated drag or mistyped digit would break the equality.
        EXPECT_EQ(player->taps(), 4 * run.mission->numberOfItems);
        // A chest key lies on the way to the cart: the first good carried there takes it.
        for (auto* key : run.root->GetComponentsInChildren<SuperMarketKey>(true))
            EXPECT_TRUE(key->isHited) << key->gameObject().Path() << " was never picked up";
        // Till and bot are both removed before the next seed, so neither an old level nor an old
        // bot acts in the following run.
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
    GameObject::DestroyImmediate(camera);
}

INSTANTIATE_TEST_SUITE_P(Supermarket, SupermarketLevelTest,
                         ::testing::ValuesIn(LevelsFixture::TemplatesNamed("SuperMarket_")),
                         [](const auto& info) { return info.param; });

using SupermarketContentTest = LevelsFixture;

TEST_F(SupermarketContentTest, FiveTillsOfRisingLengthEachWithItsOwnKeypadAndCustomer) {
    GameObject* camera = GameCamera();
    const auto names = TemplatesNamed("SuperMarket_");
    ASSERT_GE(names.size(), 5u);
    int lastGoods = 0;
    std::set<std::vector<std::pair<std::string, int>>> layouts;
    std::set<std::string> customers;
    int keys = 0;
    for (const auto& name : names) {
        PlacedLevel level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        keys += static_cast<int>(level.root->GetComponentsInChildren<SuperMarketKey>(true).size());
        // Equal lengths are allowed between neighbours, but a till must not be shorter than the
        // one before it.
        EXPECT_GE(level.mission->numberOfItems, lastGoods) << name;
        lastGoods = level.mission->numberOfItems;
        // Where each key sits, in screen order: the layout a player reads.
        std::vector<std::pair<std::string, int>> layout;
        for (const auto& key : level.mission->buttons) {
            // Measured from checkPos, so moving a whole till does not turn the same keypad into a
            // new layout.
            const Vector3 p = key->transform().position() - level.mission->checkPos->position();
            // Packs the position into one integer on a grid of half units. An offset of x 1.5 and
            // y -0.5 gives 3 * 1000 - 1 = 2999. The rounding hides tiny float differences, and y
            // has to stay well under 500 half units to keep the two parts apart.
            layout.emplace_back(key->btnValue,
                                static_cast<int>(std::round(p.x * 2)) * 1000 + static_cast<int>(std::round(p.y * 2)));
        }
        layouts.insert(layout);
        // The customer's look is one string of renderer names and material colours, so a change in
        // either a part or a colour makes a different customer.
        std::string look;
        for (auto* r : level.mission->people->gameObject().GetComponentsInChildren<MeshRenderer>())
            look += r->gameObject().name() + std::to_string(r->activeMaterial().color.r) +
                    std::to_string(r->activeMaterial().color.g) + std::to_string(r->activeMaterial().color.b);
        customers.insert(look);
        GameObject::DestroyImmediate(level.root);
    }
    // lastGoods now holds the length of the last till. As lengths never fall, 5 is also the upper
    // limit for the others.
    EXPECT_EQ(lastGoods, 5);
    // The count runs over all tills together, so single tills may have no chest key.
    EXPECT_GE(keys, 2) << "chest keys in some tills";
    // Sets drop duplicates, so the sizes agree only when every template added something new.
    EXPECT_EQ(layouts.size(), names.size()) << "two templates share a keypad layout";
    EXPECT_EQ(customers.size(), names.size()) << "two templates share a customer";
    GameObject::DestroyImmediate(camera);
}

// Goods are loaded by number, 0 to 13, so their templates must be numbered without a gap.
TEST_F(SupermarketContentTest, FourteenGoodsWithDistinctCodesPricesAndNames) {
    std::set<std::string> codes, names;
    for (int i = 0; i < 14; ++i) {
        const auto good = Resources::Load<Template>("Levels/Prefabs/supermarket/items/" + std::to_string(i));
        ASSERT_NE(good, nullptr) << i;
        GameObject* object = Instantiate(*good);
        auto* item = object->GetComponent<SuperMarketItem>();
        ASSERT_NE(item, nullptr) << i;
        EXPECT_GT(item->Price, 0) << i;
        // Codes and names are only collected here; the sizes after the loop reveal a repeated one.
        codes.insert(item->TaskString);
        names.insert(item->Description);
        EXPECT_NE(object->GetComponent<Collider>(), nullptr) << i << " cannot be picked up";
        GameObject::DestroyImmediate(object);
    }
    EXPECT_EQ(codes.size(), 14u);
    EXPECT_EQ(names.size(), 14u);
}

using SupermarketAutoplayTest = LevelsFixture;

TEST_F(SupermarketAutoplayTest, TheGamesAutoplayWinsEverySupermarketInARow) {
    // Counting from zero, while the printed level numbers start at 1, hence the + 1 below.
    const int firstLevel = 0;
    // The choice of levels has to be made before StartGame.
    PlayOnly(TemplatesNamed("SuperMarket_"));
    GameController* game = StartGame();
    ASSERT_NE(game, nullptr);
    testing::internal::CaptureStdout();
    // Five levels with seed 3; the number of levels must match the line count expected below.
    bot::StartAutoplay(5, 3);
    runtime.RunUntil([] { return Application::quitRequested(); }, 600.0f);
    // Capture ends before the first ASSERT, because a failing one returns at once and the text is
    // needed for its message.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(Application::quitRequested()) << out;
    EXPECT_EQ(Application::exitCode(), 0) << out;
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("autoplay:", 0) == 0) lines.push_back(line);
    // An exact count, which also keeps the indexing in the loop within bounds.
    ASSERT_EQ(lines.size(), 5u) << out;
    for (int i = 0; i < 5; ++i) {
        // For i = 2 this gives "autoplay: level 3 SuperMarket_03 win". Only the start of the line
        // is compared, so whatever follows the result may vary.
        const std::string expected =
            "autoplay: level " + std::to_string(firstLevel + i + 1) + " SuperMarket_0" + std::to_string(i + 1) + " win";
        EXPECT_EQ(lines[static_cast<size_t>(i)].rfind(expected, 0), 0u) << lines[static_cast<size_t>(i)];
    }
}

}  // namespace

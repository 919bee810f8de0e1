/*
 * Checks the shipped group sorting templates as data and then plays them in the real game. The
 * data test instantiates each template, runs two frames and derives groups, kinds and occupied
 * spots from object names, ItemId and positions. The parameterized test sends every template and
 * seed through PlayThroughTheGame and looks for a win in the autoplay line. A last test drives
 * SortGroup_02 by hand, to see its camera pose and the loss at the end of the countdown.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SortStuffLevels.h"
#include "game/LevelController.h"
#include "levels/sortgroup/SortGroupController.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "levels/sortstuff/SortStuffTimer.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/render/Camera.h"
#include "platform/resources/Template.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace levels_test;

namespace {

std::vector<std::string> SortGroupTemplates() { return LevelsFixture::TemplatesNamed("SortGroup_"); }

using SortGroupDataTest = LevelsFixture;

// What the level and its bot rely on: 2 to 5 kinds, groups with room for
// them, no two items in one spot, no item named like a group it is not in,
// not sorted at the start; countdowns get tighter.
TEST_F(SortGroupDataTest, TemplatesArePlayableAndGetTighter) {
    const auto names = SortGroupTemplates();
    ASSERT_GE(names.size(), 6u);
    // Larger than a real countdown, so the first template passes the strict comparison below.
    float lastTimer = 1e9f;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
        ASSERT_NE(level, nullptr);
        GameObject* root = Instantiate(*level);
        auto* mission = root->GetComponent<SortGroupController>();
        ASSERT_NE(mission, nullptr);
        // The mission gets two frames before its state is read, so the checks see it running and
        // not just built.
        runtime.RunFrames(2);
        EXPECT_FALSE(mission->broken());
        EXPECT_FALSE(mission->LevelQuestion.empty());
        EXPECT_LT(mission->timerDuration, lastTimer);
        lastTimer = mission->timerDuration;
        std::map<std::string, int> groupSize;
        // Slots that share an object name form one group: three slots named alike give that name a
        // size of 3.
        for (const auto& slot : mission->slots) ++groupSize[slot->name()];
        std::map<int, std::set<std::string>> groupsOfKind;
        std::map<int, int> count;
        std::set<std::pair<float, float>> taken;
        for (const auto& item : mission->items) {
            // An item carries the name of the group it starts in, which is how kinds are matched
            // to groups without comparing positions.
            const std::string& group = item->gameObject().name();
            groupsOfKind[item->ItemId].insert(group);
            ++count[item->ItemId];
            const Vector3 p = item->transform().position();
            // insert reports false for a pair already present, so a second item at exactly the
            // same x and y fails here.
            EXPECT_TRUE(taken.insert({p.x, p.y}).second) << item->gameObject().Path() << " shares a spot";
            if (!mission->HaveItemAtPosition(p)) {
                EXPECT_EQ(groupSize.count(group), 0u) << group << ": off every slot but named like a group";
            }
        }
        EXPECT_GE(count.size(), 2u);
        EXPECT_LE(count.size(), 5u);
        int biggest = 0;
        for (const auto& [group, size] : groupSize) biggest = std::max(biggest, size);
        // Every item of a kind must end up in one group, so a kind of 4 passes with groups of 3
        // and 4 but fails when the biggest holds 3.
        for (const auto& [kind, n] : count) EXPECT_LE(n, biggest) << "kind " << kind << " fits no group";
        bool sorted = true;
        // One kind spread over two group names is enough to make the level unsorted, even if the
        // other kinds already sit together.
        for (const auto& [kind, groups] : groupsOfKind) sorted = sorted && groups.size() == 1;
        EXPECT_FALSE(sorted) << "already sorted at the start";
        GameObject::DestroyImmediate(root);
    }
}

class SortGroupShipped : public SortingRun, public ::testing::WithParamInterface<std::tuple<std::string, uint32_t>> {};

TEST_P(SortGroupShipped, ItsBotWinsItInTheGame) {
    const auto& [name, seed] = GetParam();
    const std::string line = PlayThroughTheGame(name, seed);
    // The space before the name and the win right after it tie the result to this very template.
    EXPECT_NE(line.find(" " + name + " win"), std::string::npos) << line;
}

// Each template is paired with seeds 1 to 5, and the suffix keeps the names unique, as in
// SortGroup_02_seed3.
INSTANTIATE_TEST_SUITE_P(SortGroup, SortGroupShipped, ::testing::ValuesIn(SortingRun::WithSeeds(SortGroupTemplates())),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_seed" + std::to_string(std::get<1>(info.param));
                         });

using SortGroupGameTest = SortingRun;

// In the game: the level puts the camera where it wants it, and the countdown
// runs out into a loss when nobody sorts.
TEST_F(SortGroupGameTest, SetsItsCameraAndLosesWhenTimeIsUp) {
    // Stored before StartGame, so that the game comes up with this level.
    SettingsStore::SetInt(GameController::KEY_LEVEL, ListIndex("SortGroup_02"));
    GameController* game = StartGame();
    ASSERT_NE(game, nullptr);
    runtime.RunUntil([] { return GameController::gameState == GameState::READY; }, 10);
    auto* mission = dynamic_cast<SortGroupController*>(game->levelController->lv.get());
    // The cast gives null when the game loaded a level of another type, which a wrong list index
    // would cause.
    ASSERT_NE(mission, nullptr);
    runtime.RunFrames(2);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 at = camera->transform().position();
    EXPECT_NEAR(glm::length(at - mission->cameraPosition), 0, 1e-4f);
    EXPECT_NEAR(camera->transform().eulerAngles().x, mission->cameraRotation.x, 1e-3f);
    // Nothing has been dragged yet, so the full time of this template must still be showing.
    EXPECT_EQ(mission->timer->txtTimer->text, "27.00");

    runtime.RunFor(4);  // the question banner
    const auto from = InputManager::Current().WorldToScreenPoint(mission->items.front()->transform().position());
    ASSERT_TRUE(from);
    InputDriver(runtime).Drag(*from, *from + Vector2(0, 40), 6);  // a nudge: back to its slot
    EXPECT_EQ(GameController::gameState, GameState::PLAY);
    // Half a second beyond the full duration, so the countdown has ended wherever in the drag it
    // began.
    runtime.RunFor(mission->timerDuration + 0.5f);
    EXPECT_EQ(GameController::gameState, GameState::LOSE);
    EXPECT_FALSE(mission->timer->gameObject().activeSelf());
}

}  // namespace

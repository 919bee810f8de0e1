// The level designer's tools against the real game scene: the live reload of
// the level on screen, and the checks of the validator over an assets folder.
#include <gtest/gtest.h>

#include <fstream>

#include "devtools/DevReload.h"
#include "devtools/LevelTools.h"
#include "game/Boot.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "support/GameFixture.h"

using testsupport::GameFixture;
using testsupport::GameHarness;
namespace fs = std::filesystem;

namespace {

// Feeds the two tools with JSON files written to disk and reads back what they report. The reload
// test boots the game, rewrites the template of the level on screen and watches the mission and
// the error text. The validator test boots nothing: it builds a small assets folder of its own and
// compares the findings with the mistakes planted there. The assets path and the resource cache
// are static state, so that test points them at its folder before checking templates and puts them
// back afterwards.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // tool reads it; an existing file is replaced.
    std::ofstream(file) << text;
}

struct DevReloadTest : GameFixture {
    GameHarness::Options MakeOptions() override {
        GameHarness::Options o;
        o.levels = {{"A", "First question"}};
        return o;
    }
};

TEST_F(DevReloadTest, ASavedTemplateReloadsTheLevelAndABrokenOneKeepsTheOld) {
    H().BootToReady();
    engine::GameObject* holder = engine::GameObject::Create("DevReload");
    auto* reload = holder->AddComponent<devtools::DevReload>();
    H().runtime().Tick();
    LevelMission* before = H().Mission();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->LevelQuestion, "First question");

    H().WriteLevelTemplate({"A", "Edited question"});
    ASSERT_TRUE(reload->Reload());
    ASSERT_TRUE(H().RunUntilReady());
    // The mission is fetched again because the reload may have replaced the object that before
    // points to.
    ASSERT_NE(H().Mission(), nullptr);
    EXPECT_EQ(H().Mission()->LevelQuestion, "Edited question");
    EXPECT_TRUE(reload->shownError().empty());

    LevelMission* edited = H().Mission();
    // This is well-formed JSON with an unknown type, so the refusal has to come from the component
    // lookup and not from the parser.
    Write(H().assetsDir() / "Levels" / "Prefabs" / "A.json", R"({"name": "A", "components": [{"type": "Nope"}]})");
    EXPECT_FALSE(reload->Reload());
    H().runtime().Tick();
    EXPECT_EQ(H().Mission(), edited) << "a broken template must leave the level on screen";
    EXPECT_NE(reload->shownError().find("unknown component type"), std::string::npos) << reload->shownError();
}

TEST(LevelValidator, NamesEveryBrokenListEntryAndTemplate) {
    const fs::path assets = fs::temp_directory_path() / ("lc-validate-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    // Items count from 0: Good has a template, so the findings are item 1 and item 2.
    Write(assets / "Levels" / "Jsons" / "levels_variant_0.json", R"(["Good", "Missing", 3])");
    Write(assets / "Levels" / "Jsons" / "levels_variant_1.json", R"({"not": "a list"})");
    Write(assets / "Levels" / "Prefabs" / "Good.json",
          R"({"name": "Good", "components": [{"type": "DropTheBottleController", "LevelQuestion": "Q"}]})");
    Write(assets / "Levels" / "Prefabs" / "Broken.json",
          R"({"name": "Broken", "components": [{"type": "DropTheBottleController", "margin": "wide"}]})");
    Write(assets / "Levels" / "Prefabs" / "Pieces" / "Piece.json", R"({"name": "Piece"})");
    // No game is booted here, so the test registers the component types itself before the
    // templates that name DropTheBottleController are checked.
    RegisterAllComponents();

    const auto lists = devtools::CheckLevelLists(assets);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].file, "levels_variant_0.json");
    EXPECT_EQ(lists[0].message, "item 1: no template 'Missing'");
    EXPECT_EQ(lists[1].message, "item 2: not a name");
    EXPECT_EQ(lists[2].file, "levels_variant_1.json");

    engine::Application::SetAssetsPath(assets);
    engine::Resources::ClearCache();
    const auto templates = devtools::CheckTemplates(assets);
    // Unlike the list check, which reports only mistakes, this gives an entry for healthy
    // templates too, ordered by their path below Prefabs.
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0].name, "Broken");
    EXPECT_NE(templates[0].error.find("field 'margin'"), std::string::npos) << templates[0].error;
    EXPECT_EQ(templates[1].name, "Good");
    EXPECT_EQ(templates[1].controller, "DropTheBottleController");
    EXPECT_TRUE(templates[1].error.empty());
    EXPECT_EQ(templates[2].name, "Pieces/Piece");
    EXPECT_FALSE(templates[2].level()) << "templates below Prefabs are pieces, not levels";
    engine::Application::SetAssetsPath(engine::Application::sourceAssetsPath());
    engine::Resources::ClearCache();
    fs::remove_all(assets);
}

}  // namespace

// The shipped scene template against the scene the tests build in code: the
// same objects carry the same game components and buttons, so a test driven
// on either one drives the shipped game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/Boot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/resources/ComponentRegistry.h"
#include "support/GameFixture.h"

using testsupport::GameHarness;

namespace {

// The engine's drawing and layout components differ between the two on
// purpose (looks); what the game and the tests rely on must not.
bool Compared(std::string_view type) {
    static const std::set<std::string_view> looks = {"Camera",       "Light",         "ParticleSystem", "Canvas",
                                                     "CanvasScaler", "RectTransform", "Image",          "Text",
                                                     "Slider",       "CanvasGroup",   "GridLayoutGroup"};
    return !type.empty() && !looks.contains(type);
}

// "path#Type" for every game component and every button below `object`.
void Collect(const engine::GameObject& object, const std::string& path, std::set<std::string>& out) {
    for (const auto& component : object.components()) {
        const std::string_view type = engine::ComponentRegistry::NameOf(*component);
        if (Compared(type)) out.insert(path + "#" + std::string(type));
    }
    for (const auto& child : object.children()) Collect(*child, path + "/" + child->name(), out);
}

std::set<std::string> Describe(engine::GameObject* root) {
    std::set<std::string> out;
    if (root) Collect(*root, root->name(), out);
    return out;
}

}  // namespace

TEST(GameSceneTemplate, InstantiatesWithTheObjectsTheTestsDrive) {
    if (!GameHarness::SceneTemplateUsable())
        GTEST_SKIP() << "the engine's render and UI components are not registered in this build";
    std::set<std::string> shipped, inCode;
    {
        GameHarness harness;
        engine::LogCapture log;
        shipped = Describe(LoadGameScene());
        EXPECT_EQ(log.Count("rror"), 0) << (log.Lines().empty() ? "" : log.Lines().front());
    }
    {
        GameHarness harness;
        inCode = Describe(testsupport::BuildGameSceneInCode());
    }
    EXPECT_GT(shipped.size(), 40u);
    EXPECT_EQ(shipped, inCode);
}

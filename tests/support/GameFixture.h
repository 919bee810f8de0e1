#pragma once
// The real game scene, headless, on fake SDKs: what the integration and level
// tests drive. A GameHarness owns a Runtime, a settings store in a temporary
// data folder and a temporary assets folder that mirrors assets/ (its
// "Levels" folder is the real one, or one the test writes), and installs the
// scriptable fakes of every SDK before the scene starts.
//
//   GameHarness game;                        // real level lists and templates
//   game.Boot();                             // scene built, first frame run
//   game.RunUntilReady();                    // start-up gate passed
//   game.Click("Game/HUD/BottomBar/BtnSkip");
//
//   GameHarness::Options options;
//   options.levels = GameHarness::TestLevels(120);  // "L000".."L119", one tiny template each
//   GameHarness game(options);
//
// The scene is the shipped assets/Scenes/Game.json, with every template it
// nests (the win screen, the shop, the offers and popups).
// Restart() ends the runtime and starts a new one on the same store, as a
// relaunch of the game would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "support/sdk/FakeAttribution.h"
#include "support/sdk/FakeGameAnalytics.h"
#include "support/sdk/FakeMediationSdk.h"
#include "support/sdk/FakeRemoteConfig.h"
#include "support/sdk/RecordingHaptics.h"

class GameController;
class GameScene;
class LevelController;
class LevelMission;
namespace engine {
class GameObject;
}

namespace testsupport {

// A level template the harness writes: a bare LevelMission root.
struct TestLevel {
    std::string name;
    std::string question;  // empty: the name
};

class GameHarness {
public:
    struct Options {
        // Empty: the real assets/Levels. Otherwise variant 0 lists these
        // names and a template is written for each distinct one.
        std::vector<TestLevel> levels;
        // Names of the variant-0 list when it should differ from `levels`
        // (a name without a template, a list of repeats).
        std::optional<std::vector<std::string>> levelList;
        // The remote configuration answers at once with these values
        // (nullopt: it never answers; the test may answer through remoteConfig).
        std::optional<std::map<std::string, std::string>> remoteValues = std::map<std::string, std::string>{};
        bool rewardedVideoAvailable = false;
        // Runs on the built scene before its first frame (hooks have not run
        // Start yet): the place to change what the scene was built with.
        std::function<void(engine::GameObject& root)> beforeFirstFrame;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // "L000", "L001", ... with questions "Question L000", ...
    static std::vector<TestLevel> TestLevels(int count);

    // Builds the scene and runs its first frame (the services root starts).
    void Boot();
    // Boot() and then frames until the start-up gate has started the game.
    void BootToReady();
    // Frames until the game state is READY again (after a level change).
    bool RunUntilReady(float maxSeconds = 10);
    // After a win: frames until the next level is up, pressing what a player
    // presses on the way (the extras' no-thanks, a chest while keys are left,
    // the win screen's next-level button). False when it never came.
    bool PassWinScreen(float maxSeconds = 30);
    // Ends the runtime (the store is closed as by a killed process) and boots
    // a new one on the same data and assets.
    void Restart();

    engine::Runtime& runtime() { return *runtime_; }
    engine::GameObject* root() const { return root_; }
    double FirstFrameTime() const { return firstFrameTime_; }

    GameController& game() const;
    LevelController& levels() const;
    GameScene& hud() const;

    // Clicks the button at this scene path the way a finger would; false
    // when nothing clickable is there (or something covers it).
    bool Click(const std::string& path);
    bool IsActive(const std::string& path) const;
    std::string TextAt(const std::string& path) const;
    // The mission of the level in the scene (null when none).
    LevelMission* Mission() const;

    const std::filesystem::path& assetsDir() const { return assets_; }
    const std::filesystem::path& dataDir() const { return data_; }
    // Writes a level list of variant `variant` into the temporary assets.
    void WriteLevelList(int variant, const std::vector<std::string>& names);
    void WriteLevelTemplate(const TestLevel& level);

    // The fakes (fresh per runtime for ads; process-wide ones are reinstalled).
    std::shared_ptr<engine::FakeMediationSdk> ads;
    std::shared_ptr<engine::FakeGameAnalytics> analytics;
    std::shared_ptr<engine::FakeRemoteConfig> remoteConfig;
    std::shared_ptr<engine::FakeAttribution> attribution;
    std::shared_ptr<engine::RecordingHaptics> haptics;
    // Addresses the game asked the system to open.
    static std::vector<std::string>& OpenedUrls();
    // Sounds played through the audio backend since boot, by clip name.
    int SoundsPlayed(const std::string& clip) const;

    engine::LogCapture log;

private:
    void PrepareAssets();
    void StartRuntime();
    void StopRuntime();

    Options options_;
    std::filesystem::path temp_, assets_, data_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::GameObject* root_ = nullptr;
    double firstFrameTime_ = 0;
};

// gtest fixture around one harness with the test levels of `Levels()`.
class GameFixture : public ::testing::Test {
protected:
    virtual GameHarness::Options MakeOptions() {
        GameHarness::Options o;
        o.levels = GameHarness::TestLevels(60);
        return o;
    }
    void SetUp() override { harness = std::make_unique<GameHarness>(MakeOptions()); }
    void TearDown() override { harness.reset(); }
    GameHarness& H() { return *harness; }
    // A new harness in place of the current one (which is gone first: only
    // one runtime and store may be live at a time).
    void Recreate(GameHarness::Options options) {
        harness.reset();
        harness = std::make_unique<GameHarness>(std::move(options));
    }
    std::unique_ptr<GameHarness> harness;
};

}  // namespace testsupport

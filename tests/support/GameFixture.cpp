/*
 * Sets up a headless game inside a private temporary folder and gives tests a handle to drive it.
 * The constructor builds the folder and its assets, then starts a runtime with new SDK fakes; Boot
 * loads the scene into that runtime, and the waiting, clicking and reading helpers work on the
 * result. Settings live in a file in the data folder, which outlasts a Restart, while the runtime
 * and the fakes are replaced. Much of the state set here is process-wide, so starting resets it
 * first and the destructor points it away from the folder before deleting that.
 */
#include "support/GameFixture.h"

#include <cstdio>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "bot/Autoplay.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/analytics/GameAnalyticsSdk.h"
#include "platform/sdk/attribution/AttributionSdk.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestDriver.h"
#include "screens/GameScene.h"
#include "services/core/ResetForTests.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// The hook is a plain function with no harness at hand, so it records into the static list. An own
// string is built from the view, which need not outlive the call.
bool RecordUrl(std::string_view url) {
    GameHarness::OpenedUrls().emplace_back(url);
    return true;
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

fs::path MakeTempDir() {
    // create_directory returns false when the name is already taken, and another number is drawn;
    // other errors throw and end the loop.
    std::random_device rd;
    for (;;) {
        fs::path dir = fs::temp_directory_path() / ("lc_game_" + std::to_string(rd()));
        if (fs::create_directory(dir)) return dir;
    }
}

}  // namespace

std::vector<std::string>& GameHarness::OpenedUrls() {
    static std::vector<std::string> urls;
    return urls;
}

// Index 7 gives "L007" with "Question L007"; from 1000 on the names grow to four digits. A count
// of 0 gives an empty list, which a harness takes as a request for the real levels.
std::vector<TestLevel> GameHarness::TestLevels(int count) {
    std::vector<TestLevel> out;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "L%03d", i);
        out.push_back({name, std::string("Question ") + name});
    }
    return out;
}

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : options_(std::move(options)) {
    temp_ = MakeTempDir();
    assets_ = temp_ / "assets";
    data_ = temp_ / "data";
    fs::create_directories(data_);
    PrepareAssets();
    // The list is shared by all harnesses in the process, so it is emptied here. Restart does not
    // empty it: addresses opened before a restart stay listed.
    OpenedUrls().clear();
    StartRuntime();
}

GameHarness::~GameHarness() {
    StopRuntime();
    engine::ResetEngineForTests();
    // The assets path and the store must leave the temporary folder before it goes. remove_all
    // deletes the symlinks themselves, not the assets they point to, and the error code keeps a
    // failed removal from throwing out of the destructor.
    engine::Application::SetAssetsPath(LC_SOURCE_ASSETS);
    engine::SettingsStore::OpenInMemory();
    std::error_code ec;
    fs::remove_all(temp_, ec);
}

void GameHarness::PrepareAssets() {
    fs::create_directories(assets_);
    for (const auto& entry : fs::directory_iterator(LC_SOURCE_ASSETS)) {
        const std::string name = entry.path().filename().string();
        // With test levels the folder is not linked, so the files written below land in a real
        // folder of the temporary tree instead of going through a link into the source assets.
        if (name == "Levels" && !options_.levels.empty()) continue;
        fs::create_symlink(entry.path(), assets_ / name);
    }
    if (options_.levels.empty()) return;
    std::vector<std::string> names;
    for (const auto& level : options_.levels) {
        WriteLevelTemplate(level);
        names.push_back(level.name);
    }
    // Written after the templates, so the cache clearing inside it covers them too.
    WriteLevelList(0, options_.levelList ? *options_.levelList : names);
}

void GameHarness::WriteLevelList(int variant, const std::vector<std::string>& names) {
    WriteFile(assets_ / "Levels" / "Jsons" / ("levels_variant_" + std::to_string(variant) + ".json"),
              nlohmann::json(names).dump());
    engine::Resources::ClearCache();
}

// Leaves the resource cache alone, unlike WriteLevelList. An empty question falls back to the
// level's name, and a second level of the same name overwrites the first one's file.
void GameHarness::WriteLevelTemplate(const TestLevel& level) {
    nlohmann::json mission = {{"type", "LevelMission"},
                              {"LevelQuestion", level.question.empty() ? level.name : level.question},
                              {"CameraColor", "#FFE8A3FF"}};
    nlohmann::json root = {{"name", level.name}, {"components", nlohmann::json::array({mission})}};
    WriteFile(assets_ / "Levels" / "Prefabs" / (level.name + ".json"), root.dump());
}

void GameHarness::StartRuntime() {
    runtime_ = std::make_unique<engine::Runtime>();
    // The resets come before the settings below, so they cannot undo them.
    engine::ResetEngineForTests();
    ResetGameForTests();
    engine::Application::SetHeadless(true);
    engine::Application::SetAssetsPath(assets_);
    engine::Application::SetPersistentDataPath(data_);
    engine::Application::SetOpenUrlHook(&RecordUrl);
    engine::Application::SetInternetReachableOverride(1);
    engine::Screen::SetSize(1080, 1920);
    engine::Resources::ClearCache();
    // On failure ASSERT_TRUE returns from this function only, skipping the fakes and the component
    // registration. gtest allows it only in functions returning void, so it could not stand in the
    // constructor itself.
    ASSERT_TRUE(engine::SettingsStore::Open(data_ / "settings.db"));

    ads = std::make_shared<engine::FakeMediationSdk>();
    ads->rewardedAvailable = options_.rewardedVideoAvailable;
    engine::MediationSdk::Install(ads);
    analytics = std::make_shared<engine::FakeGameAnalytics>();
    engine::GameAnalyticsSdk::SetInstance(analytics);
    remoteConfig = std::make_shared<engine::FakeRemoteConfig>();
    engine::RemoteConfigSdk::SetInstance(remoteConfig);
    attribution = std::make_shared<engine::FakeAttribution>();
    engine::AttributionSdk::SetInstance(attribution);
    haptics = std::make_shared<engine::RecordingHaptics>();
    engine::Haptics::SetBackend(haptics);
    // As the engine's service installation does for the game.
    engine::AudioSystem::Current().FollowApplicationPause();
    RegisterAllComponents();
}

// The runtime goes first, so whatever its objects do while being destroyed still finds the
// services and the store in place. root_ is cleared because it points into that runtime's scene.
void GameHarness::StopRuntime() {
    root_ = nullptr;
    runtime_.reset();
    ResetServicesForTests();
    engine::SettingsStore::Close();
}

// Does not build the scene: root() stays null until Boot is called again. Pointers to fakes copied
// before this call refer to the old ones.
void GameHarness::Restart() {
    StopRuntime();
    StartRuntime();
}

void GameHarness::Boot() {
    root_ = LoadGameScene();
    ASSERT_NE(root_, nullptr) << "the game scene could not be built";
    if (options_.beforeFirstFrame) options_.beforeFirstFrame(*root_);
    runtime_->Tick();
    firstFrameTime_ = runtime_->time().time;
    // Answers only after the first tick, so the first frame runs without remote values. An empty
    // map still counts as an answer.
    if (options_.remoteValues) {
        remoteConfig->CompleteDependencyCheck(engine::DependencyStatus::Available);
        remoteConfig->SucceedFetch(*options_.remoteValues);
    }
}

void GameHarness::BootToReady() {
    Boot();
    ASSERT_TRUE(RunUntilReady(6)) << "the start-up gate never started the game";
}

bool GameHarness::RunUntilReady(float maxSeconds) {
    runtime_->RunUntil([] { return GameController::gameState == GameState::READY; }, maxSeconds);
    return GameController::gameState == GameState::READY;
}

// Call it once the state has left READY, otherwise it returns true without pressing anything. The
// limit is in game time: 30 seconds allow about 300 turns of 0.1, each pressing at most one
// button.
bool GameHarness::PassWinScreen(float maxSeconds) {
    const double until = runtime_->time().time + maxSeconds;
    while (GameController::gameState != GameState::READY && runtime_->time().time < until) {
        if (engine::Button* button = bot::NextWinPathButton()) engine::UiTestDriver::Click(button->gameObject().Path());
        runtime_->RunFor(0.1f);
    }
    return GameController::gameState == GameState::READY;
}

// These accessors dereference without a null check, so they need a scene built by Boot.
GameController& GameHarness::game() const { return *GameController::SharedInstance(); }
LevelController& GameHarness::levels() const { return *game().levelController; }
GameScene& GameHarness::hud() const { return *GameScene::SharedInstance; }

LevelMission* GameHarness::Mission() const { return levels().lv.get(); }

bool GameHarness::Click(const std::string& path) { return engine::UiTestDriver::Click(path); }

bool GameHarness::IsActive(const std::string& path) const {
    engine::GameObject* o = runtime_->scene().Find(path);
    return o && o->activeInHierarchy();
}

// Problems come back as marker text holding the path, so a failed comparison shows what was
// missing. The object's own Text wins over one found among its children.
std::string GameHarness::TextAt(const std::string& path) const {
    engine::GameObject* o = runtime_->scene().Find(path);
    if (!o) return "<missing " + path + ">";
    auto* text = o->GetComponent<engine::Text>();
    if (!text) text = o->GetComponentInChildren<engine::Text>(true);
    return text ? text->text : "<no text at " + path + ">";
}

// Also 0 when the audio system has no recorder, so a zero alone does not prove that one was
// listening.
int GameHarness::SoundsPlayed(const std::string& clip) const {
    auto* recorder = engine::AudioSystem::Current().recorder();
    return recorder ? recorder->PlayCount(clip) : 0;
}

}  // namespace testsupport

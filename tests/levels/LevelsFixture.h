#pragma once
// What the shipped levels need to run headless: physics, input, an in-memory
// store and every component type registered. Builds either the real game
// scene (when its template is packaged) or, until then, the two pieces of it
// that play levels: a GameController and a LevelController.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Boot.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/LevelController.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"

namespace levels_test {

struct LevelsFixture : ::testing::Test {
    engine::Runtime runtime;
    engine::PhysicsWorld& physics = runtime.Service<engine::PhysicsWorld>();
    engine::InputManager& input = engine::InputManager::Current();

    LevelsFixture() {
        engine::SettingsStore::OpenInMemory();
        engine::Random::InitState(11);
        engine::ResetEngineForTests();
        ResetGameForTests();
        engine::Application::SetHeadless(true);  // ads close by themselves, as in a headless run
        RegisterAllComponents();
    }
    ~LevelsFixture() override {
        engine::ResetEngineForTests();
        ResetGameForTests();
        engine::Application::SetHeadless(true);  // ads close by themselves, as in a headless run
        engine::SettingsStore::Close();
    }

    // "DropTheBottle_01" ... as packaged, sorted.
    static std::vector<std::string> DropTheBottleTemplates() { return TemplatesNamed("DropTheBottle_"); }

    // The game plays only these templates, in this order (as --level A,B,... does).
    static void PlayOnly(std::vector<std::string> names) {
        GameOptions options;
        options.levels = std::move(names);
        GameOptions::Set(std::move(options));
    }

    // The packaged level templates whose names start with `prefix`, sorted.
    static std::vector<std::string> TemplatesNamed(const std::string& prefix) {
        std::vector<std::string> names;
        const auto dir = engine::Application::assetsPath() / "Levels" / "Prefabs";
        std::error_code error;  // no folder: no names, and the count check fails
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() == ".json" && stem.rfind(prefix, 0) == 0) names.push_back(stem);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The game as far as levels go: the real scene when it is packaged, else
    // a game controller wired to a level controller. Returns the game controller.
    GameController* StartGame() {
        if (engine::Resources::Exists<engine::Template>("Scenes/Game")) {
            if (engine::GameObject* scene = LoadGameScene())
                if (auto* game = scene->GetComponentInChildren<GameController>()) return game;
            ADD_FAILURE() << "Scenes/Game is packaged but did not build a game controller";
            return nullptr;
        }
        engine::GameObject* root = engine::GameObject::Create("Game");
        auto* game = engine::GameObject::Create("GameController", &root->transform())->AddComponent<GameController>();
        game->levelController =
            engine::GameObject::Create("LevelController", &root->transform())->AddComponent<LevelController>();
        runtime.Tick();
        game->SetupFinishedAndStartGame();
        return game;
    }
};

}  // namespace levels_test

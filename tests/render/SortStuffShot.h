/*
 * Shoot resets the process-wide state, opens a new settings store, then a window and the services,
 * stores the level's list index and only then loads the scene and runs it to the asked time. The
 * PNG is read back first, and the item positions are projected through the main camera while the
 * scene is still alive. The fixture owns the temporary folder that holds both the settings and the
 * picture.
 */
#pragma once
// A sorting level in the real game scene, rendered as `--screenshot` renders
// (offscreen window, GL backend, fresh data folder), started at the template's
// place in the level list. Besides the picture it keeps where each item and
// the countdown text showed, so a test can look at those pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "game/Boot.h"
#include "game/GameController.h"
#include "game/utils/JsonUtils.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "platform/app/AppLoop.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "platform/storage/SettingsStore.h"
#include "render/PngImage.h"

namespace render_test {

struct SortingShot {
    PngImage png;
    // Stays empty when a step of Shoot fails or the scene has no main camera.
    std::vector<engine::Vector2> items;  // screen points (pixels, y up)
    engine::Color cameraColor;
};

class SortingScreenshot : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lc_sort_shot_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The store opened by Shoot has its file in dir, so it is closed before the folder is
        // removed.
        engine::SettingsStore::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // ASSERT macros need a void function, so each failed step records ADD_FAILURE and returns the
    // shot with an empty png. Callers check png.empty() before reading pixels, since At does no
    // bounds check.
    SortingShot Shoot(const std::string& level, float atSeconds) {
        using namespace engine;
        SortingShot shot;
        // As a fresh process starts.
        ResetEngineForTests();
        ResetGameForTests();
        Application::SetPersistentDataPath(dir);
        SettingsStore::Open(dir / "settings.db");
        Runtime runtime(std::make_unique<RealClock>());
        GameWindow window;
        if (!window.Open({.preferOffscreen = true})) {
            ADD_FAILURE() << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
            return shot;
        }
        InstallEngineServices({.openAudioDevice = false});
        LocalAdNetworkSettings alwaysFills;
        alwaysFills.fillRate = 1;
        alwaysFills.failureRate = 0;
        LocalAdNetwork::InstallInRuntime(alwaysFills, std::make_unique<UiAdPresenter>());
        const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
        const auto names = text ? JsonUtils::DeserializeObject<std::vector<std::string>>(*text) : std::nullopt;
        const auto it = names ? std::find(names->begin(), names->end(), level) : names->end();
        if (!names || it == names->end()) {
            ADD_FAILURE() << level << " is not in the level list";
            return shot;
        }
        // Stores the zero-based position: the third name in the list is stored as 2. This comes
        // before LoadGameScene so that the scene starts on that level.
        SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(it - names->begin()));
        if (!LoadGameScene()) {
            ADD_FAILURE() << "the game scene did not load";
            return shot;
        }
        const auto file = dir / "level.png";
        if (!AppLoop::RunScreenshot(runtime, window, file, atSeconds)) {
            ADD_FAILURE() << "no screenshot written";
            return shot;
        }
        shot.png = PngImage::Load(file);
        // Read after the run with no tick in between, so the positions belong to the scene as the
        // run left it. Runtime is a local, so points are kept as plain numbers rather than
        // pointers to items that end with it.
        if (const Camera* camera = Camera::main()) {
            shot.cameraColor = camera->backgroundColor;
            for (const auto* item : runtime.scene().FindObjectsOfType<SortStuffDragable>()) {
                // Only x and y are kept. An item outside the view is still added, so tests must
                // check the point against the picture's size before sampling it.
                const Vector3 p = camera->WorldToScreenPoint(item->transform().position());
                shot.items.emplace_back(p.x, p.y);
            }
        }
        return shot;
    }
};

}  // namespace render_test

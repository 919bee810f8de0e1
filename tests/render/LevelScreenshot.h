#pragma once
// The real game scene started as `littlechores --screenshot FILE --at T`
// starts it (offscreen window, GL backend, fixed clock, fresh data folder),
// with the stored level set so that the first level played is the named
// template of the default level list. For a level type's picture test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "game/Boot.h"
#include "game/GameController.h"
#include "game/utils/JsonUtils.h"
#include "platform/app/AppLoop.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Runtime.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"
#include "render/PngImage.h"

namespace render_test {

class LevelScreenshot : public ::testing::Test {
protected:
    // The process-wide state a started game leaves behind.
    static void ResetServices() {
        engine::ResetEngineForTests();
        ResetGameForTests();
    }

    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lc_level_shot_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Nor this one into the next test.
        ResetServices();
        engine::SettingsStore::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    PngImage Shoot(const std::string& templateName, float atSeconds) {
        using namespace engine;
        Application::SetPersistentDataPath(dir);
        SettingsStore::Open(dir / "settings.db");
        const auto list = Resources::LoadText("Levels/Jsons/levels_variant_0");
        const auto names = list ? JsonUtils::DeserializeObject<std::vector<std::string>>(*list) : std::nullopt;
        int index = -1;
        for (size_t i = 0; names && i < names->size(); ++i)
            if ((*names)[i] == templateName) index = static_cast<int>(i);
        if (index < 0) {
            ADD_FAILURE() << templateName << " is not in the level list";
            return {};
        }
        SettingsStore::SetInt(GameController::KEY_LEVEL, index);
        // A game started earlier in this process must not leak into this one.
        ResetServices();
        Runtime runtime(std::make_unique<RealClock>());
        GameWindow window;
        if (!window.Open({.preferOffscreen = true})) {
            ADD_FAILURE() << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
            return {};
        }
        InstallEngineServices({.openAudioDevice = false});
        if (!LoadGameScene()) {
            ADD_FAILURE() << "the game scene did not load";
            return {};
        }
        const std::filesystem::path file = dir / "level.png";
        if (!AppLoop::RunScreenshot(runtime, window, file, atSeconds)) {
            ADD_FAILURE() << "no screenshot written";
            return {};
        }
        return PngImage::Load(file);
    }
};

}  // namespace render_test

#pragma once
// The shipped sorting templates played the way the game plays them: the real
// game scene, the level list entry of the template as the stored level, and
// autoplay with the bot table picking the bot. One run per template and seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "game/GameController.h"
#include "game/utils/JsonUtils.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"

namespace levels_test {

struct SortingRun : LevelsFixture {
    // Index of `name` in the first level list (-1 when it is not listed).
    static int ListIndex(const std::string& name) {
        const auto text = engine::Resources::LoadText("Levels/Jsons/levels_variant_0");
        if (!text) return -1;
        const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
        if (!names) return -1;
        const auto it = std::find(names->begin(), names->end(), name);
        return it == names->end() ? -1 : static_cast<int>(it - names->begin());
    }

    // The autoplay line of one level started at the template's place in the list.
    std::string PlayThroughTheGame(const std::string& name, uint32_t seed) {
        const int index = ListIndex(name);
        if (index < 0) {
            ADD_FAILURE() << name << " is not in levels_variant_0";
            return {};
        }
        engine::SettingsStore::SetInt(GameController::KEY_LEVEL, index);
        if (!StartGame()) return {};
        testing::internal::CaptureStdout();
        bot::StartAutoplay(1, seed);
        runtime.RunUntil([] { return engine::Application::quitRequested(); }, 400.0f);
        const std::string out = testing::internal::GetCapturedStdout();
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);)
            if (line.rfind("autoplay:", 0) == 0) return line;
        return out;
    }

    static std::vector<std::tuple<std::string, uint32_t>> WithSeeds(const std::vector<std::string>& names) {
        std::vector<std::tuple<std::string, uint32_t>> out;
        for (const auto& name : names)
            for (uint32_t seed = 1; seed <= 5; ++seed) out.emplace_back(name, seed);
        return out;
    }
};

}  // namespace levels_test

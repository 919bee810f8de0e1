// Where a run finds its resources: beside an installed binary first, then the
// source tree it was built from; a folder without the game scene is not taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/app/Application.h"

namespace fs = std::filesystem;
using engine::Application;

namespace {

struct AssetsLocation : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("lc-install-" + std::to_string(std::random_device{}()));
    fs::path bin = root / "prefix" / "bin";
    fs::path installed = root / "prefix" / "share" / "littlechores";
    fs::path source = root / "src" / "assets";

    AssetsLocation() { fs::create_directories(bin); }
    ~AssetsLocation() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void AddScene(const fs::path& assets) {
        fs::create_directories(assets / "Scenes");
        std::ofstream(assets / "Scenes" / "Game.json") << "{}";
    }
};

TEST_F(AssetsLocation, InstalledResourcesComeFirstThenTheSourceTree) {
    std::string searched;
    AddScene(source);
    EXPECT_EQ(Application::FindAssets(bin, source, searched), source.lexically_normal());

    AddScene(installed);
    EXPECT_EQ(Application::FindAssets(bin, source, searched), installed.lexically_normal());
}

TEST_F(AssetsLocation, NothingFoundNamesEveryPlaceLookedAt) {
    fs::create_directories(installed);  // a folder without the game scene does not count
    std::string searched;
    EXPECT_TRUE(Application::FindAssets(bin, source, searched).empty());
    EXPECT_NE(searched.find(installed.lexically_normal().string()), std::string::npos) << searched;
    EXPECT_NE(searched.find(source.string()), std::string::npos) << searched;
}

}  // namespace

/*
 * Checks how resources are found by path, turned into objects by the loader registered for their
 * type, cached, and dropped again. Each test writes small files into a temporary assets folder
 * that the fixture sets up, then asks for them by a path without extension. Two loaders defined
 * here stand for the simple case and for a resource that loads another one. The Clip loader also
 * counts its runs in a global, which shows whether a call reached the loader or was answered from
 * the cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "unit/resources/TestAssets.h"

using namespace engine;
using testassets::ErrorLines;
using testassets::TempAssets;

namespace {

struct Clip {
    std::string path;
    size_t bytes = 0;
};

// A resource that holds another one, as a material holds its texture.
struct Bundle {
    std::shared_ptr<TextAsset> text;
};

// Goes up on every run of the Clip loader, failed ones included, because the count is raised
// before the header is checked.
int clipLoads = 0;

void RegisterTestLoaders() {
    // The return type is spelled out because one branch returns nullptr and the other a
    // shared_ptr, which a lambda cannot deduce to one type.
    Resources::RegisterLoader<Clip>({".wav", ".ogg"}, [](const ResourceData& data) -> std::shared_ptr<Clip> {
        ++clipLoads;
        if (data.bytes.rfind("RIFF", 0) != 0) {
            Log::Error("Clip '" + data.path + "' is not a wave file");
            return nullptr;
        }
        return std::make_shared<Clip>(Clip{data.path, data.bytes.size()});
    });
    Resources::RegisterLoader<Bundle>({".bundle"}, [](const ResourceData& data) {
        // The whole content of the file is the path of the text, so a trailing newline would
        // become part of it. Load is entered again here while the outer Load is still running.
        return std::make_shared<Bundle>(Bundle{Resources::Load<TextAsset>(data.bytes)});
    });
}

struct ResourcesTest : ::testing::Test {
    void SetUp() override {
        // The assets member is built before SetUp runs, so the empty folder is already current.
        // The counter is global and must start again for each test.
        RegisterTestLoaders();
        clipLoads = 0;
    }
    TempAssets assets;
};

}  // namespace

TEST_F(ResourcesTest, LoadsTextByExtensionlessPathAndCachesIt) {
    assets.Write("Levels/Jsons/levels_variant_0.json", R"(["A", "B"])");
    const auto text = Resources::Load<TextAsset>("Levels/Jsons/levels_variant_0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, R"(["A", "B"])");
    EXPECT_EQ(text->path, "Levels/Jsons/levels_variant_0");
    EXPECT_EQ(Resources::Load<TextAsset>("Levels/Jsons/levels_variant_0"), text);
    EXPECT_EQ(Resources::LoadText("Levels/Jsons/levels_variant_0"), text->text);
}

TEST_F(ResourcesTest, MissingOrUnacceptablePathsAreEmptyWithoutThrowing) {
    assets.Write("Sounds/button.wav", "RIFF....");
    // The explicit length 15 keeps the zero byte: 13 characters of "Sounds/button", the zero and
    // the x. Without it the string would end at the zero and name the real file.
    const std::vector<std::string> paths = {
        "Sounds/none", "", "Sounds/", "/etc/passwd", "../outside", "Sounds/../Sounds/button", "Sounds//button",
        "Sounds\\button", "C:/x", std::string("Sounds/button\0x", 15)};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        // Starts at the value a failed load must not leave, so a Load that forgets to set the
        // status is noticed.
        LoadStatus status = LoadStatus::Loaded;
        EXPECT_EQ(Resources::Load<Clip>(path, status), nullptr);
        EXPECT_EQ(status, LoadStatus::Missing);
        EXPECT_FALSE(Resources::LoadText(path).has_value());
    }
    // A type nobody registered a loader for.
    EXPECT_EQ(Resources::Load<int>("Sounds/button"), nullptr);
    // Only the extensions of the requested type count.
    EXPECT_EQ(Resources::Load<TextAsset>("Sounds/button"), nullptr);
    // The clip does load, so the two nulls above come from the requested type and not from an
    // absent file.
    EXPECT_NE(Resources::Load<Clip>("Sounds/button"), nullptr);
}

TEST_F(ResourcesTest, RegisteredLoaderGetsTheBytesAndItsFailuresAreNotCached) {
    assets.Write("Sounds/button.ogg", "RIFFabcd");
    assets.Write("Sounds/broken.wav", "not a wave");
    const auto clip = Resources::Load<Clip>("Sounds/button");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->bytes, 8u);

    ErrorLines errors;
    LoadStatus status;
    EXPECT_EQ(Resources::Load<Clip>("Sounds/broken", status), nullptr);
    EXPECT_EQ(status, LoadStatus::Failed);
    EXPECT_EQ(Resources::Load<Clip>("Sounds/broken"), nullptr);
    // One run for the button and two for the broken file, each of which also logs one error line.
    EXPECT_EQ(clipLoads, 3);  // tried again, never cached
    EXPECT_EQ(errors.lines().size(), 2u);
}

TEST_F(ResourcesTest, LoadAllReadsAFolderAndItsSubfoldersInPathOrder) {
    assets.Write("Sounds/b.wav", "RIFF");
    assets.Write("Sounds/a.ogg", "RIFF");
    assets.Write("Sounds/ui/click.wav", "RIFF");
    assets.Write("Sounds/readme.txt", "not a clip");
    assets.Write("Sounds/bad.wav", "junk");
    assets.Write("Other/c.wav", "RIFF");
    ErrorLines errors;
    std::vector<std::string> paths;
    for (const auto& clip : Resources::LoadAll<Clip>("Sounds")) paths.push_back(clip->path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Sounds/a", "Sounds/b", "Sounds/ui/click"}));
    EXPECT_EQ(errors.lines().size(), 1u);  // the bad one, skipped
    EXPECT_TRUE(Resources::LoadAll<Clip>("Nowhere").empty());
    EXPECT_TRUE(Resources::LoadAll<Clip>("../").empty());
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyWhatNothingHolds) {
    assets.Write("Texts/a.txt", "a");
    assets.Write("Texts/b.txt", "b");
    assets.Write("Texts/c.txt", "c");
    assets.Write("Bundles/x.bundle", "Texts/c");
    auto a = Resources::Load<TextAsset>("Texts/a");
    Resources::Load<TextAsset>("Texts/b");
    auto bundle = Resources::Load<Bundle>("Bundles/x");
    ASSERT_NE(bundle->text, nullptr);
    // The texts a and b, the bundle, and Texts/c, which the bundle's loader brought in.
    EXPECT_EQ(Resources::CachedCount(), 4u);

    // The result for b was discarded, so only the cache still has it, while a and the bundle are
    // held by locals and c by the bundle.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);  // b
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
    bundle.reset();
    // Dropping the bundle releases the last outside hold on its text, so one call has to go on
    // until nothing more comes free.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);  // the bundle, then the text it held
    a.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(Resources::CachedCount(), 0u);

    // A dropped resource loads again from its file.
    assets.Write("Texts/a.txt", "changed");
    EXPECT_EQ(Resources::LoadText("Texts/a"), "changed");
}

TEST_F(ResourcesTest, ChangingTheAssetsFolderForgetsTheCache) {
    assets.Write("Texts/a.txt", "first");
    const auto first = Resources::Load<TextAsset>("Texts/a");
    // Building a second TempAssets switches the folder and clears the cache. The text in first is
    // still held, yet the same path must now read the new file.
    TempAssets other;
    other.Write("Texts/a.txt", "second");
    EXPECT_EQ(Resources::LoadText("Texts/a"), "second");
}

/*
 * Exercises the on-disk video cache and the settings records that go with it, without any network.
 * A video counts as usable when its file lies in the cache and a readable record exists under a
 * key made from its path; the tests break one half or the other and check what is kept, listed or
 * deleted. Each test works in its own temporary data folder with an in-memory settings store, so
 * files and records start empty. Paths from the server are treated as untrusted input that must
 * not reach outside the cache folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"
#include "platform/storage/SettingsStore.h"
#include "services/core/ResetForTests.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/CrossPromoCache.h"
#include "services/crosspromo/MobileCrossPromoWrapper.h"
#include "services/crosspromo/SerializerUtils.h"
#include "services/crosspromo/SettingsStoreUtils.h"

using engine::Application;
using engine::FileSystem;
using engine::LogCapture;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

// Unless a bundle is given, each id gets its own, so an installed check can single out one asset.
// The game is set on every asset made here; a test that needs one without it resets the field.
AssetRef Asset(int id, std::string path, std::string bundle = "") {
    auto a = std::make_shared<AssetModel>();
    a->id = id;
    a->file_path = std::move(path);
    a->file_url = "http://127.0.0.1/videos/" + std::to_string(id) + ".mp4";
    a->game = GameToPromote{"Game" + std::to_string(id), id,
                            bundle.empty() ? "com.example.g" + std::to_string(id) : bundle, ""};
    return a;
}

class CacheManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lc-cache-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so after this call pattern holds the name of
        // the new folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        // The data path is global state: it is saved here and put back in TearDown, so later tests
        // do not point at a deleted folder.
        previousData = Application::persistentDataPath();
        Application::SetPersistentDataPath(data);
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        // The cache folder is made under the data path, so that path has to be set first.
        CacheManager::CreateCacheIfNoExist();
        cache = data / "VexaAds";
    }
    void TearDown() override {
        // Services are reset while the temporary folder still exists and is still the data path;
        // only then is the path restored and the folder removed.
        ResetServicesForTests();
        Application::SetPersistentDataPath(previousData);
        fs::remove_all(data);
    }

    // A cached video with its record, as a download leaves it.
    void Cache(const AssetRef& asset) {
        ASSERT_TRUE(CacheManager::WriteFile(asset->file_path, Bytes("video " + std::to_string(asset->id))));
        SettingsStoreUtils::SaveAsset(*asset);
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    // Strips the temporary folder from the listing so tests can name files as the server would.
    // The order of the listing is kept, and tests that compare whole lists depend on it.
    std::vector<std::string> CachedRelative() const {
        std::vector<std::string> names;
        for (const auto& f : CacheManager::GetAllFilesFromCache())
            names.push_back(fs::path(f).lexically_relative(cache).string());
        return names;
    }

    fs::path data, cache, previousData;
};

TEST_F(CacheManagerTest, KeysJoinTheHoldingFolderAndTheFileName) {
    EXPECT_EQ(CacheManager::Path(), (data / "VexaAds").string() + "/");
    EXPECT_TRUE(fs::is_directory(cache));
    const std::string base = CacheManager::Path();
    struct Case {
        std::string path, key;
    };
    // The key is the last folder plus the file name, with no separator. Folders further up are
    // dropped, and the cache folder itself does not count: a file directly in it has its bare name
    // as key, whether the path is full or relative.
    const Case cases[] = {
        {"42/promo.mp4", "42promo.mp4"},
        {base + "42/promo.mp4", "42promo.mp4"},
        {"promo.mp4", "promo.mp4"},
        {base + "promo.mp4", "promo.mp4"},
        {"a/b/7/clip.webm", "7clip.webm"},
        {base + "a/b/7/clip.webm", "7clip.webm"},
        {"/elsewhere/7/clip.webm", "7clip.webm"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsStoreUtils::GetKey(c.path), c.key) << c.path;
    EXPECT_TRUE(CacheManager::CompareTwoFilesName(base + "42/promo.mp4", "42/promo.mp4"));
    // The same file name in another folder is a different video.
    EXPECT_FALSE(CacheManager::CompareTwoFilesName(base + "43/promo.mp4", "42/promo.mp4"));
    EXPECT_EQ(CacheManager::GetCurrentDirectory("a/b/7/clip.webm"), "7");

    try {
        CacheManager::CreateDirectoriesIfNoExist("promo.mp4", true);
        // Reached only when nothing was thrown; a different exception type would escape the catch
        // and fail the test too.
        ADD_FAILURE() << "no error for a file path without a folder";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Wrong Directory Name");
    }
}

TEST_F(CacheManagerTest, WritesListsAndDeletesVideosInsideTheCache) {
    ASSERT_TRUE(CacheManager::WriteFile("42/promo.mp4", Bytes("first")));
    // A second write to the same path replaces the contents; the listing below shows the file
    // once.
    ASSERT_TRUE(CacheManager::WriteFile("42/promo.mp4", Bytes("second")));
    ASSERT_TRUE(CacheManager::WriteFile("top.mp4", Bytes("top")));
    EXPECT_TRUE(CacheManager::IsFileExist("42/promo.mp4"));
    EXPECT_FALSE(CacheManager::IsFileExist("43/promo.mp4"));
    std::string text;
    ASSERT_TRUE(FileSystem::ReadText(cache / "42" / "promo.mp4", text));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(CachedRelative(), (std::vector<std::string>{"42/promo.mp4", "top.mp4"}));
    EXPECT_EQ(CacheManager::ResolveFile("42/promo.mp4"), cache / "42" / "promo.mp4");

    // Deleting takes the full path as listed, or the path inside the cache.
    EXPECT_TRUE(CacheManager::DeleteFile(CacheManager::Path() + "42/promo.mp4"));
    EXPECT_TRUE(CacheManager::DeleteFile("top.mp4"));
    EXPECT_TRUE(CachedRelative().empty());
}

TEST_F(CacheManagerTest, ServerPathsThatLeaveTheCacheAreRefusedBeforeTouchingAnyFile) {
    FileSystem::WriteAtomic(data / "precious.txt", std::string_view("keep"));
    fs::create_directories(data / "outside");
    // Makes 42/promo.mp4 look harmless as text while its folder really leads outside, so checking
    // the text of a path alone would not catch it.
    fs::create_directory_symlink(data / "outside", cache / "42");
    LogCapture log;
    // The list covers climbing out directly, climbing out after a real-looking folder, an absolute
    // path, a linked folder, backslash separators and an empty path.
    for (const std::string path : {"../precious.txt", "../escape.mp4", "/tmp/absolute.mp4", "a/../../b.mp4",
                                   "42/promo.mp4", "..\\..\\x.mp4", ""}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the message found below belongs to this one.
        log.Clear();
        EXPECT_FALSE(CacheManager::WriteFile(path, Bytes("evil")));
        EXPECT_TRUE(log.Contains("Refused cache file path"));
        // ../precious.txt does exist on disk, so the answer here comes from the refusal and not
        // from a missing file.
        EXPECT_FALSE(CacheManager::IsFileExist(path));
        EXPECT_TRUE(CacheManager::ResolveFile(path).empty());
        EXPECT_FALSE(CacheManager::DeleteFile(path));
    }
    EXPECT_FALSE(fs::exists("/tmp/absolute.mp4"));
    EXPECT_FALSE(fs::exists(data / "escape.mp4"));
    EXPECT_TRUE(fs::is_empty(data / "outside"));

    // A full path outside the cache is not deleted either.
    log.Clear();
    EXPECT_FALSE(CacheManager::DeleteFile((data / "precious.txt").string()));
    // This path starts with the cache folder as text but resolves to its parent, so comparing
    // prefixes is not enough.
    EXPECT_FALSE(CacheManager::DeleteFile(CacheManager::Path() + "../precious.txt"));
    EXPECT_TRUE(log.Contains("Deleting file failed"));
    std::string text;
    ASSERT_TRUE(FileSystem::ReadText(data / "precious.txt", text));
    EXPECT_EQ(text, "keep");
}

TEST_F(CacheManagerTest, FilesInCacheListsTheIdsOfRecordedFiles) {
    EXPECT_EQ(SerializerUtils::VideosFromCache(), "");
    Cache(Asset(42, "42/a.mp4"));
    Cache(Asset(7, "7/b.mp4"));
    ASSERT_TRUE(CacheManager::WriteFile("9/orphan.mp4", Bytes("no record")));
    // The file in folder 9 has no record and so no id to report. 42 comes before 7, so the ids are
    // not in numeric order.
    EXPECT_EQ(SerializerUtils::VideosFromCache(), "42,7");
}

TEST_F(CacheManagerTest, CleanCacheDeletesFilesNoLongerPromotedWithTheirRecords) {
    const AssetRef a = Asset(1, "1/a.mp4"), b = Asset(2, "2/b.mp4"), stale = Asset(3, "3/c.mp4");
    Cache(a);
    Cache(b);
    Cache(stale);
    FileSystem::WriteAtomic(data / "target.txt", std::string_view("not ours"));
    // A link inside the cache to a file outside it: cleaning must not follow it and delete the
    // target.
    fs::create_symlink(data / "target.txt", cache / "planted.mp4");

    CrossPromoCache::CleanCache({a, b});
    // Asset 3 is missing from the promoted list, so its file goes, and its record under 3c.mp4
    // goes with it.
    EXPECT_EQ(CachedRelative(), (std::vector<std::string>{"1/a.mp4", "2/b.mp4"}));
    EXPECT_TRUE(SettingsStore::HasKey("1a.mp4"));
    EXPECT_TRUE(SettingsStore::HasKey("2b.mp4"));
    EXPECT_FALSE(SettingsStore::HasKey("3c.mp4"));
    EXPECT_TRUE(fs::exists(data / "target.txt"));

    // An empty list means nothing is promoted any more, so the whole cache is emptied.
    CrossPromoCache::CleanCache({});
    EXPECT_TRUE(CachedRelative().empty());
    EXPECT_FALSE(SettingsStore::HasKey("1a.mp4"));
}

TEST_F(CacheManagerTest, OfflineTheAssetsAreRebuiltFromRecordedFilesAndTheRestIsDeleted) {
    Cache(Asset(1, "1/a.mp4"));
    Cache(Asset(2, "2/b.mp4"));
    Cache(Asset(3, "c.mp4"));
    ASSERT_TRUE(CacheManager::WriteFile("4/no-record.mp4", Bytes("x")));
    ASSERT_TRUE(CacheManager::WriteFile("5/bad-record.mp4", Bytes("x")));
    // The key matches the file, so a record is found, but its text cannot be parsed. That counts
    // the same as having none.
    SettingsStore::SetString("5bad-record.mp4", "{broken");

    CrossPromoInfo info;
    // An entry already in the list with no file behind it: the rebuild has to replace the list,
    // not add to it.
    info.Assets.push_back(Asset(99, "99/old.mp4"));
    CrossPromoCache::FillAssetsListFromCache(info);
    // A set, because the order of the rebuilt list is not part of this check.
    std::set<int> ids;
    for (const auto& a : info.Assets) ids.insert(a->id);
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));  // c.mp4 lies directly in the cache and is found too
    EXPECT_EQ(CachedRelative(), (std::vector<std::string>{"1/a.mp4", "2/b.mp4", "c.mp4"}));
}

TEST_F(CacheManagerTest, InstalledGamesAreSetAsideAndNeverPromoted) {
    MobileCrossPromoWrapper::SetInstalledCheck(
        [](const GameToPromote& game) { return game.bundle_id == "com.example.installed"; });
    CrossPromoInfo info;
    info.CurrentGame = std::make_shared<GameModel>();
    info.CurrentGame->promote_assets = {Asset(1, "1/a.mp4"), Asset(2, "2/b.mp4", "com.example.installed"),
                                        Asset(3, "3/c.mp4")};
    // Asset 3 now names no game, so there is nothing to look up as installed, and it stays
    // promotable.
    info.CurrentGame->promote_assets.back()->game.reset();
    CrossPromoCache::FilterAssets(info);
    ASSERT_EQ(info.Assets.size(), 2u);
    EXPECT_EQ(info.Assets[0]->id, 1);
    EXPECT_EQ(info.Assets[1]->id, 3);
    ASSERT_EQ(info.GamesInstalled.size(), 1u);
    EXPECT_EQ(info.GamesInstalled[0], info.CurrentGame->promote_assets[1]);  // the same record, not a copy

    // A second pass rebuilds Assets from the game's list but appends to GamesInstalled, so asset 2
    // is then in it twice.
    CrossPromoCache::FilterAssets(info);
    EXPECT_EQ(info.Assets.size(), 2u);
    EXPECT_EQ(info.GamesInstalled.size(), 2u);  // kept, as the client keeps it
}

}  // namespace

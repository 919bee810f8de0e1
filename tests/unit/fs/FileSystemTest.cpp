/*
 * Runs the file helpers against a real directory tree on disk: joining relative paths under a
 * root, writing files atomically, deleting and listing. The fixture builds a new temporary tree
 * for each test, with symbolic links that lead outside, stay inside or point at nothing, and
 * removes it afterwards. Failure shows as an empty path or false, with a reason passed out through
 * an optional string pointer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/FileSystem.h"

using engine::FileSystem;
namespace fs = std::filesystem;

namespace {

struct FileSystemTest : ::testing::Test {
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so it needs a writable buffer;
        // after the call the same string holds the name of the created folder.
        std::string pattern = (fs::temp_directory_path() / "lc-fs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        root = base / "cache";
        outside = base / "elsewhere";
        fs::create_directories(root / "inner");
        fs::create_directories(outside);
        fs::create_directory_symlink(outside, root / "escape");           // leads out
        fs::create_directory_symlink(root / "inner", root / "alias");     // stays in
        // A link may be created before its target. This one never gets a target, and secret.txt is
        // missing until the deletion test writes it, so in the other tests inner/link.mp4 dangles
        // too.
        fs::create_symlink(base / "nowhere" / "x.mp4", root / "dangling.mp4");
        fs::create_symlink(outside / "secret.txt", root / "inner" / "link.mp4");
    }
    // remove_all deletes links as entries and does not follow them, so the escape link is no
    // hazard here.
    void TearDown() override { fs::remove_all(base); }

    fs::path base, root, outside;
};

TEST_F(FileSystemTest, SafeJoinKeepsServerPathsInsideTheRoot) {
    struct Case {
        const char* relative;
        bool allowed;
    };
    const Case cases[] = {
        {"42/promo.mp4", true},
        {"promo.mp4", true},
        {"a/b/c/deep.mp4", true},
        {"./42//promo.mp4", true},
        {"alias/clip.mp4", true},  // a link that stays inside is fine
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../elsewhere/x.mp4", false},
        {"a/../../b", false},
        {"a/../b", false},  // harmless here, but no ".." is accepted at all
        {"42\\..\\..\\x.mp4", false},
        {"escape/x.mp4", false},
        {"escape", false},
        {"dangling.mp4", false},
        {"inner/link.mp4", false},
        {".", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        std::string why;
        const fs::path joined = FileSystem::SafeJoin(root, c.relative, &why);
        EXPECT_EQ(!joined.empty(), c.allowed) << why;
        if (c.allowed) {
            // The result is tidied as text only: "./42//promo.mp4" comes back as 42/promo.mp4
            // under the root, while "alias/clip.mp4" keeps the link's name and is not rewritten to
            // inner.
            EXPECT_EQ(joined, root / fs::path(c.relative).lexically_normal());
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
    // The explicit length keeps the embedded NUL. Built from a plain C string the name would end
    // at "a" and be accepted.
    std::string withNul("a\0b", 3);
    EXPECT_TRUE(FileSystem::SafeJoin(root, withNul).empty());
}

TEST_F(FileSystemTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
    const fs::path file = root / "inner" / "data.bin";
    std::string error;
    ASSERT_TRUE(FileSystem::WriteAtomic(file, std::string_view("first"), &error)) << error;
    ASSERT_TRUE(FileSystem::WriteAtomic(file, std::string_view("second"), &error)) << error;
    std::string text;
    ASSERT_TRUE(FileSystem::ReadText(file, text));
    EXPECT_EQ(text, "second");

    // A link at the target is replaced by the file, its target left alone.
    const fs::path target = outside / "victim.txt";
    FileSystem::WriteAtomic(target, std::string_view("keep"));
    fs::create_symlink(target, root / "planted.bin");
    ASSERT_TRUE(FileSystem::WriteAtomic(root / "planted.bin", std::string_view("mine"), &error)) << error;
    ASSERT_TRUE(FileSystem::ReadText(target, text));
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(fs::is_symlink(root / "planted.bin"));

    // Missing parent folders are not created by the write; it fails and fills in the reason.
    EXPECT_FALSE(FileSystem::WriteAtomic(root / "no-such-folder" / "x.bin", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());

    // The indices below rely on the listing being ordered by name. The link counts as a file
    // although its target does not exist in this test.
    const auto files = FileSystem::ListFiles(root / "inner");
    ASSERT_EQ(files.size(), 2u);  // data.bin and link.mp4, no leftovers
    EXPECT_EQ(files[0].filename(), "data.bin");
    EXPECT_EQ(files[1].filename(), "link.mp4");
}

TEST_F(FileSystemTest, DeleteRemovesLinksNotTheirTargetsAndListingSkipsLinkedFolders) {
    FileSystem::WriteAtomic(outside / "secret.txt", std::string_view("secret"));
    FileSystem::WriteAtomic(root / "top.mp4", std::string_view("v"));
    std::vector<std::string> names;
    // Following alias would add alias/link.mp4, and following escape would add escape/secret.txt;
    // their absence shows that linked folders are not entered.
    for (const auto& f : FileSystem::ListFiles(root)) names.push_back(f.lexically_relative(root).string());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.mp4", "inner/link.mp4", "top.mp4"}));
    // With false the listing stays at the top level, which leaves dangling.mp4 and top.mp4.
    EXPECT_EQ(FileSystem::ListFiles(root, false).size(), 2u);

    EXPECT_TRUE(FileSystem::Delete(root / "inner" / "link.mp4"));
    EXPECT_TRUE(fs::exists(outside / "secret.txt"));
    EXPECT_TRUE(FileSystem::Delete(root / "inner" / "link.mp4"));  // already gone: fine
    std::string error;
    // The folder is empty by now, so the refusal comes from its being a folder and not from its
    // contents.
    EXPECT_FALSE(FileSystem::Delete(root / "inner", &error));
    EXPECT_TRUE(fs::is_directory(root / "inner"));
    EXPECT_TRUE(FileSystem::ListFiles(base / "missing").empty());
}

}  // namespace

// The video and HTTP modules are opened on first use; a game installed
// without them runs on: no video, offline, one logged error per module.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/Modules.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

TEST(MissingModules, AMissingModuleIsOneErrorAndNoEntry) {
    engine::LogCapture log;
    EXPECT_EQ(engine::Modules::Symbol("no-such-module", "lc_no_such_module"), nullptr);
    EXPECT_EQ(engine::Modules::Symbol("no-such-module", "lc_no_such_module"), nullptr);
    EXPECT_EQ(log.Count("module no-such-module could not be loaded"), 1);
    // The real ones are found beside the test binary, as beside the game.
    EXPECT_NE(engine::Modules::Symbol("http", "lc_http_module"), nullptr);
    EXPECT_EQ(engine::Modules::Symbol("http", "lc_no_such_entry"), nullptr);
    EXPECT_EQ(engine::Modules::Symbol("http", "lc_no_such_entry"), nullptr);
    EXPECT_EQ(log.Count("module http has no entry lc_no_such_entry"), 1);
    // A wrong entry does not take the module away.
    EXPECT_NE(engine::Modules::Symbol("http", "lc_http_module"), nullptr);
}

TEST(MissingModules, TheGamePlaysOfflineWithoutThem) {
    const fs::path dir = fs::temp_directory_path() / ("lc-no-modules-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "modules");  // empty: neither module is there
    const fs::path output = dir / "out.txt";
    const std::string command = "LC_MODULE_DIR=" + (dir / "modules").string() + " " + LC_GAME_BINARY +
                                " --headless --autoplay 2 --seed 3 --data-dir " + (dir / "data").string() + " >" +
                                output.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << text.str();
    EXPECT_EQ(Count(text.str(), "autoplay: level "), 2) << text.str();
    // The services ask for the network many times; the missing module is said once.
    EXPECT_EQ(Count(text.str(), "module http could not be loaded"), 1) << text.str();
}

}  // namespace

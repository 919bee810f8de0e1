// The executable's command line: what each option sets, and the inputs it
// refuses (a scene name is part of a resource path).
#include <gtest/gtest.h>

#include "game/GameOptions.h"
#include "platform/app/CommandLine.h"

namespace {

using engine::CommandLine;

// The engine's options and the game's, parsed together as main does.
struct CommandLineOptions : engine::CommandLineOptions, GameOptions {};

// Parses arguments that must be accepted. The one object is passed twice, once as the engine's
// options and once as the game's, since it derives from both. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value; on failure the parser's message is
// printed.
CommandLineOptions ParseOk(const std::vector<std::string>& args) {
    CommandLineOptions o;
    std::string error;
    EXPECT_TRUE(GameOptions::Parse(args, o, o, error)) << error;
    return o;
}

TEST(CommandLine, OptionsSetWhatTheGameReads) {
    const CommandLineOptions none = ParseOk({});
    EXPECT_FALSE(none.runsHeadless());
    EXPECT_EQ(none.scenePath(), "Scenes/Game");
    EXPECT_FALSE(none.variant.has_value());

    // The seed is the largest 32-bit unsigned value, 4294967295, one below the first refused in
    // the next test. The scene is given as a bare name and gets its folder in scenePath.
    const CommandLineOptions o =
        ParseOk({"--autoplay", "3", "--data-dir", "/tmp/lc", "--variant", "2", "--seed", "4294967295", "--scene",
                 "TestAds", "--screenshot", "out.png", "--at", "2.5", "--seconds", "30"});
    EXPECT_EQ(o.autoplay, 3);
    EXPECT_TRUE(o.runsHeadless()) << "autoplay alone runs headless";
    EXPECT_EQ(o.dataDir, "/tmp/lc");
    EXPECT_EQ(o.variant, 2);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.scenePath(), "Scenes/TestAds");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_FLOAT_EQ(o.at, 2.5f);
    EXPECT_EQ(o.seconds, 30.0f);

    // An explicit window wins over the headless run that autoplay would otherwise imply.
    EXPECT_FALSE(ParseOk({"--autoplay", "1", "--window"}).runsHeadless());
    EXPECT_TRUE(ParseOk({"--headless"}).runsHeadless());
    EXPECT_TRUE(ParseOk({"--demo-render"}).demoRender);
    EXPECT_TRUE(ParseOk({"--help"}).help);
    EXPECT_TRUE(ParseOk({"--version"}).version);
    // The list is split at the commas and keeps its order.
    EXPECT_EQ(ParseOk({"--level", "Pipe_01,Knife_02"}).levels, (std::vector<std::string>{"Pipe_01", "Knife_02"}));
    const CommandLineOptions icon = ParseOk({"--icon", "icon.png", "--icon-size", "64"});
    EXPECT_EQ(icon.icon, "icon.png");
    EXPECT_EQ(icon.iconSize, 64);

    // Current options are shared by the whole process, so the defaults are put back below for the
    // tests that follow.
    GameOptions::Set(o);
    EXPECT_EQ(GameOptions::Current().variant, 2);
    GameOptions::Set({});
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // The values sit near the limits or have the wrong form. NaN needs a check of its own kind: it
    // compares false with any number, so a plain test for below zero would let it through. An icon
    // size of 64 is accepted above, while 8 and 4096 fall outside the range.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--autoplay"},            // no value
        {"--autoplay", "0"},       // no levels
        {"--autoplay", "3x"},      // trailing junk
        {"--seed", "-1"},          // negative
        {"--seed", "4294967296"},  // beyond 32 bits
        {"--variant", "-2"},
        {"--at", "-1"},
        {"--at", "nan"},
        {"--seconds", "0"},
        {"--scene", "../../etc/passwd"},  // not a plain name
        {"--scene", "Sub/Scene"},
        {"--scene", ""},
        {"--data-dir", ""},
        {"--icon", ""},
        {"--level", "Pipe_01,"},
        {"--level", "../x"},
        {"--icon-size", "8"},
        {"--icon-size", "4096"},
    };
    for (const auto& args : bad) {
        CommandLineOptions o;
        std::string error;
        // The value is printed only if there is one, as a case may hold the option alone.
        EXPECT_FALSE(GameOptions::Parse(args, o, o, error)) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

// The engine alone knows none of the game's options; main adds them, and
// --help lists both. A refused value leaves what the caller had.
TEST(CommandLine, TheGameAddsItsOptionsToTheEngines) {
    engine::CommandLineOptions engineOnly;
    std::string error;
    EXPECT_FALSE(CommandLine::Parse({"--autoplay", "3"}, engineOnly, error));
    EXPECT_EQ(error, "unknown option '--autoplay'");
    EXPECT_TRUE(CommandLine::Parse({"--headless", "--scene", "TestAds"}, engineOnly, error)) << error;
    EXPECT_TRUE(engineOnly.headless);

    CommandLineOptions kept;
    kept.variant = 7;
    kept.dataDir = "/kept";
    // Two good options come before the bad seed. Values written straight into the result would
    // leave variant 2 and the new folder behind; the caller must still see 7 and its own folder.
    EXPECT_FALSE(GameOptions::Parse({"--variant", "2", "--data-dir", "/tmp/lc", "--seed", "x"}, kept, kept, error));
    EXPECT_EQ(kept.variant, 7);
    EXPECT_EQ(kept.dataDir, "/kept");

    const std::string usage = GameOptions::Usage();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(usage.rfind("usage: littlechores [options]\n", 0), 0u) << usage;
    for (const char* option : {"--autoplay N", "--variant N", "--level NAME", "--icon-size N", "--headless",
                               "--data-dir DIR", "--replay FILE", "--version", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find("$XDG_DATA_HOME/com.tavrin.littlechores"), std::string::npos) << usage;
    // The engine's own help must not offer an option that its parser refuses.
    EXPECT_EQ(CommandLine::Usage().find("--autoplay"), std::string::npos);
}

}  // namespace

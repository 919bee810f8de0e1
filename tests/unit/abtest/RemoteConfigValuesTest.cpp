/*
 * Pins down how remote-config text is parsed and when fetched values take effect. The first two
 * tests feed literal input to the parsers; the last walks one RemoteConfigValues through defaults,
 * fetch and activation, where the order of the steps is what is tested.
 */
#include <gtest/gtest.h>

#include "platform/sdk/remoteconfig/RemoteConfigValues.h"

using namespace engine;

namespace {

TEST(RemoteConfigValues, Int64ReadsOnlyWholeDecimalIntegers) {
    // The two long numbers are the largest 64-bit value and one more, so overflow must give no
    // value instead of wrapping.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"3", 3},
        {"-42", -42},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"3.0", std::nullopt},
        {" 3", std::nullopt},
        {"3x", std::nullopt},
        {"hard", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseInt64(text), expected);
    }
}

TEST(RemoteConfigValues, DocumentKeepsScalarsAsTextAndSkipsTheRest) {
    const auto doc = ParseRemoteConfig(R"({"a": 3, "b": "x", "c": true, "d": 2.5, "e": null, "f": [1]})");
    ASSERT_TRUE(doc.ok);
    EXPECT_EQ(doc.values, (std::map<std::string, std::string>{{"a", "3"}, {"b", "x"}, {"c", "true"}, {"d", "2.5"}}));
    // The null and the array are the two skipped entries; they do not make the document fail.
    EXPECT_EQ(doc.skipped.size(), 2u);
    for (const char* bad : {"", "[]", "3", "\"text\"", "{\"a\": 1", "\xff\xfe"}) {
        SCOPED_TRACE(bad);
        const auto refused = ParseRemoteConfig(bad);
        EXPECT_FALSE(refused.ok);
        EXPECT_FALSE(refused.error.empty());
    }
}

TEST(RemoteConfigValues, ActiveValuesShadowDefaultsOnlyAfterActivate) {
    RemoteConfigValues values;
    values.SetDefaults({{"Difficulty", std::int64_t{0}}, {"Pacing", std::string("30;30;2")}});
    values.SetFetched({{"Difficulty", "3"}, {"New", "1"}});
    // Still the default 0, although 3 has been fetched.
    EXPECT_EQ(values.GetLong("Difficulty"), 0);
    EXPECT_EQ(values.Keys(), (std::vector<std::string>{"Difficulty", "Pacing"}));
    EXPECT_TRUE(values.Activate());
    EXPECT_FALSE(values.Activate());  // nothing new to apply
    EXPECT_EQ(values.GetLong("Difficulty"), 3);
    // The fetch had no Pacing, so its default shows through after activation.
    EXPECT_EQ(values.GetString("Pacing"), "30;30;2");
    EXPECT_EQ(values.Keys(), (std::vector<std::string>{"Difficulty", "New", "Pacing"}));
    EXPECT_FALSE(values.GetLong("Missing").has_value());
}

}  // namespace

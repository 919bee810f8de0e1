/*
 * Pins down how service replies and stored asset records turn into models and back. Unknown fields
 * are ignored and missing ones read as empty or zero, but a known field of the wrong type refuses
 * the whole reply, with an error that names its path. Parsing reports failure through a null
 * result and an error text, so the tests check both.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/crosspromo/GameModel.h"

namespace {

TEST(ReplyParserTest, ReadsAWholeReplyAndIgnoresWhatItDoesNotKnow) {
    const std::string body = R"({
        "promote_assets": [
            {"id": 42, "file_path": "42/promo.mp4", "file_url": "http://127.0.0.1:8088/videos/a.mp4",
             "tracking_link": "http://127.0.0.1:8088/track/click?id=42", "tracking_impression": "",
             "game": {"name": "Puzzle", "apple_id": 9007199254740993, "bundle_id": "com.example.puzzle",
                      "url_scheme": "puzzle://", "rating": 5}},
            {"id": 7, "file_path": "promo7.mp4", "game": null, "extra": [1, 2]}
        ],
        "first_time_videos_in_cache": 2,
        "buffer_videos": 1,
        "server": "dev"
    })";
    std::string error;
    const auto game = GameModel::Parse(body, error);
    ASSERT_TRUE(game) << error;
    EXPECT_EQ(game->first_time_videos_in_cache, 2);
    EXPECT_EQ(game->buffer_videos, 1);
    ASSERT_EQ(game->promote_assets.size(), 2u);
    const AssetModel& first = *game->promote_assets[0];
    EXPECT_EQ(first.id, 42);
    EXPECT_EQ(first.file_path, "42/promo.mp4");
    EXPECT_EQ(first.tracking_link, "http://127.0.0.1:8088/track/click?id=42");
    ASSERT_TRUE(first.game);
    EXPECT_EQ(first.game->name, "Puzzle");
    // This is 2^53 + 1; read through a double it would become 9007199254740992.
    EXPECT_EQ(first.game->apple_id, 9007199254740993LL);  // beyond a double's exact range
    EXPECT_EQ(first.game->bundle_id, "com.example.puzzle");
    const AssetModel& second = *game->promote_assets[1];
    EXPECT_EQ(second.id, 7);
    // A null game is accepted as no game, whereas a game of another type, such as a string, is an
    // error.
    EXPECT_FALSE(second.game);
    EXPECT_EQ(second.file_url, "");

    // Missing lists and counts read as empty and zero.
    const auto bare = GameModel::Parse("{}", error);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->promote_assets.empty());
    EXPECT_EQ(bare->first_time_videos_in_cache, 0);

    // What we write reads back the same.
    const auto again = GameModel::Parse(game->ToJson(), error);
    // The unknown fields were dropped on the first read, so the comparison covers only what the
    // model holds.
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(again->promote_assets.size(), 2u);
    EXPECT_EQ(*again->promote_assets[0], first);
    EXPECT_EQ(*again->promote_assets[1], second);
}

TEST(ReplyParserTest, MalformedRepliesGiveAnErrorAndNoModel) {
    struct Case {
        std::string body;
        std::string error;  // a fragment of the expected error
    };
    // Array positions in the errors count from 0, and "{}" is a valid asset, so [{}, null] fails
    // at [1]. The id 4294967296 is 2^32, too big for 32 bits, and the apple_id is 2^64 - 1, too
    // big for a signed 64-bit integer. The long bracket runs check that deep nesting ends in an
    // error or is skipped without exhausting the stack; the balanced one sits under an unknown
    // key, and parsing must still reach the bad field after it. The last body is one byte over the
    // limit.
    const Case cases[] = {
        {"", "JSON Empty"},
        {"<html>502 Bad Gateway</html>", "not valid JSON"},
        {R"({"promote_assets": [)", "not valid JSON"},
        {"[]", "reply: expected an object"},
        {"null", "reply: expected an object"},
        {R"({"promote_assets": {"id": 1}})", "promote_assets: expected an array"},
        {R"({"promote_assets": [1]})", "promote_assets[0]: expected an object"},
        {R"({"promote_assets": [{}, null]})", "promote_assets[1]: expected an object"},
        {R"({"promote_assets": [{"id": "42"}]})", "promote_assets[0].id: expected an integer"},
        {R"({"promote_assets": [{"id": 1.5}]})", "promote_assets[0].id: expected an integer"},
        {R"({"promote_assets": [{"id": 4294967296}]})", "promote_assets[0].id: expected a smaller integer"},
        {R"({"promote_assets": [{"file_path": ["a"]}]})", "promote_assets[0].file_path: expected a string"},
        {R"({"promote_assets": [{"game": "Puzzle"}]})", "promote_assets[0].game: expected an object"},
        {R"({"promote_assets": [{"game": {"apple_id": 18446744073709551615}}]})",
         "promote_assets[0].game.apple_id: expected a smaller integer"},
        {R"({"buffer_videos": true})", "buffer_videos: expected an integer"},
        {std::string(200000, '['), "not valid JSON"},
        {"{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"buffer_videos\": \"1\"}",
         "buffer_videos: expected an integer"},
        {std::string(GameModel::kMaxReplyBytes + 1, ' '), "reply too large"},
    };
    for (const auto& c : cases) {
        // Some bodies are hundreds of thousands of characters long, so the trace shows only the
        // start.
        SCOPED_TRACE(c.body.substr(0, 80));
        std::string error;
        EXPECT_EQ(GameModel::Parse(c.body, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ReplyParserTest, StoredRecordsRoundTripAndBrokenOnesAreRefused) {
    AssetModel asset;
    asset.id = 3;
    asset.file_path = "3/clip.mp4";
    asset.file_url = "http://127.0.0.1/v/3.mp4";
    // The quotes in the name must be escaped on writing to survive the round trip, and -1 checks
    // that the sign is kept.
    asset.game = GameToPromote{"Sorter \"Deluxe\"", -1, "com.example.sorter", ""};
    const auto back = AssetModel::FromJson(asset.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, asset);

    // "42" is valid JSON but not an object, and the last text is an object with a field of the
    // wrong type.
    for (const char* text : {"", "{broken", "42", R"({"id": "x"})"}) {
        // Fresh for each text, so a non-empty error must come from this call.
        std::string error;
        EXPECT_EQ(AssetModel::FromJson(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace

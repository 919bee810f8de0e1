#pragma once
// The cross-promotion service's reply and the per-video records kept in the
// settings store. Field names are the service's JSON names.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GameToPromote {
    std::string name;
    int64_t apple_id = 0;
    std::string bundle_id;
    std::string url_scheme;

    bool operator==(const GameToPromote&) const = default;
};

struct AssetModel {
    int id = 0;
    std::string file_path;  // relative to the cache folder; never trusted as a file name as is
    std::string file_url;
    std::string tracking_link;
    std::string tracking_impression;
    std::optional<GameToPromote> game;

    bool operator==(const AssetModel&) const = default;

    // The stored record: the fields above as JSON.
    std::string ToJson() const;
    // Null, with `error` set, when `text` is not such a record.
    static std::shared_ptr<AssetModel> FromJson(std::string_view text, std::string* error = nullptr);
};

// Assets are shared, not copied, between the reply and the lists built from
// it, so "already shown" means the same record, as the rotation expects.
using AssetRef = std::shared_ptr<AssetModel>;

struct GameModel {
    std::vector<AssetRef> promote_assets;
    int first_time_videos_in_cache = 0;
    int buffer_videos = 0;

    // Replies larger than this are refused before parsing.
    static constexpr size_t kMaxReplyBytes = 4 * 1024 * 1024;

    // Null, with `error` set, for an empty body ("JSON Empty"), text that is
    // not JSON, or JSON of the wrong shape (a field of the wrong type, an
    // asset that is not an object). Missing or null fields keep their
    // defaults; unknown fields are ignored.
    static std::shared_ptr<GameModel> Parse(std::string_view body, std::string& error);
    std::string ToJson() const;
};

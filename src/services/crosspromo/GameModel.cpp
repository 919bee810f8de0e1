/*
 * Turns the service's reply and the stored video records from JSON into shared AssetModel objects,
 * and back into JSON text. Parse and FromJson are the two ways in: both parse without exceptions,
 * then walk the value with the Read helpers, which throw ShapeError on a wrong type. The entry
 * points catch it and return null with its text, so a shape error reaches the caller as a message.
 * A `where` prefix grows with the nesting, so that message names the exact field.
 */
#include "services/crosspromo/GameModel.h"

#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A reply of the wrong shape; carries where in the reply it went wrong.
struct ShapeError {
    std::string text;
};

[[noreturn]] void Wrong(const std::string& where, const char* expected) {
    throw ShapeError{where + ": expected " + expected};
}

// A null field and a missing one look the same to the readers: both give nullptr, and the target
// keeps the default it already had.
const json* Field(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void ReadString(const json& object, const char* key, const std::string& where, std::string& out) {
    const json* value = Field(object, key);
    if (!value) return;
    if (!value->is_string()) Wrong(where + key, "a string");
    out = value->get<std::string>();
}

template <typename Int>
void ReadInteger(const json& object, const char* key, const std::string& where, Int& out) {
    const json* value = Field(object, key);
    if (!value) return;
    if (value->is_number_unsigned()) {
        const auto v = value->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) Wrong(where + key, "a smaller integer");
        out = static_cast<Int>(v);
        return;
    }
    if (!value->is_number_integer()) Wrong(where + key, "an integer");
    const auto v = value->get<int64_t>();
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        Wrong(where + key, "a smaller integer");
    out = static_cast<Int>(v);
}

std::optional<GameToPromote> ReadGame(const json& object, const std::string& where) {
    const json* value = Field(object, "game");
    if (!value) return std::nullopt;
    if (!value->is_object()) Wrong(where + "game", "an object");
    // A string in the first asset's apple_id is thus reported as "promote_assets[0].game.apple_id:
    // expected an integer".
    const std::string at = where + "game.";
    GameToPromote game;
    ReadString(*value, "name", at, game.name);
    ReadInteger(*value, "apple_id", at, game.apple_id);
    ReadString(*value, "bundle_id", at, game.bundle_id);
    ReadString(*value, "url_scheme", at, game.url_scheme);
    return game;
}

AssetRef ReadAsset(const json& value, const std::string& where) {
    // The prefix ends in a dot, ready for a field name, so the dot is cut here:
    // "promote_assets[2]." becomes "promote_assets[2]". An empty prefix means a single stored
    // record.
    if (!value.is_object()) Wrong(where.empty() ? "record" : where.substr(0, where.size() - 1), "an object");
    auto asset = std::make_shared<AssetModel>();
    ReadInteger(value, "id", where, asset->id);
    ReadString(value, "file_path", where, asset->file_path);
    ReadString(value, "file_url", where, asset->file_url);
    ReadString(value, "tracking_link", where, asset->tracking_link);
    ReadString(value, "tracking_impression", where, asset->tracking_impression);
    asset->game = ReadGame(value, where);
    return asset;
}

json GameJson(const std::optional<GameToPromote>& game) {
    if (!game) return nullptr;
    return {{"name", game->name},
            {"apple_id", game->apple_id},
            {"bundle_id", game->bundle_id},
            {"url_scheme", game->url_scheme}};
}

json AssetJson(const AssetModel& a) {
    return {{"id", a.id},
            {"file_path", a.file_path},
            {"file_url", a.file_url},
            {"tracking_link", a.tracking_link},
            {"tracking_impression", a.tracking_impression},
            {"game", GameJson(a.game)}};
}

// Parses without throwing; a syntax error comes back as a discarded value.
json ParseText(std::string_view text, std::string& error) {
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) error = "not valid JSON";
    return value;
}

// Strings built in code may hold broken UTF-8; a record is still written.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// Uses the same keys ReadAsset reads. A missing game is written as null, which Field treats as
// absent, so a record survives the round trip unless Dump had to replace broken UTF-8.
std::string AssetModel::ToJson() const { return Dump(AssetJson(*this)); }

std::shared_ptr<AssetModel> AssetModel::FromJson(std::string_view text, std::string* error) {
    std::string why;
    json value = ParseText(text, why);
    if (why.empty()) {
        try {
            return ReadAsset(value, "");
        } catch (const ShapeError& e) {
            why = e.text;
        }
    }
    // Written on failure only; after a success the caller's string is left as it was.
    if (error) *error = why;
    return nullptr;
}

std::shared_ptr<GameModel> GameModel::Parse(std::string_view body, std::string& error) {
    if (body.empty()) {
        error = "JSON Empty";
        return nullptr;
    }
    if (body.size() > kMaxReplyBytes) {
        error = "reply too large (" + std::to_string(body.size()) + " bytes)";
        return nullptr;
    }
    json value = ParseText(body, error);
    // `error` doubles as the syntax check, so callers must pass it in empty: older text in it
    // would turn a good reply into null.
    if (!error.empty()) return nullptr;
    try {
        if (!value.is_object()) Wrong("reply", "an object");
        auto game = std::make_shared<GameModel>();
        ReadInteger(value, "first_time_videos_in_cache", "", game->first_time_videos_in_cache);
        ReadInteger(value, "buffer_videos", "", game->buffer_videos);
        if (const json* assets = Field(value, "promote_assets")) {
            if (!assets->is_array()) Wrong("promote_assets", "an array");
            game->promote_assets.reserve(assets->size());
            // One malformed asset rejects the whole reply: the throw leaves the loop and the
            // half-filled model is dropped.
            for (size_t i = 0; i < assets->size(); ++i)
                game->promote_assets.push_back(ReadAsset((*assets)[i], "promote_assets[" + std::to_string(i) + "]."));
        }
        return game;
    } catch (const ShapeError& e) {
        error = e.text;
        return nullptr;
    }
}

std::string GameModel::ToJson() const {
    json assets = json::array();
    for (const auto& a : promote_assets)
        if (a) assets.push_back(AssetJson(*a));
    return Dump(json{{"promote_assets", assets},
                     {"first_time_videos_in_cache", first_time_videos_in_cache},
                     {"buffer_videos", buffer_videos}});
}

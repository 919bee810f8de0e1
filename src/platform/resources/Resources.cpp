/*
 * Finds, loads and caches resources by type and extensionless path. A load looks in the cache
 * first, then tries the type's extensions below the assets folder, reads the file and hands its
 * bytes to the registered loader; successes are cached, failures are tried again next time. All
 * state sits in one Store behind one mutex, which stays locked while loaders run. Cached entries
 * stay until they are unloaded or cleared, their loader is replaced, or a load notices that the
 * assets folder has changed.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/resources/Template.h"

namespace engine {

namespace {

// Extensions are tried in order, so an earlier one hides a later one: with the text extensions
// below, a.txt is found before a.json. A loader reports failure by returning null or throwing.
struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const ResourceData&)> load;
};

// The type is part of the key because one file can be loaded in two ways: a .json path may be
// cached both as TextAsset and as Template.
struct CacheKey {
    std::type_index type;
    std::string path;
    bool operator<(const CacheKey& o) const { return type != o.type ? type < o.type : path < o.path; }
};

struct Store {
    // Recursive: a template's loader loads the templates it includes.
    std::recursive_mutex mutex;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // Holds one reference to each resource, so a use count of 1 means that nobody else is using
    // it.
    std::map<CacheKey, std::shared_ptr<void>> cache;
    // The assets folder that the cached entries came from; see SyncRoot.
    std::filesystem::path cachedRoot;
    // UnloadUnusedAssets' list of what it drops, kept with its capacity (a
    // call made from a dropped resource's destructor finds it lent out and
    // starts its own).
    std::vector<std::shared_ptr<void>> doomed;

    Store() {
        loaders.emplace(typeid(TextAsset),
                        LoaderEntry{{".txt", ".json", ".csv", ".xml", ".bytes"}, [](const ResourceData& data) {
                                        return std::make_shared<TextAsset>(TextAsset{data.path, data.bytes});
                                    }});
        loaders.emplace(typeid(Template), LoaderEntry{{".json"}, [](const ResourceData& data) {
                                                          // Parse's result is cast to non-const because
                                                          // shared_ptr<void> cannot hold a pointer to const.
                                                          return std::const_pointer_cast<Template>(
                                                              Template::Parse(data.bytes, data.path));
                                                      }});
    }
};

Store& S() {
    static Store store;
    return store;
}

// Resource paths come from data (level lists, templates, server replies), so
// they may only name something below the assets folder.
bool IsAcceptablePath(std::string_view path, bool allowEmpty) {
    // Listing allows an empty path, meaning the whole assets folder; finding a file does not.
    if (path.empty()) return allowEmpty;
    if (path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Running up to and including size() catches a trailing slash: for "a/" the second round
    // starts at 2, sees an empty part and rejects the path. For "a" the next start is 2, past the
    // size of 1, and the loop ends.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Called with the mutex held: a new assets folder invalidates what was cached.
void SyncRoot(Store& s) {
    const auto& root = Application::assetsPath();
    if (root != s.cachedRoot) {
        s.cache.clear();
        s.cachedRoot = root;
    }
}

// The mutex must be held. An unacceptable path, a type without a loader and a missing file all
// give nullopt.
std::optional<std::filesystem::path> FindFileLocked(const Store& s, std::type_index type, std::string_view path) {
    if (!IsAcceptablePath(path, false)) return std::nullopt;
    const auto it = s.loaders.find(type);
    if (it == s.loaders.end()) return std::nullopt;
    std::error_code ec;
    for (const auto& ext : it->second.extensions) {
        // The extension is appended, not substituted, so a dot in the name survives: "v1.2"
        // becomes "v1.2.json".
        auto file = Application::assetsPath() / (std::string(path) + ext);
        // With ec a file system error counts as "not a file" and the next extension is tried; the
        // other overload would throw.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // Tests the input stream, not out: inserting an empty file's buffer sets failbit on out,
    // though an empty file is a valid result.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loaders.insert_or_assign(type, LoaderEntry{std::move(extensions), std::move(loader)});
    // Drops what the previous loader made, so the next load of this type goes through the new one.
    // Resources held elsewhere stay alive.
    std::erase_if(s.cache, [type](const auto& entry) { return entry.first.type == type; });
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path, LoadStatus& status) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    SyncRoot(s);
    // Stands for each early way out until a file is found: a bad path, no loader for the type, or
    // no matching file. From then on a failure is reported as Failed.
    status = LoadStatus::Missing;
    CacheKey key{type, std::string(path)};
    if (const auto it = s.cache.find(key); it != s.cache.end()) {
        status = LoadStatus::Loaded;
        return it->second;
    }
    const auto file = FindFileLocked(s, type, path);
    if (!file) return nullptr;
    status = LoadStatus::Failed;
    auto bytes = ReadFile(*file);
    if (!bytes) {
        Log::Error("Resources: cannot read '" + file->string() + "'");
        return nullptr;
    }
    // Copy the loader: a loader may register others while it runs.
    const auto load = s.loaders.at(type).load;
    std::shared_ptr<void> loaded;
    try {
        // key.path is copied because the error messages and the cache still need the key; the
        // bytes are moved, as nothing reads them afterwards.
        loaded = load(ResourceData{key.path, *file, std::move(*bytes)});
    } catch (const std::exception& ex) {
        Log::Error("Resources: loading '" + key.path + "' failed: " + ex.what());
    } catch (...) {
        Log::Error("Resources: loading '" + key.path + "' failed");
    }
    if (!loaded) return nullptr;
    status = LoadStatus::Loaded;
    s.cache.insert_or_assign(std::move(key), loaded);
    return loaded;
}

std::optional<std::filesystem::path> Resources::FindFile(std::type_index type, std::string_view path) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return FindFileLocked(s, type, path);
}

// Returns paths in the form Load takes, sorted and without duplicates: a.txt and a.json of one
// type both give "a". A folder that cannot be opened gives an empty list.
std::vector<std::string> Resources::List(std::type_index type, std::string_view folder) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    std::set<std::string> found;
    const auto it = s.loaders.find(type);
    if (it == s.loaders.end() || !IsAcceptablePath(folder, true)) return {};
    const auto& extensions = it->second.extensions;
    const auto root = Application::assetsPath();
    const auto base = folder.empty() ? root : root / std::string(folder);
    std::error_code ec;
    for (auto entry = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && entry != std::filesystem::recursive_directory_iterator(); entry.increment(ec)) {
        if (!entry->is_regular_file(ec)) continue;
        const auto ext = entry->path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        // Relative to the root, not to the listed folder: listing "levels" gives "levels/one" for
        // levels/one.json. generic_string below keeps the separators as forward slashes.
        auto relative = entry->path().lexically_relative(root);
        relative.replace_extension();
        found.insert(relative.generic_string());
    }
    return {found.begin(), found.end()};
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (auto text = Load<TextAsset>(path)) return text->text;
    return std::nullopt;
}

// Sweeps until a round finds nothing. If A holds the last outside reference to B, the first round
// frees A, which leaves B with a count of 1; the second frees B, the third finds nothing, and the
// result is 2.
int Resources::UnloadUnusedAssets() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    int dropped = 0;
    // Dropping one resource can release the last hold on another one.
    std::vector<std::shared_ptr<void>> doomed = std::move(s.doomed);
    doomed.reserve(s.cache.size());  // grown at once, not step by step on the first sweep
    for (bool again = true; again;) {
        // Freed after the walk: a resource's destructor may come back here.
        for (auto it = s.cache.begin(); it != s.cache.end();) {
            if (it->second.use_count() == 1) {
                doomed.push_back(std::move(it->second));
                it = s.cache.erase(it);
            } else {
                ++it;
            }
        }
        dropped += static_cast<int>(doomed.size());
        again = !doomed.empty();
        // The destructors run here, after the entries have left the map; clear keeps the capacity
        // for the next round.
        doomed.clear();
    }
    // A nested call may have stored a list of its own meanwhile, so the larger buffer is kept.
    if (doomed.capacity() > s.doomed.capacity()) s.doomed = std::move(doomed);
    return dropped;
}

size_t Resources::CachedCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.cache.size();
}

// Resources still held elsewhere live on, but the next load of such a path creates a second
// object.
void Resources::ClearCache() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

}  // namespace engine

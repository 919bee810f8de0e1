#pragma once
// The packaged-resource store: files under Application::assetsPath(),
// addressed by extension-less paths ("Levels/Prefabs/DropTheBottle_03",
// "Sounds/button"). Each resource type has a loader registered with the
// extensions it reads; loaded resources are cached per (type, path) until
// UnloadUnusedAssets() finds nothing else holding them. A missing or
// unreadable resource gives an empty pointer; nothing here throws.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// What a loader is given: the resource path, the file it came from, its bytes.
struct ResourceData {
    std::string path;            // "Sounds/button"
    std::filesystem::path file;  // for log lines only; read `bytes`
    std::string bytes;
};

// A text resource (any of .txt .json .csv .xml .bytes).
struct TextAsset {
    std::string path;
    std::string text;
};

enum class LoadStatus {
    Loaded,
    Missing,  // no file of a known extension at that path (or the path is not acceptable)
    Failed,   // a file exists but its loader rejected it (the loader logged why)
};

class Resources {
public:
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const ResourceData&)>;

    // Makes `Load<T>` read files with these extensions (tried in this order).
    // A loader that cannot use the data logs one error and returns nullptr.
    // Registering again for the same type replaces the loader.
    template <typename T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        RegisterErased(typeid(T), std::move(extensions),
                       [loader = std::move(loader)](const ResourceData& data) -> std::shared_ptr<void> {
                           return loader(data);
                       });
    }

    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        LoadStatus status;
        return Load<T>(path, status);
    }
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path, LoadStatus& status) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path, status));
    }
    // Every resource of type T in `folder` and its subfolders, sorted by path.
    template <typename T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& path : List(typeid(T), folder))
            if (auto loaded = Load<T>(path)) out.push_back(std::move(loaded));
        return out;
    }
    template <typename T>
    static bool Exists(std::string_view path) {
        return FindFile(typeid(T), path).has_value();
    }

    // The text of a text resource, or nothing.
    static std::optional<std::string> LoadText(std::string_view path);

    // Drops every cached resource that only the cache still holds (also those
    // freed by dropping others) and returns how many were dropped.
    static int UnloadUnusedAssets();
    static size_t CachedCount();
    // Forgets the whole cache (tests; a changed assets path does this itself).
    static void ClearCache();

    // Extension-less resource paths of type `type` below `folder`, sorted.
    static std::vector<std::string> List(std::type_index type, std::string_view folder);
    // The file a resource path resolves to for that type, if any.
    static std::optional<std::filesystem::path> FindFile(std::type_index type, std::string_view path);

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const ResourceData&)>;
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path, LoadStatus& status);
};

}  // namespace engine

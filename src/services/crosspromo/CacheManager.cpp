#include "services/crosspromo/CacheManager.h"

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/fs/FileSystem.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CrossPromoInfo.h"

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Server text goes into the log: keep it on one line and printable.
std::string Printable(std::string_view text) {
    std::string out;
    for (const unsigned char c : text.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The cache folder, worked out again only when the data folder moves (tests
// switch it): the retry cycle asks for it on every attempt.
const fs::path& Root() {
    static fs::path dataFolder, root;
    if (root.empty() || dataFolder != FileSystem::PersistentDataPath()) {
        dataFolder = FileSystem::PersistentDataPath();
        root = (dataFolder / CacheManager::FOLDER).lexically_normal();
    }
    return root;
}

// The last listing of the cache, with the modification time of every folder
// it walked. Adding, removing or renaming a file changes its folder's time,
// so while every time is unchanged the listing still holds and the folder is
// not walked again. A folder changed within 20 ms of the listing is not
// trusted (its time may not have ticked yet since the change), and every
// change made through this class drops the listing outright.
struct Listing {
    fs::path root;
    std::vector<std::string> files;
    std::vector<std::pair<fs::path, fs::file_time_type>> folders;
    bool valid = false;
};

Listing& CachedListing() {
    static Listing listing;
    return listing;
}

void ForgetListing() { CachedListing().valid = false; }

bool ListingHolds(const Listing& listing) {
    if (!listing.valid || listing.root != Root()) return false;
    std::error_code ec;
    for (const auto& [folder, time] : listing.folders) {
        if (fs::last_write_time(folder, ec) != time || ec) return false;
    }
    return true;
}

void Relist(Listing& listing) {
    listing.root = Root();
    listing.files.clear();
    listing.folders.clear();
    listing.valid = true;
    const auto recent = fs::file_time_type::clock::now() - std::chrono::milliseconds(20);
    auto note = [&](const fs::path& folder) {
        std::error_code timeError;
        const auto time = fs::last_write_time(folder, timeError);
        if (timeError || time >= recent) listing.valid = false;
        listing.folders.emplace_back(folder, time);
        return !timeError;
    };
    if (!note(listing.root)) {
        listing.folders.clear();  // no folder yet: nothing to list
        return;
    }
    std::error_code ec;
    for (fs::recursive_directory_iterator it(listing.root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == fs::file_type::directory && !typeError) note(it->path());
    }
    for (const auto& file : FileSystem::ListFiles(listing.root)) listing.files.push_back(file.string());
}

fs::path Join(std::string_view filePath, bool lastMayBeLink = false) {
    std::string why;
    fs::path joined = FileSystem::SafeJoin(Root(), filePath, &why, lastMayBeLink);
    if (joined.empty()) VexaLog::LogW(CROSS_PROMO_TAG, "Refused cache file path '" + Printable(filePath) + "': " + why);
    return joined;
}

}  // namespace

std::string CacheManager::Path() { return Root().string() + "/"; }

void CacheManager::CreateCacheIfNoExist() {
    ForgetListing();
    try {
        CreateDirectoriesIfNoExist(Path(), false);
    } catch (const std::exception& e) {
        VexaLog::LogW(CROSS_PROMO_TAG, e.what());
    }
}

void CacheManager::CreateDirectoriesIfNoExist(const std::string& path, bool fromFilePath) {
    fs::path folder{path};
    if (fromFilePath) {
        folder = folder.parent_path();
        if (folder.empty()) throw std::runtime_error("Wrong Directory Name");
    }
    std::string error;
    if (!FileSystem::CreateDirectories(folder, &error)) throw std::runtime_error(error);
}

bool CacheManager::WriteFile(std::string_view filePath, std::span<const uint8_t> bytes) {
    // The final name may be a stale link: the rename replaces it, never writes through it.
    const fs::path target = Join(filePath, true);
    if (target.empty()) return false;
    ForgetListing();
    try {
        CreateDirectoriesIfNoExist(target.string(), true);
        std::string error;
        if (!FileSystem::WriteAtomic(target, bytes, &error)) throw std::runtime_error(error);
        return true;
    } catch (const std::exception& e) {
        VexaLog::LogW(CROSS_PROMO_TAG, e.what());
        return false;
    }
}

const std::vector<std::string>& CacheManager::GetAllFilesFromCache() {
    Listing& listing = CachedListing();
    if (!ListingHolds(listing)) Relist(listing);
    return listing.files;
}

bool CacheManager::IsFileExist(std::string_view filePath) {
    std::string why;
    const fs::path target = FileSystem::SafeJoin(Root(), filePath, &why);
    return !target.empty() && FileSystem::Exists(target);
}

bool CacheManager::DeleteFile(std::string_view filePath) {
    fs::path relative{std::string(filePath)};
    if (relative.is_absolute()) {
        relative = relative.lexically_normal().lexically_relative(Root());
        if (relative.empty() || *relative.begin() == "..") {
            VexaLog::Log(CROSS_PROMO_TAG, "Deleting file failed '" + Printable(filePath) + "' is outside the cache");
            return false;
        }
    }
    const fs::path target = Join(relative.string(), true);
    if (target.empty()) return false;
    ForgetListing();
    std::string error;
    if (!FileSystem::Delete(target, &error)) {
        VexaLog::Log(CROSS_PROMO_TAG, "Deleting file failed " + error);
        return false;
    }
    return true;
}

std::string CacheManager::FileKey(std::string_view filePath) {
    std::filesystem::path path{std::string(filePath)};
    // A full path inside the cache is keyed as the service's relative
    // file_path: a video lying directly in the cache then has the same key in
    // both forms (the cache folder is not its holding folder), so its record
    // is found again at the next launch.
    if (path.is_absolute()) {
        std::filesystem::path root = std::filesystem::path(Path()).lexically_normal();
        if (!root.has_filename()) root = root.parent_path();  // the trailing "/"
        const std::filesystem::path relative = path.lexically_normal().lexically_relative(root);
        if (!relative.empty() && *relative.begin() != "..") path = relative;
    }
    return path.parent_path().filename().string() + path.filename().string();
}

bool CacheManager::CompareTwoFilesName(std::string_view path1, std::string_view path2) {
    return FileKey(path1) == FileKey(path2);
}

std::string CacheManager::GetCurrentDirectory(std::string_view filePath) {
    return fs::path{std::string(filePath)}.parent_path().filename().string();
}

fs::path CacheManager::ResolveFile(std::string_view filePath) { return Join(filePath); }

bool CacheManager::IsSafeFilePath(std::string_view filePath) { return !Join(filePath).empty(); }

/*
 * Reads, writes, lists and deletes files, reporting failure through a false or empty result and an
 * optional text instead of the errno or error_code behind it. Writes go to a uniquely named
 * temporary file that is flushed, closed and then renamed over the target. SafeJoin is separate
 * from these: it only checks a relative path against a root and returns the joined path, so a
 * caller has to run it before handing the result to a read, write or delete.
 */
#include "platform/fs/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/app/Application.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Reads errno, so it has to run before another system call can overwrite it.
std::string ErrnoText(const char* what, const fs::path& path) {
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// Both paths already resolved: inside when the relative path does not climb.
bool Contains(const fs::path& root, const fs::path& target) {
    // Compares whole components, not characters. For root /data, /data/a gives "a" and is inside,
    // while /data2/x gives "../data2/x" and is not, though the text starts alike. The root itself
    // gives "." and counts as inside.
    const fs::path rel = target.lexically_relative(root);
    if (rel.empty()) return false;
    const auto first = *rel.begin();
    return first != "..";
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop moves on by what was accepted and
        // repeats an interrupted call.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

const fs::path& FileSystem::PersistentDataPath() { return Application::persistentDataPath(); }

bool FileSystem::CreateDirectories(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The outcome decides, so a folder that was already there counts as success.
    if (fs::is_directory(dir)) return true;
    return Fail(error, "cannot create folder '" + dir.string() + "': " + (ec ? ec.message() : "not a folder"));
}

bool FileSystem::WriteAtomic(const fs::path& file, std::span<const uint8_t> bytes, std::string* error) {
    static std::atomic<unsigned> counter{0};
    // A path ending in a slash has no file name to put the temporary suffix on.
    if (file.filename().empty()) return Fail(error, "no file name in '" + file.string() + "'");
    fs::path temp = file;
    // The process id separates processes and the counter separates calls within one. Staying
    // beside the target keeps the rename within one file system, which it requires.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));

    // O_EXCL and O_NOFOLLOW: never write through something planted at the temp name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, ErrnoText("cannot create", temp));
    // The data is flushed before the rename; otherwise a crash could leave the final name pointing
    // at content that never reached the disk.
    const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // The text is built before close, which may change errno.
    const std::string writeError = written ? std::string() : ErrnoText("cannot write", temp);
    if (::close(fd) != 0 && written) {
        ::unlink(temp.c_str());
        return Fail(error, ErrnoText("cannot close", temp));
    }
    if (!written) {
        ::unlink(temp.c_str());
        return Fail(error, writeError);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string text = ErrnoText("cannot replace", file);
        ::unlink(temp.c_str());
        return Fail(error, text);
    }
    return true;
}

bool FileSystem::WriteAtomic(const fs::path& file, std::string_view text, std::string* error) {
    return WriteAtomic(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool FileSystem::ReadBytes(const fs::path& file, std::vector<uint8_t>& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, "cannot open '" + file.string() + "'");
    // Replaces whatever the caller had in the vector; if opening fails, the old content stays.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(error, "cannot read '" + file.string() + "'");
    return true;
}

bool FileSystem::ReadText(const fs::path& file, std::string& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, "cannot open '" + file.string() + "'");
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(error, "cannot read '" + file.string() + "'");
    return true;
}

bool FileSystem::Delete(const fs::path& file, std::string* error) {
    std::error_code ec;
    // Looks at the link itself, so a link to a folder is removed as a link, while a real folder is
    // refused.
    const auto status = fs::symlink_status(file, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (status.type() == fs::file_type::directory) return Fail(error, "'" + file.string() + "' is a folder");
    fs::remove(file, ec);
    if (ec) return Fail(error, "cannot delete '" + file.string() + "': " + ec.message());
    return true;
}

bool FileSystem::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<fs::path> FileSystem::ListFiles(const fs::path& dir, bool recursive) {
    std::vector<fs::path> files;
    std::error_code ec;
    auto keep = [&files](const fs::directory_entry& entry) {
        // Has its own error code: an entry that cannot be examined is skipped without ending the
        // walk, which stops on ec.
        std::error_code statusError;
        const auto type = entry.symlink_status(statusError).type();
        if (statusError) return;
        if (type == fs::file_type::regular) files.push_back(entry.path());
        // A link to a file (or to nothing) is listed as a file of its own, so a
        // cleanup can remove it; it is never read through here.
        if (type == fs::file_type::symlink && !fs::is_directory(entry.path(), statusError))
            files.push_back(entry.path());
    };
    if (recursive) {
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) keep(*it);
    } else {
        fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) keep(*it);
    }
    // A walk that broke off returns nothing, so a caller cannot mistake a partial list for the
    // full one.
    if (ec) return {};
    std::sort(files.begin(), files.end());
    return files;
}

fs::path FileSystem::SafeJoin(const fs::path& root, std::string_view relative, std::string* why, bool lastMayBeLink) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return fs::path();
    };
    if (relative.empty()) return refuse("empty path");
    if (relative.find('\0') != std::string_view::npos) return refuse("NUL byte in path");
    // Not a separator here, but it is on other systems the data may reach.
    if (relative.find('\\') != std::string_view::npos) return refuse("backslash in path");
    const fs::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("absolute path");
    // Tested before normalising, which would fold "a/../b" into "b" and hide the component.
    for (const auto& part : rel)
        if (part == "..") return refuse("'..' component");
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return refuse("names the root itself");

    std::error_code ec;
    // Resolves links in the part of the root that exists, so link targets are compared with its
    // real location; the root need not exist yet.
    const fs::path rootReal = fs::weakly_canonical(root, ec);
    if (ec) return refuse("root cannot be resolved");
    // Walk the existing part one component at a time: a symlink anywhere could
    // redirect everything after it.
    fs::path walk = rootReal;
    const auto parts = std::distance(normal.begin(), normal.end());
    auto index = parts;
    for (const auto& part : normal) {
        // Counts the components still to come: for "a/b" it is 1 at "a" and 0 at "b". A trailing
        // slash adds an empty last component that takes the 0, so "b" is then checked like a
        // folder on the way.
        --index;
        if (part.empty() || part == ".") continue;
        walk /= part;
        const auto status = fs::symlink_status(walk, ec);
        // Tested ahead of ec, because a missing name may set ec as well.
        if (status.type() == fs::file_type::not_found) break;  // nothing beyond exists, so no more links
        if (ec) return refuse("path cannot be examined");
        if (status.type() != fs::file_type::symlink) continue;
        if (index == 0 && lastMayBeLink) break;
        const fs::path target = fs::canonical(walk, ec);
        // Writing through a dangling link would create its target, wherever that is.
        if (ec) return refuse("dangling symlink");
        if (!Contains(rootReal, target)) return refuse("symlink leads outside the root");
        // Continue from where the link leads, so the next component is examined in the folder it
        // will really be found in.
        walk = target;
    }
    // The result keeps the root as the caller spelled it, with links unresolved.
    return root / normal;
}

}  // namespace engine

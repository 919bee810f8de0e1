#include "platform/app/Modules.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "platform/app/StartupHold.h"
#include "platform/core/Log.h"

namespace engine::Modules {
namespace {

struct Opened {
    void* handle = nullptr;  // nullptr: tried and failed (already logged)
};

// Never destroyed: a worker thread may still be asking during exit.
std::mutex& Lock() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, Opened>& Table() {
    static auto* table = new std::map<std::string, Opened>;
    return *table;
}

std::set<std::string>& MissingEntries() {
    static auto* missing = new std::set<std::string>;
    return *missing;
}

std::filesystem::path Folder() {
    if (const char* env = std::getenv("LC_MODULE_DIR"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Installed binaries and most of the build tree's are one folder below;
    // a few (the fuzz targets, tools) two.
    const auto near = exe.parent_path().parent_path() / "lib" / "littlechores";
    if (std::filesystem::is_directory(near, ec)) return near;
    const auto further = exe.parent_path().parent_path().parent_path() / "lib" / "littlechores";
    return std::filesystem::is_directory(further, ec) ? further : near;
}

void* Open(const std::string& module) {
    auto& table = Table();
    if (const auto it = table.find(module); it != table.end()) return it->second.handle;
    const auto path = PathOf(module);
    // RTLD_LOCAL: the module's libraries stay out of the global namespace, so
    // nothing else in the process starts binding to them by accident.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        Log::Error("module " + module + " could not be loaded (" + (why ? why : path.string()) +
                   "); running without it");
    }
    table[module].handle = handle;
    return handle;
}

}  // namespace

std::filesystem::path PathOf(const std::string& module) { return Folder() / ("liblc_" + module + ".so"); }

void* Symbol(const std::string& module, const char* symbol) {
    StartupHold::WaitWhileHeld();
    std::lock_guard lock(Lock());
    void* handle = Open(module);
    if (!handle) return nullptr;
    void* entry = ::dlsym(handle, symbol);
    // Said once per missing entry, however often it is asked for.
    if (!entry && MissingEntries().insert(module + ":" + symbol).second) {
        Log::Error("module " + module + " has no entry " + symbol +
                   " (built from another version?); running without it");
    }
    return entry;
}

}  // namespace engine::Modules

/*
 * Holds the process-wide application state in one function-local object that the static methods
 * read and write. The data folder is worked out lazily from the environment and the identifier, so
 * the identity has to be set before the folder is first asked for. Other methods look outwards: a
 * search for the resource folder, a check and a process launch for opening addresses, and a read
 * of the system's routing table for reachability. Quitting only raises a flag here, which a caller
 * has to poll.
 */
#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {
namespace {
struct AppState {
    AppIdentity identity;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    std::filesystem::path dataPath;
    std::filesystem::path assetsPath = LC_SOURCE_ASSETS;
    int targetFrameRate = -1;
    bool headless = false;
    Application::UrlHook urlHook = nullptr;
    int reachableOverride = -1;
    bool quit = false;
    int exitCode = 0;
};
// Built on the first call, so static initialisers elsewhere can use it in any order. Accessors
// hand out references into it, so a later setter changes what they refer to.
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

void Application::SetIdentity(AppIdentity identity) { S().identity = std::move(identity); }
const AppIdentity& Application::identity() { return S().identity; }
const std::string& Application::identifier() { return S().identity.identifier; }
const std::string& Application::version() {
    static const std::string v = LC_VERSION;
    return v;
}
const std::string& Application::productName() { return S().identity.productName; }
RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform platform) { S().platform = platform; }

const std::filesystem::path& Application::persistentDataPath() {
    auto& s = S();
    if (s.dataPath.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // An empty variable counts as unset. With HOME=/home/me, no XDG_DATA_HOME and the
        // identifier demo, the folder is /home/me/.local/share/demo.
        std::filesystem::path base = xdg && *xdg     ? std::filesystem::path(xdg)
                                     : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                     : std::filesystem::temp_directory_path();
        // Cached from here on: a SetIdentity after this no longer moves the folder.
        s.dataPath = base / identifier();
        // The error_code overload reports a failed create without throwing; the path is returned
        // either way.
        std::error_code ec;
        std::filesystem::create_directories(s.dataPath, ec);
    }
    return s.dataPath;
}
void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    S().dataPath = path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
}
const std::filesystem::path& Application::assetsPath() { return S().assetsPath; }

const std::filesystem::path& Application::sourceAssetsPath() {
    static const std::filesystem::path path = LC_SOURCE_ASSETS;
    return path;
}

std::filesystem::path Application::FindAssets(const std::filesystem::path& executableDir,
                                              const std::filesystem::path& sourceAssets, std::string& searched) {
    searched.clear();
    std::vector<std::filesystem::path> candidates;
    // /opt/demo/bin with the executable name demo gives /opt/demo/share/demo. It is tried first,
    // so an installed copy wins over the source tree.
    if (!executableDir.empty()) candidates.push_back(executableDir.parent_path() / "share" / identity().executable);
    if (!sourceAssets.empty()) candidates.push_back(sourceAssets);
    for (const auto& dir : candidates) {
        std::error_code ec;
        // The default scene is what every run needs; a folder without it is not ours.
        const std::string scene = identity().defaultScene + ".json";
        if (std::filesystem::is_regular_file(dir / "Scenes" / scene, ec)) return dir.lexically_normal();
        searched += (searched.empty() ? "" : ", ") + dir.lexically_normal().string();
    }
    return {};
}

std::filesystem::path Application::FindAssets(std::string& searched) {
    std::error_code ec;
    // Finds the running binary. If the link can't be read, the empty folder passed below skips the
    // installed candidate and leaves the source tree.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return FindAssets(ec ? std::filesystem::path() : exe.parent_path(), sourceAssetsPath(), searched);
}
void Application::SetAssetsPath(const std::filesystem::path& path) { S().assetsPath = path; }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }

bool Application::IsSafeUrl(std::string_view url) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    if (!scheme) return false;
    // The cast matters where char is signed: UTF-8 bytes such as 0xC3 would otherwise be negative
    // and count as below 0x21.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;  // no spaces or control bytes
    return true;
}

void Application::SetOpenUrlHook(UrlHook hook) { S().urlHook = hook; }

bool Application::OpenURL(std::string_view url) {
    if (!IsSafeUrl(url)) {
        Log::Error("Application: refused to open '" + std::string(url) + "': only http and https addresses open");
        return false;
    }
    // Comes before the headless test, so a hook also sees addresses in headless runs, but only
    // ones that passed the check.
    if (S().urlHook) return S().urlHook(url);
    if (S().headless) {
        Log::Info("Application: would open " + std::string(url));
        return false;
    }
    // posix_spawnp, not system(): the address is an argument, never shell text.
    std::string arg(url);
    // argv needs writable, null-terminated strings; a string_view promises neither, hence the copy
    // above.
    char opener[] = "xdg-open";
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Application: no system opener (xdg-open) to open " + arg);
        return false;
    }
    return true;
}

bool Application::internetReachable() {
    const int o = S().reachableOverride;
    // 0 and 1 answer directly; a negative value falls through to the real check.
    if (o >= 0) return o == 1;
    // A default route means the device believes it has a network.
    std::ifstream routes("/proc/net/route");
    std::string iface, dest;
    std::string line;
    std::getline(routes, line);
    while (routes >> iface >> dest) {
        // The destination is in hex; all zeros is the default route, 0.0.0.0.
        if (dest == "00000000") return true;
        // Skips the remaining columns, so the next read starts at an interface name.
        std::getline(routes, line);
    }
    return false;
}
void Application::SetInternetReachableOverride(int value) { S().reachableOverride = value; }

void Application::Quit(int exitCode) {
    S().quit = true;
    S().exitCode = exitCode;
}
bool Application::quitRequested() { return S().quit; }
int Application::exitCode() { return S().exitCode; }
void Application::ResetQuit() {
    S().quit = false;
    S().exitCode = 0;
}

}  // namespace engine

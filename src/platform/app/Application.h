#pragma once
// What the game knows about the application it runs as: identity, version,
// platform, where it may write, its frame-rate target, and opening addresses.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/app/AppIdentity.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

class Application {
public:
    // Set by main before anything reads it (the data folder is named after
    // the identifier); until then a neutral "app".
    static void SetIdentity(AppIdentity identity);
    static const AppIdentity& identity();
    static const std::string& identifier();   // identity().identifier
    static const std::string& version();      // from the build
    static const std::string& productName();  // identity().productName
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);  // tests pretend to be a phone

    // $XDG_DATA_HOME/<identifier>/ (default ~/.local/share/<identifier>/),
    // or what --data-dir set. Created on first use.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    // Packaged resources (assets/), or what --assets set.
    static const std::filesystem::path& assetsPath();
    static void SetAssetsPath(const std::filesystem::path& path);
    // Where the packaged resources are when --assets does not say: beside an
    // installed binary (<prefix>/bin/../share/<executable>), then the source
    // tree this binary was built from. Empty with `searched` listing the
    // places looked at when neither holds the default scene.
    static std::filesystem::path FindAssets(const std::filesystem::path& executableDir,
                                            const std::filesystem::path& sourceAssets, std::string& searched);
    static std::filesystem::path FindAssets(std::string& searched);  // this process's binary and source tree
    static const std::filesystem::path& sourceAssetsPath();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static bool isHeadless();
    static void SetHeadless(bool headless);

    // Opens an http(s) address with the system opener, started without a
    // shell. Anything else is refused with a log line. Returns whether an
    // opener was started. Tests install a hook to see the address instead.
    static bool OpenURL(std::string_view url);
    using UrlHook = bool (*)(std::string_view url);
    static void SetOpenUrlHook(UrlHook hook);
    static bool IsSafeUrl(std::string_view url);

    // Network reachability: false when no route to the internet is known.
    static bool internetReachable();
    static void SetInternetReachableOverride(int value);  // -1 auto, 0 no, 1 yes

    // Asks the outer loop to end after the current frame (the window's close
    // button, Esc, or a headless run such as autoplay that has finished).
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();  // tests that run several sessions in one process
};

}  // namespace engine

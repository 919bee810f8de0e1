// littlechores: the command line, the choice of windowed or headless
// backends, and the loop. `littlechores --help` lists the options.
//
// Windowed: SDL2 window with OpenGL, our mixing on SDL's audio device, the real clock. Headless
// (--headless, --autoplay, or no display): null renderer, recording audio,
// the fixed 1/60 s clock. --screenshot renders through a window on SDL's
// offscreen driver (no display needed) on the fixed clock, and exits. --demo-render shows the
// renderer and UI toolkit instead of the game.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "bot/Autoplay.h"
#include "devtools/DevReload.h"
#include "devtools/LevelShots.h"
#include "devtools/LevelTools.h"
#include "game/Boot.h"
#include "game/GameOptions.h"
#include "platform/app/AppLoop.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/app/LogFile.h"
#include "platform/app/RenderDemo.h"
#include "platform/app/StartupHold.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputRecording.h"
#include "platform/render/Screen.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "services/analytics/VexaAnalytics.h"

namespace {

using engine::CommandLineOptions;

constexpr const char* kIconScene = "Icon";
constexpr float kDefaultHeadlessSeconds = 10;
constexpr int kNoDisplayAutoplayLevels = 10;
// Game-time allowance per level before a stuck autoplay run is stopped.
constexpr float kAutoplaySecondsPerLevel = 300;
// Threads beyond this share arenas. One or two keep about 4 MB less resident
// in a window than glibc's default of eight per core; frame and autoplay speed
// were the same.
constexpr int kMallocArenas = 2;

// The game scene, or the debug scene --scene names. Null (logged) when the
// template is missing or broken; the caller exits cleanly.
engine::GameObject* LoadScene(const CommandLineOptions& o) {
    if (o.sceneName() == GameIdentity().defaultScene) return LoadGameScene();
    RegisterAllComponents();
    engine::GameObject* root = engine::Instantiate(std::string_view(o.scenePath()));
    if (!root) engine::Log::Error("littlechores: " + o.scenePath() + " could not be instantiated");
    return root;
}

bool StartGame(const CommandLineOptions& o, const GameOptions& g) {
    if (!LoadScene(o)) {
        std::fprintf(stderr, "littlechores: the scene %s could not be loaded (see the log above)\n",
                     o.scenePath().c_str());
        return false;
    }
    engine::InputRecording& recording = engine::InputRecording::Current();
    // A recording and its replay restart the numbers at the same moment, so both runs draw alike.
    if (recording.recording() || recording.replaying()) engine::Random::InitState(recording.seed());
    // Without --seed the bots vary from run to run, as the engine's numbers do.
    if (g.autoplay) bot::StartAutoplay(*g.autoplay, g.seed ? *g.seed : uint32_t(engine::Random::Generator()()));
    if (!g.shots.empty()) devtools::StartLevelShots(g.shots);
    if (g.dev) devtools::StartDevReload();
    return true;
}

// The game time a replay needs: up to the frame its recording ended in.
std::optional<float> ReplaySeconds() {
    const engine::InputRecording& recording = engine::InputRecording::Current();
    if (!recording.replaying()) return std::nullopt;
    return float(recording.endFrame() + 1) / 60.0f;
}

int RunHeadless(const CommandLineOptions& o, const GameOptions& g) {
    engine::Application::SetHeadless(true);
    engine::Screen::Reset();
    engine::Runtime runtime;
    engine::InstallEngineServices();
    if (!StartGame(o, g)) return 1;
    const float limit = o.seconds.value_or(
        ReplaySeconds().value_or(g.autoplay ? kAutoplaySecondsPerLevel * float(*g.autoplay) : kDefaultHeadlessSeconds));
    const bool quit = engine::AppLoop::RunHeadless(runtime, limit);
    if (quit) return engine::Application::exitCode();
    if (ReplaySeconds()) return 0;
    if (g.autoplay) {
        std::fprintf(stderr, "littlechores: autoplay did not finish within %.0f s of game time\n", double(limit));
        return 1;
    }
    return 0;
}

int RunWindowed(const CommandLineOptions& o, const GameOptions& g) {
    // The scene's templates are read and compiled while the GL context is made.
    if (o.sceneName() == GameIdentity().defaultScene) PrefetchGameScene();
    engine::Runtime runtime(std::make_unique<engine::RealClock>());
    engine::GameWindow window;
    // Gallery shots are drawn offscreen like screenshots.
    const bool offscreen = !o.screenshot.empty() || !g.shots.empty();
    engine::WindowOptions windowOptions{
        .title = engine::Application::productName(), .preferOffscreen = offscreen, .rememberPlacement = !offscreen};
    if (o.scene == kIconScene) windowOptions.width = windowOptions.height = g.iconSize;
    if (!window.Open(windowOptions)) {
        if (!o.screenshot.empty()) {
            std::fprintf(stderr, "littlechores: no window or OpenGL context for the screenshot\n");
            return 1;
        }
        std::printf("littlechores: no display available; running the headless autoplay demo instead\n");
        std::fflush(stdout);
        CommandLineOptions headless = o;
        headless.headless = true;
        GameOptions game = g;
        if (!game.autoplay) game.autoplay = kNoDisplayAutoplayLevels;
        return RunHeadless(headless, game);
    }
    // Recordings, replays and the gallery's runs step the fixed clock, so they play out alike every time.
    const bool fixedClock = !g.shots.empty() || engine::InputRecording::Current().recording() || ReplaySeconds();
    // A player's window: the sound device and the HTTP module load once the first frame is up
    // (AppLoop::Run ends the hold), not beside the GL driver's first draws.
    engine::StartupHold::EndOnExit endHold;
    if (o.screenshot.empty() && !fixedClock) engine::StartupHold::Begin();
    engine::InstallEngineServices({.openAudioDevice = !offscreen});
    if (!StartGame(o, g)) return 1;
    if (!o.screenshot.empty()) return engine::AppLoop::RunScreenshot(runtime, window, o.screenshot, o.at) ? 0 : 1;
    if (!fixedClock) return engine::AppLoop::Run(runtime, window);
    const float limit = ReplaySeconds().value_or(g.autoplay ? kAutoplaySecondsPerLevel * float(*g.autoplay) : 1e9f);
    const bool quit = engine::AppLoop::RunFixed(runtime, window, limit);
    return quit ? engine::Application::exitCode() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // glibc gives every thread that allocates an arena of its own, and a window
    // has some thirty-five (most of them the GL driver's) each keeping its
    // arena's pages. Set before any thread exists; MALLOC_ARENA_MAX in the
    // environment still decides when given.
    if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, kMallocArenas);
    // Who the engine runs as comes first: the data folder and --help are named after it.
    engine::Application::SetIdentity(GameIdentity());
    CommandLineOptions o;
    GameOptions g;
    std::string error;
    if (!GameOptions::Parse(argc, argv, o, g, error)) {
        std::fprintf(stderr, "littlechores: %s\n\n%s", error.c_str(), GameOptions::Usage().c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(GameOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s %s\n", engine::Application::productName().c_str(), engine::Application::version().c_str());
        return 0;
    }
    if (!g.icon.empty()) {
        // The icon is a small scene of our own, drawn offscreen like a screenshot.
        o.scene = kIconScene;
        o.screenshot = g.icon;
        o.at = 0;
        o.dataDir = std::filesystem::temp_directory_path() / "littlechores-icon";
    }
    engine::CommandLine::Set(o);
    GameOptions::Set(g);

    if (!o.assetsDir.empty()) {
        engine::Application::SetAssetsPath(o.assetsDir);
    } else {
        std::string searched;
        const auto found = engine::Application::FindAssets(searched);
        if (found.empty()) {
            std::fprintf(stderr, "littlechores: no game resources found (looked in %s); give --assets DIR\n",
                         searched.c_str());
            return 1;
        }
        engine::Application::SetAssetsPath(found);
    }
    if (!o.dataDir.empty()) engine::Application::SetPersistentDataPath(o.dataDir);
    const engine::LogLevel logLevel = o.logLevel.value_or(engine::LogLevel::Info);
    engine::Log::SetConsoleLevel(logLevel);
    engine::LogFile::Open(engine::Application::persistentDataPath() / engine::LogFile::FileName(), logLevel);
    // sqlite creates or checks the file while start-up goes on; the first read waits for it.
    engine::SettingsStore::OpenInBackground(engine::Application::persistentDataPath() / "settings.db");
    if (g.seed) engine::Random::InitState(*g.seed);
    if (g.validateLevels) {
        const int result = devtools::ValidateLevels(engine::Application::assetsPath());
        engine::SettingsStore::Close();
        return result;
    }
    if (!g.gallery.empty()) {
        const int result = devtools::MakeGallery(engine::Application::assetsPath(), g.gallery);
        engine::SettingsStore::Close();
        return result;
    }
    engine::InputRecording& recording = engine::InputRecording::Current();
    if (!o.replay.empty() && !recording.StartReplay(o.replay, o.runsHeadless())) {
        std::fprintf(stderr, "littlechores: cannot replay %s (see the log above)\n", o.replay.c_str());
        engine::SettingsStore::Close();
        return 1;
    }
    if (!o.record.empty() &&
        !recording.StartRecording(o.record, g.seed ? *g.seed : uint64_t(engine::Random::Generator()()),
                                  o.runsHeadless())) {
        engine::SettingsStore::Close();
        return 1;
    }

    int code = 0;
    if (o.demoRender) {
        engine::RenderDemoOptions demo;
        demo.screenshot = o.screenshot;
        demo.at = o.at;
        code = engine::RunRenderDemo(demo);
    } else if (o.runsHeadless() && o.screenshot.empty()) {
        code = RunHeadless(o, g);
    } else {
        code = RunWindowed(o, g);
    }
    VexaAnalytics::StopCollector();
    recording.Stop();
    engine::SettingsStore::Close();
    engine::LogFile::Close();
    return code;
}

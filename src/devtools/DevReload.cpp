/*
 * Polls the current level's template file and replays the level when the file's modification time
 * changes or F5 is pressed. Update decides when, and Reload does the work: it empties the resource
 * cache, compiles the template while a temporary log sink catches the first error, and replays
 * only if that compile succeeded. The outcome goes through ShowError, which shows or hides the
 * overlay built in Awake.
 */
#include "devtools/DevReload.h"

#include "game/GameController.h"
#include "game/LevelController.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace devtools {

namespace {

std::filesystem::file_time_type ModifiedTime(const std::string& path) {
    std::error_code ec;
    const auto file = engine::Application::assetsPath() / (path + ".json");
    const auto time = std::filesystem::last_write_time(file, ec);
    // A failed lookup gives the default time instead of an exception, so a file that disappears
    // counts as one change and its return as another.
    return ec ? std::filesystem::file_time_type{} : time;
}

}  // namespace

void DevReload::Awake() {
    // Above every other canvas, so the error is seen over popups too.
    engine::GameObject* canvas = engine::ui::CreateCanvas("DevReloadOverlay", 1000);
    canvas->transform().SetParent(&transform(), false);
    overlay_ = engine::ui::CreateText(canvas->transform(), "Error", "", {0.5f, 1.0f}, {0, -120}, {1040, 200}, 30,
                                      engine::Color{1, 0.35f, 0.3f, 1});
    overlay_->gameObject().SetActive(false);
}

void DevReload::Update() {
    const bool asked = engine::Input::GetKeyDown(engine::KeyCode::F5);
    // Unscaled time keeps the checks running while the game's time scale is zero.
    untilCheck_ -= engine::Time::unscaledDeltaTime();
    if (!asked && untilCheck_ > 0) return;
    untilCheck_ = CHECK_INTERVAL;
    const std::string path = CurrentTemplatePath();
    if (path.empty()) return;
    const auto time = ModifiedTime(path);
    if (path != watchedPath_) {  // a new level: watch it from now on
        watchedPath_ = path;
        watchedTime_ = time;
        // F5 on a newly seen level goes on to reload; a timed check only records the path and
        // time.
        if (!asked) return;
    }
    if (!asked && time == watchedTime_) return;
    // Recorded before the reload, so a template that fails is not compiled again at each check,
    // only after another save or F5.
    watchedTime_ = time;
    Reload();
}

bool DevReload::Reload() {
    const std::string path = CurrentTemplatePath();
    if (path.empty()) return false;
    // Forget every cached template, so the pieces a level includes are read again too.
    engine::Resources::ClearCache();
    std::string error;
    // The sink writes to a local by reference, so it has to be removed before this function
    // returns. Only the first error line is kept.
    const int sink = engine::Log::AddSink([&error](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error && error.empty()) error = line;
    });
    const auto compiled = engine::Resources::Load<engine::Template>(path);
    engine::Log::RemoveSink(sink);
    if (!compiled) {
        ShowError(error.empty() ? path + " does not load" : error);
        return false;
    }
    ShowError("");
    engine::Log::Info("DevReload: reloading " + path);
    if (auto* game = GameController::SharedInstance()) game->ReplayLevel();
    return true;
}

std::string DevReload::CurrentTemplatePath() const {
    auto* levels = engine::Runtime::Current().scene().FindObjectOfType<LevelController>();
    if (!levels || levels->currentLevelsData.empty()) return {};
    const int index = LevelController::WrapIndex(GameController::Level(), int(levels->currentLevelsData.size()));
    return index < 0 ? std::string() : "Levels/Prefabs/" + levels->currentLevelsData[size_t(index)];
}

void DevReload::ShowError(const std::string& line) {
    shownError_ = line;
    if (!overlay_) return;
    overlay_->text = line;
    overlay_->gameObject().SetActive(!line.empty());
}

void StartDevReload() {
    engine::GameObject* holder = engine::GameObject::Create("DevReload");
    holder->DontDestroyOnLoad();
    holder->AddComponent<DevReload>();
}

}  // namespace devtools

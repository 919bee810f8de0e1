/*
 * Connects the engine's rating package to the game: setup hands it the store ids, texts and
 * timings, then subscribes to the game-played event. Each event is first filtered by game count
 * and high score, and what passes asks the package to show its prompt, which answers with a bool.
 * The alert comes back through one static adapter that forwards to the scene's view while that
 * view exists.
 */
#include "services/rating/VexaAppRater.h"

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/sdk/rating/RatingPrompt.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/VexaLog.h"
#include "services/rating/VexaAppRaterCustomUI.h"

namespace {
constexpr const char* kTag = "VexaAppRater";

// The package keeps a plain pointer to its view; this process-long adapter
// holds the scene component weakly, so a view destroyed with its scene
// cannot be reached through it.
class AlertViewAdapter final : public engine::RatingAlertView {
public:
    engine::Ref<VexaAppRaterCustomUI> view;

    // Keeps its own copy besides handing one to the view, so Show can still report a dismissal
    // once the view is gone.
    void SetOnDismiss(std::function<void()> action) override {
        onDismiss_ = action;
        if (view) view->SetOnDismiss(std::move(action));
    }
    void Show(const engine::RatingAlert& alert) override {
        if (view) return view->Show(alert);
        VexaLog::LogW(kTag, "The rating view is gone; nothing shown");
        // With no view there is no button to press, so the alert is reported as dismissed right
        // away.
        if (onDismiss_) onDismiss_();
    }
    void Dismiss() override {
        if (view) view->Dismiss();
    }
    void HandleEvent(const std::string& name, const std::string& value) override {
        if (view) view->HandleEvent(name, value);
    }

private:
    std::function<void()> onDismiss_;
};

AlertViewAdapter& Adapter() {
    static AlertViewAdapter adapter;
    return adapter;
}

// One slot for the whole process: a second Initialize assigns over the earlier connection.
engine::Connection& GamePlayedConnection() {
    static engine::Connection connection;
    return connection;
}
}  // namespace

void VexaAppRater::Initialize(const std::string& appstoreAppId, const std::string& playstoreAppId,
                              int delayAfterLaunchInSeconds, int postponeCooldownInSeconds, int minimumGamesPlayed) {
    _minimumGamesPlayed = minimumGamesPlayed;
    engine::RatingPromptSettings settings;
    settings.iosAppId = appstoreAppId;
    settings.androidPackageId = playstoreAppId;
    // The play requirement is the game count tested in OnGamePlayed, so the package's own launch
    // and event minimums are zero.
    settings.minimumLaunches = 0;
    settings.minimumEvents = 0;
    settings.delayAfterInstallSeconds = delayAfterLaunchInSeconds;
    settings.delayAfterLaunchSeconds = delayAfterLaunchInSeconds;
    settings.postponeCooldownSeconds = postponeCooldownInSeconds;
    settings.requireInternet = true;
    settings.useIosReviewDialog = true;
    settings.title = "Rate us!";
    settings.message = "Do you enjoy the game?";
    settings.rateButton = "Rate now";
    settings.postponeButton = "Maybe later";
    settings.rejectButton = "No, thanks";
    engine::RatingPrompt::Initialize(settings);
    GamePlayedConnection() = VexaAnalytics::OnGamePlayed.Connect(&VexaAppRater::OnGamePlayed);
}

void VexaAppRater::SetCustomAlert(VexaAppRaterCustomUI* customAlert) {
    Adapter().view = customAlert;
    engine::RatingPrompt::SetAlertView(customAlert ? &Adapter() : nullptr);
}

void VexaAppRater::OnGamePlayed(int gameCount, bool isHighscore) {
    // A minimum of zero or less turns the automatic offer off. With a minimum of 5, game 4 is
    // ignored, game 5 offers the prompt, and game 6 offers it only on a high score.
    if (_minimumGamesPlayed <= 0 || gameCount < _minimumGamesPlayed) return;
    if (gameCount == _minimumGamesPlayed || isHighscore) TryToShow();
}

bool VexaAppRater::TryToShow() { return engine::RatingPrompt::TryToShow(); }

bool VexaAppRater::ForceShow() { return engine::RatingPrompt::ForceShow(); }

#pragma once
// The app-rating prompt: decides when the "rate us" alert may appear,
// remembers rating, refusal and postponement in the settings store, and
// opens the store page. The alert itself is drawn by a RatingAlertView the
// game supplies.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct RatingAlertButton {
    std::string title;
    std::function<void()> handler;
};

struct RatingAlert {
    std::string title;
    std::string message;
    std::optional<RatingAlertButton> positive;  // rate now
    std::optional<RatingAlertButton> neutral;   // maybe later
    std::optional<RatingAlertButton> negative;  // no, thanks
};

class RatingAlertView {
public:
    virtual ~RatingAlertView() = default;
    virtual void SetOnDismiss(std::function<void()> action) = 0;
    virtual void Show(const RatingAlert& alert) = 0;
    virtual void Dismiss() = 0;
    virtual void HandleEvent(const std::string& name, const std::string& value) = 0;
};

struct RatingPromptSettings {
    std::string iosAppId;
    std::string androidPackageId;
    int minimumLaunches = 0;
    int minimumEvents = 0;
    int delayAfterInstallSeconds = 60;
    int delayAfterLaunchSeconds = 60;
    int postponeCooldownSeconds = 86400;
    bool requireInternet = true;
    bool useIosReviewDialog = true;
    std::string title = "Rate us!";
    std::string message = "Do you enjoy the game?";
    std::string rateButton = "Rate now";
    std::string postponeButton = "Maybe later";
    std::string rejectButton = "No, thanks";
};

class RatingPrompt {
public:
    enum class Decision { None = 0, Rated = 1, Refused = 2 };

    // Counts a launch and records the install time on the first one.
    static void Initialize(const RatingPromptSettings& settings);
    static void SetAlertView(RatingAlertView* view);
    static void LogEvent();  // a "custom event" toward minimumEvents

    // Shows the alert when every condition holds; returns whether it showed.
    static bool TryToShow();
    static bool ForceShow();

    static std::string StoreUrl();
    static bool ConditionsMet();
    static bool IsShowing();
    static Decision decision();

    // Wall clock in seconds; tests replace it.
    static void SetClock(std::function<int64_t()> now);
    static void ResetForTests();

    static constexpr const char* KEY_INSTALL_TIME = "RatingPrompt_InstallTime";
    static constexpr const char* KEY_LAUNCHES = "RatingPrompt_Launches";
    static constexpr const char* KEY_EVENTS = "RatingPrompt_Events";
    static constexpr const char* KEY_DECISION = "RatingPrompt_Decision";
    static constexpr const char* KEY_POSTPONED_AT = "RatingPrompt_PostponedAt";

private:
    static bool Show();
};

}  // namespace engine

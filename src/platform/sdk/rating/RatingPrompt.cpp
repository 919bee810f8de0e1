/*
 * Decides when the rating alert may appear and acts on the button pressed. Launch and event
 * counts, times and the decision live in SettingsStore and outlast the process, while settings,
 * view and clock sit in one shared PromptState. Initialize must run before TryToShow can succeed.
 * TryToShow checks ConditionsMet and then calls Show, whose button handlers store the answer that
 * the next check reads.
 */
#include "platform/sdk/rating/RatingPrompt.h"

#include <chrono>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

namespace engine {
namespace {
struct PromptState {
    RatingPromptSettings settings;
    // Not owned: the view must stay alive until it is replaced or cleared through SetAlertView.
    RatingAlertView* view = nullptr;
    bool initialized = false;
    bool showing = false;
    int64_t launchTime = 0;
    std::function<int64_t()> now;
};
PromptState& S() {
    static PromptState s;
    return s;
}
int64_t Now() {
    if (S().now) return S().now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Times are stored as decimal text: seconds since 1970 outgrow a 32-bit int.
int64_t ReadTime(const char* key) {
    const std::string text = SettingsStore::GetString(key, "");
    if (text.empty()) return 0;
    // stoll throws both for text without a leading number and for a value out of range. Either way
    // the result is 0, which callers treat as not set.
    try {
        return std::stoll(text);
    } catch (...) {
        Log::Error(std::string("RatingPrompt: stored ") + key + " is not a number; ignoring it");
        return 0;
    }
}
void WriteTime(const char* key, int64_t value) { SettingsStore::SetString(key, std::to_string(value)); }
}  // namespace

void RatingPrompt::Initialize(const RatingPromptSettings& settings) {
    auto& s = S();
    s.settings = settings;
    s.initialized = true;
    s.launchTime = Now();
    // A missing or unreadable time counts as a first launch, so the install delay then starts from
    // now.
    if (ReadTime(KEY_INSTALL_TIME) <= 0) WriteTime(KEY_INSTALL_TIME, s.launchTime);
    SettingsStore::SetInt(KEY_LAUNCHES, SettingsStore::GetInt(KEY_LAUNCHES, 0) + 1);
}

void RatingPrompt::SetAlertView(RatingAlertView* view) { S().view = view; }

void RatingPrompt::LogEvent() { SettingsStore::SetInt(KEY_EVENTS, SettingsStore::GetInt(KEY_EVENTS, 0) + 1); }

RatingPrompt::Decision RatingPrompt::decision() {
    const int d = SettingsStore::GetInt(KEY_DECISION, 0);
    // A stored number other than 1 or 2 reads as None, which leaves the prompt allowed.
    return d == 1 ? Decision::Rated : d == 2 ? Decision::Refused : Decision::None;
}

bool RatingPrompt::ConditionsMet() {
    const auto& s = S();
    // Either answer, rated or refused, turns the automatic prompt off for as long as it stays
    // stored.
    if (!s.initialized || decision() != Decision::None) return false;
    const int64_t now = Now();
    // Initialize has already counted the current launch, so a minimum of 3 passes during the third
    // one.
    if (SettingsStore::GetInt(KEY_LAUNCHES, 0) < s.settings.minimumLaunches) return false;
    if (SettingsStore::GetInt(KEY_EVENTS, 0) < s.settings.minimumEvents) return false;
    if (now - ReadTime(KEY_INSTALL_TIME) < s.settings.delayAfterInstallSeconds) return false;
    if (now - s.launchTime < s.settings.delayAfterLaunchSeconds) return false;
    const int64_t postponed = ReadTime(KEY_POSTPONED_AT);
    // Zero means never postponed. With the default cooldown of 86400, a postponement at 1000000
    // blocks the prompt until 1086400, when the difference is no longer smaller.
    if (postponed > 0 && now - postponed < s.settings.postponeCooldownSeconds) return false;
    if (s.settings.requireInternet && !Application::internetReachable()) return false;
    return true;
}

bool RatingPrompt::TryToShow() { return ConditionsMet() && Show(); }

// Skips every condition, including an earlier refusal, but Show still needs a view and refuses
// while an alert is up.
bool RatingPrompt::ForceShow() { return Show(); }

bool RatingPrompt::IsShowing() { return S().showing; }

std::string RatingPrompt::StoreUrl() {
    const auto& s = S().settings;
    if (Application::platform() == RuntimePlatform::IPhonePlayer) return "https://apps.apple.com/app/id" + s.iosAppId;
    return "https://play.google.com/store/apps/details?id=" + s.androidPackageId;
}

bool RatingPrompt::Show() {
    auto& s = S();
    if (!s.view) {
        Log::Warning("RatingPrompt: no alert view set; nothing shown");
        return false;
    }
    if (s.showing) return false;
    // Set before the view is called, so a nested request is refused. The button handlers don't
    // clear it: the view must run the dismiss action, or no further alert can appear.
    s.showing = true;
    s.view->SetOnDismiss([] { S().showing = false; });
    RatingAlert alert;
    alert.title = s.settings.title;
    alert.message = s.settings.message;
    alert.positive = RatingAlertButton{s.settings.rateButton, [] {
                                           // The decision is stored before the store page opens,
                                           // so it is already recorded when the player leaves the
                                           // game.
                                           SettingsStore::SetInt(KEY_DECISION, 1);
                                           Application::OpenURL(StoreUrl());
                                       }};
    alert.neutral = RatingAlertButton{s.settings.postponeButton, [] { WriteTime(KEY_POSTPONED_AT, Now()); }};
    alert.negative = RatingAlertButton{s.settings.rejectButton, [] { SettingsStore::SetInt(KEY_DECISION, 2); }};
    s.view->Show(alert);
    return true;
}

void RatingPrompt::SetClock(std::function<int64_t()> now) { S().now = std::move(now); }

void RatingPrompt::ResetForTests() {
    // The replaced clock survives the reset, while the view and settings are cleared. Values in
    // SettingsStore are untouched.
    auto clock = S().now;
    S() = PromptState{};
    S().now = std::move(clock);
}

}  // namespace engine

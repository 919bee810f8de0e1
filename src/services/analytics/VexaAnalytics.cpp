/*
 * Turns game and ad happenings into SDK events and runs the optional uploader for the events file.
 * The consent and address setters store their values and leave it to UpdateCollector to create,
 * pause, resume or drop the uploader. A game goes from OnGameStarted, which raises the stored
 * count, to OnGameFinished, which reads that count, settles the high score, reports the result and
 * raises OnGamePlayed last.
 */
#include "services/analytics/VexaAnalytics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/Application.h"
#include "platform/sdk/analytics/EventsUploader.h"
#include "platform/sdk/analytics/GameAnalyticsSdk.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/storage/SettingsStore.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "VexaAnalytics";

engine::GameAnalyticsSdk& GameAnalytics() { return engine::GameAnalyticsSdk::Instance(); }
engine::RemoteConfigSdk& AppAnalytics() { return engine::RemoteConfigSdk::Instance(); }

// Holds the one uploader, built on first use so that no static initialisation order matters. It is
// returned by reference so that callers can replace or reset it, and it lives here because the
// header only forward-declares the type.
std::unique_ptr<engine::EventsUploader>& Uploader() {
    static std::unique_ptr<engine::EventsUploader> uploader;
    return uploader;
}
}  // namespace

void VexaAnalytics::InitializeAnalytics(bool consent, bool shouldInitAttribution) {
    // Without this start the wrapper still receives later consent changes through SetConsent, but
    // ignores them.
    if (shouldInitAttribution) AttributionWrapper::InitWithConsent(consent);
    consent_ = consent;
    UpdateCollector();
}

void VexaAnalytics::SetConsent(bool consent) {
    AttributionWrapper::SetConsent(consent);
    consent_ = consent;
    UpdateCollector();
}

void VexaAnalytics::SetCollector(const std::string& url, float intervalSeconds) {
    collectorUrl_ = url;
    collectorIntervalSeconds_ = intervalSeconds;
    // UpdateCollector only pauses or resumes a living uploader and never gives it a new address or
    // interval, so the old one has to go first.
    Uploader().reset();  // a new address starts over with the same queue
    UpdateCollector();
}

engine::EventsUploader* VexaAnalytics::Collector() { return Uploader().get(); }

// The address and the consent stay stored, so a later UpdateCollector with consent given starts a
// new uploader.
void VexaAnalytics::StopCollector() { Uploader().reset(); }

void VexaAnalytics::UpdateCollector() {
    auto& uploader = Uploader();
    if (collectorUrl_.empty()) {
        uploader.reset();
        return;
    }
    if (uploader) {
        // Already in the wanted state: with consent given, paused() is false and so is !consent_,
        // so a repeated call neither logs nor touches the uploader.
        if (uploader->paused() == !consent_) return;
        VexaLog::Log(kTag,
                     consent_ ? "Sending analytics events again" : "Analytics events are kept on this device only");
        // Paused, not stopped: stopping waits for the transfer under way.
        uploader->SetPaused(!consent_);
        return;
    }
    // No uploader exists before the first consent; the address waits here until SetConsent or
    // InitializeAnalytics brings it.
    if (!consent_) return;
    engine::EventsUploadSettings settings;
    settings.url = collectorUrl_;
    settings.intervalSeconds = collectorIntervalSeconds_;
    VexaLog::Log(kTag, "Sending analytics events to " + collectorUrl_);
    uploader = std::make_unique<engine::EventsUploader>(settings, engine::Application::persistentDataPath());
    uploader->Start();
}

// The upload interval keeps its last value, and the game count and high score in the settings
// store are not touched.
void VexaAnalytics::ResetForTests() {
    hasGameStarted_ = false;
    consent_ = false;
    collectorUrl_.clear();
    Uploader().reset();
}

void VexaAnalytics::TrackCustomEvent(const std::string& eventName) {
    VexaLog::Log(kTag, "Sending custom event to the game analytics SDK: " + eventName);
    GameAnalytics().NewDesignEvent(eventName);
}

std::string VexaAnalytics::FormatLevel(int levelNumber) {
    // Widened before taking the magnitude, because that of the smallest int does not fit an int.
    // For 42 the text "42" gets three zeros in front and becomes "00042"; 123456 is already longer
    // than five digits and stays as it is.
    const long long magnitude = std::llabs(static_cast<long long>(levelNumber));
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return levelNumber < 0 ? "-" + digits : digits;
}

int VexaAnalytics::ScoreToInt(float score) {
    if (std::isnan(score)) return 0;
    const double truncated = std::trunc(static_cast<double>(score));
    // Clamped as double, which holds both int limits exactly; as a float the upper one would round
    // up to 2147483648 and the cast would be out of range. So 1e10 gives 2147483647, infinity the
    // same, and -2.9 gives -2.
    return static_cast<int>(std::clamp(truncated, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

void VexaAnalytics::OnGameStarted(int levelNumber) {
    hasGameStarted_ = true;
    // The count stops at the largest int rather than wrap to a negative one.
    const int played = engine::SettingsStore::GetInt(GameCountKey, 0);
    if (played < std::numeric_limits<int>::max()) engine::SettingsStore::SetInt(GameCountKey, played + 1);
    engine::GAProgressionEvent event;
    event.status = engine::GAProgressionStatus::Start;
    event.progression01 = engine::Application::version();
    event.progression02 = FormatLevel(levelNumber);
    GameAnalytics().NewProgressionEvent(event);
}

void VexaAnalytics::OnGameFinished(int levelNumber, bool levelComplete, float score) {
    // OnGameStarted has already counted this game: if 9 were stored before it began, this reads 10
    // and "10_games_played" goes to attribution below.
    const int count = engine::SettingsStore::GetInt(GameCountKey, 0);
    float best = engine::SettingsStore::GetFloat(HighScoreKey, 0.0f);
    // A stored NaN (kept as NULL) or infinity would compare false forever and
    // silence the high-score rating prompt: it counts as no high score, and
    // the store is set right.
    if (!std::isfinite(best)) {
        best = 0.0f;
        engine::SettingsStore::SetFloat(HighScoreKey, best);
    }
    // `best` keeps the old value on purpose, since the last line of this method still compares
    // against it. An equal score is no new high score, and a NaN score compares false and is not
    // stored.
    if (score > best) engine::SettingsStore::SetFloat(HighScoreKey, score);

    VexaLog::Log(kTag, "Sending progression complete event to the game analytics SDK");
    engine::GAProgressionEvent event;
    event.status = levelComplete ? engine::GAProgressionStatus::Complete : engine::GAProgressionStatus::Fail;
    event.progression01 = FormatLevel(levelNumber);
    event.score = ScoreToInt(score);
    GameAnalytics().NewProgressionEvent(event);

    if (std::find(GameCountsToTrackOnAttribution.begin(), GameCountsToTrackOnAttribution.end(), count) !=
        GameCountsToTrackOnAttribution.end()) {
        const std::string name = std::to_string(count) + "_games_played";
        VexaLog::Log(kTag, "Sending event " + name + " to the attribution SDK");
        AttributionWrapper::TrackAttributionEvent(name);
    }

    // Lowered before the event is raised, so handlers already see HasGameStarted() as false, with
    // the store up to date.
    hasGameStarted_ = false;
    OnGamePlayed(count, best < score);
}

// A shown ad is reported to game analytics twice, as an ad event and as a design event; the click
// methods below send no ad event.
void VexaAnalytics::OnFsShown() {
    AppAnalytics().LogEvent("fs_shown");
    GameAnalytics().NewAdEvent(engine::GAAdAction::Show, engine::GAAdType::Interstitial, "", "");
    GameAnalytics().NewDesignEvent("fs_shown");
}

void VexaAnalytics::OnRvShown() {
    AppAnalytics().LogEvent("rv_shown");
    GameAnalytics().NewAdEvent(engine::GAAdAction::Show, engine::GAAdType::RewardedVideo, "", "");
    GameAnalytics().NewDesignEvent("rv_shown");
}

void VexaAnalytics::OnFSClicked() {
    AppAnalytics().LogEvent("fs_click");
    GameAnalytics().NewDesignEvent("fs_click");
}

void VexaAnalytics::OnRVClicked() {
    AppAnalytics().LogEvent("rv_click");
    GameAnalytics().NewDesignEvent("rv_click");
}

// The two SDKs get different names for this click, unlike the interstitial and rewarded ones, so a
// search for one name finds only half of the reports.
void VexaAnalytics::OnBNClicked() {
    AppAnalytics().LogEvent("bn_click");
    GameAnalytics().NewDesignEvent("banner_click");
}

void VexaAnalytics::OnCrossPromoShown(const std::string& gameName) {
    GameAnalytics().NewDesignEvent("Cross_Promo_Show_" + gameName);
}

void VexaAnalytics::OnCrossPromoClick(const std::string& gameName) {
    GameAnalytics().NewDesignEvent("Cross_Promo_Click_" + gameName);
}

void VexaAnalytics::OnCrossPromoError(const std::string& errMessage) {
    GameAnalytics().NewErrorEvent(engine::GAErrorSeverity::Debug, errMessage);
}

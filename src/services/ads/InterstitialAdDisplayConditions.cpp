/*
 * Decides whether an interstitial may be shown now, from elapsed time, games played and the last
 * rewarded video. GetCurrentConditionState holds all the rules; AreConditionsMet reduces its state
 * to yes or no, and the text methods explain the same state for the log. InterstitialDisplayed and
 * RewardedVideoDisplayed must be called when such an ad is shown, because they set the times the
 * rules measure from. TryParse turns a pacing text such as "30;30;2" into the three limits.
 */
#include "services/ads/InterstitialAdDisplayConditions.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"
#include "services/core/VexaLog.h"

namespace {

constexpr const char* kTag = "AdDisplayConditions";

// Unscaled time, so pausing or slowing the game does not stretch the delays. The stored times come
// from the same clock and can be subtracted directly.
float Now() { return engine::Time::unscaledTime(); }

// "{0:0}": the nearest whole number, halves away from zero.
std::string Whole(double value) { return std::to_string(std::llround(value)); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Accepts surrounding whitespace, one optional sign and decimal digits. "-5" and " +7 " pass,
// while "", "+", "- 5" and "3.5" fail; out is written only on success.
bool ParseInt32(std::string_view text, int& out) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked at each digit, so a very long number is refused long before the 64-bit value
        // could overflow. The limit is one above INT32_MAX to let -2147483648 through; a positive
        // 2147483648 is caught by the range check after the loop.
        if (magnitude > int64_t{INT32_MAX} + 1) return false;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions()
    : InterstitialAdDisplayConditions(DefaultDelayInSecondsBeforeFirstInterstitialAdAd,
                                      DefaultDelayInSecondsBetweenInterstitialAds,
                                      DefaultMaxGamesBetweenInterstitialAds) {}

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions(int maxGamesBetweenInterstitialAds)
    : InterstitialAdDisplayConditions(DefaultDelayInSecondsBeforeFirstInterstitialAdAd,
                                      DefaultDelayInSecondsBetweenInterstitialAds, maxGamesBetweenInterstitialAds) {}

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions(int first, int between, int games) {
    Init(first, between, games);
}

// Sets the limits and also starts the measuring over: the game count and both ad times are reset,
// so calling it again mid-session forgets the ads shown so far.
void InterstitialAdDisplayConditions::Init(int first, int between, int games) {
    delayInSecondsBeforeFirstInterstitialAd = first;
    delayInSecondsBetweenInterstitialAds = between;
    maxGamesPlayedBetweenInterstitialAds = games;
    // Only the presence of the key counts, not its value. Being stored, it makes the delay for the
    // very first interstitial apply once, not in each session.
    firstInterstitialDisplayed = engine::SettingsStore::HasKey(PrefsFirstAppLaunch);
    gamesPlayedSinceLastInterstitial = 0;
    lastInterstitialTime = -1;
    lastRewardedVideoTime = -1;
    VexaLog::Log(kTag, "Interstitial ads display conditions set to : " + ToString() +
                           " (first interstitial: " + (firstInterstitialDisplayed ? "True" : "False") + ")");
}

InterstitialAdDisplayConditions::InterstitialAdConditionState
InterstitialAdDisplayConditions::GetCurrentConditionState() const {
    using S = InterstitialAdConditionState;
    const float now = Now();
    // Tested first, so a recent rewarded video holds back an interstitial that time or games would
    // otherwise allow.
    if (ShouldDelayInterstitialAfterShownRewardedVideo &&
        now - lastRewardedVideoTime < static_cast<float>(DefaultDelayInSecondsBetweenRewardedVideoAndInterstitial))
        return S::RewardedVideoWasPlayedRecently;
    if (!firstInterstitialDisplayed)
        return now < static_cast<float>(delayInSecondsBeforeFirstInterstitialAd) ? S::FirstInterstitialTooEarly
                                                                                 : S::FirstInterstitialReadyToShow;
    // Either enough time or enough games is sufficient. With limits 30;30;2 and the last
    // interstitial at 100 s, at 115 s one game is too early and two games are enough; from 130 s
    // on the count no longer matters.
    if (now - lastInterstitialTime >= static_cast<float>(delayInSecondsBetweenInterstitialAds))
        return S::InterstitialReadyToShow;
    if (gamesPlayedSinceLastInterstitial >= maxGamesPlayedBetweenInterstitialAds) return S::EnoughGamesWerePlayed;
    return S::InterstitialTooEarlyAndNotEnoughGamesPlayed;
}

bool InterstitialAdDisplayConditions::AreConditionsMet() {
    VexaLog::Log(kTag, GetCurrentStateToString());
    switch (GetCurrentConditionState()) {
        case InterstitialAdConditionState::FirstInterstitialReadyToShow:
        case InterstitialAdConditionState::EnoughGamesWerePlayed:
        case InterstitialAdConditionState::InterstitialReadyToShow:
            return true;
        default:
            return false;
    }
}

void InterstitialAdDisplayConditions::InterstitialDisplayed() {
    if (!firstInterstitialDisplayed) {
        // Ends the first-interstitial rule both for this object and, through the stored key, for
        // later sessions.
        firstInterstitialDisplayed = true;
        engine::SettingsStore::SetInt(PrefsFirstAppLaunch, 0);
    }
    gamesPlayedSinceLastInterstitial = 0;
    lastInterstitialTime = Now();
}

// The argument is ignored: a video left early sets the time just as a completed one does.
void InterstitialAdDisplayConditions::RewardedVideoDisplayed(bool /*completed*/) {
    VexaLog::Log(kTag, "Rewarded Videos Delay Fullscreen is enabled. Delaying the next interstitial by " +
                           std::to_string(DefaultDelayInSecondsBetweenRewardedVideoAndInterstitial) + "...");
    lastRewardedVideoTime = Now();
}

std::string InterstitialAdDisplayConditions::ToString() const {
    return "Ads conditions set to: " + std::to_string(delayInSecondsBeforeFirstInterstitialAd) + "/" +
           std::to_string(delayInSecondsBetweenInterstitialAds) + "/" +
           std::to_string(maxGamesPlayedBetweenInterstitialAds);
}

const char* InterstitialAdDisplayConditions::StateName(InterstitialAdConditionState state) {
    using S = InterstitialAdConditionState;
    switch (state) {
        case S::FirstInterstitialReadyToShow:
            return "FirstInterstitialReadyToShow";
        case S::FirstInterstitialTooEarly:
            return "FirstInterstitialTooEarly";
        case S::InterstitialTooEarlyAndNotEnoughGamesPlayed:
            return "InterstitialTooEarlyAndNotEnoughGamesPlayed";
        case S::EnoughGamesWerePlayed:
            return "EnoughGamesWerePlayed";
        case S::RewardedVideoWasPlayedRecently:
            return "RewardedVideoWasPlayedRecently";
        case S::InterstitialReadyToShow:
            return "InterstitialReadyToShow";
    }
    return "Unknown";
}

std::string InterstitialAdDisplayConditions::GetCurrentStateToString() const {
    // Evaluated once and passed on, so the name and the figures describe the same state.
    const InterstitialAdConditionState state = GetCurrentConditionState();
    return std::string(StateName(state)) + " - " + GetCurrentStateStatusString(state);
}

// Gives the figures behind a state as actual/limit. With limits 30;30;2, 15 s after an
// interstitial and two games later, the text is "15s/30s - 2/2".
std::string InterstitialAdDisplayConditions::GetCurrentStateStatusString(InterstitialAdConditionState state) const {
    using S = InterstitialAdConditionState;
    const double now = Now();
    const auto pair = [](double a, double b) { return Whole(a) + "s/" + Whole(b) + "s"; };
    switch (state) {
        case S::FirstInterstitialReadyToShow:
        case S::FirstInterstitialTooEarly:
            return pair(now, delayInSecondsBeforeFirstInterstitialAd);
        case S::InterstitialTooEarlyAndNotEnoughGamesPlayed:
        case S::EnoughGamesWerePlayed:
            return pair(now - lastInterstitialTime, delayInSecondsBetweenInterstitialAds) + " - " +
                   Whole(gamesPlayedSinceLastInterstitial) + "/" + Whole(maxGamesPlayedBetweenInterstitialAds);
        case S::RewardedVideoWasPlayedRecently:
            return pair(now - lastRewardedVideoTime, DefaultDelayInSecondsBetweenRewardedVideoAndInterstitial);
        case S::InterstitialReadyToShow:
            return pair(now - lastInterstitialTime, delayInSecondsBetweenInterstitialAds);
    }
    // Reached only by a value outside the enumeration. StateName answers "Unknown" for such a
    // value, whereas this method throws.
    throw std::out_of_range("state: " + std::to_string(static_cast<int>(state)));
}

// Splits at semicolons and needs at least three pieces; further ones are ignored, so "30;30;2;x"
// still parses. Empty text yields one empty piece and fails. Negative numbers are accepted here,
// so a caller that cannot use them has to check.
bool InterstitialAdDisplayConditions::TryParse(std::string_view text, int& first, int& between, int& games) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t semi = text.find(';', start);
        pieces.push_back(text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    if (pieces.size() < 3) return false;
    int values[3];
    for (int i = 0; i < 3; ++i)
        if (!ParseInt32(pieces[static_cast<size_t>(i)], values[i])) return false;
    // Assigned only after all three numbers have parsed, so on failure the caller's values stay as
    // they were.
    first = values[0];
    between = values[1];
    games = values[2];
    return true;
}

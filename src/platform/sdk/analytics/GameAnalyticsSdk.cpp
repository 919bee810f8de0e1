/*
 * Turns the analytics enums and events into the short colon-separated texts used for logging, and
 * looks up or adds per-platform settings. The ToString overloads supply the words that both
 * description builders join together.
 */
#include "platform/sdk/analytics/GameAnalyticsSdk.h"

namespace engine {

const char* ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start:
            return "start";
        case GAProgressionStatus::Complete:
            return "complete";
        case GAProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum, such as one cast from an integer. With no default
    // case, compilers can warn when a new enumerator is left out.
    return "unknown";
}

const char* ToString(GAAdAction action) {
    switch (action) {
        case GAAdAction::Clicked:
            return "clicked";
        case GAAdAction::Show:
            return "show";
        case GAAdAction::FailedShow:
            return "failed_show";
        case GAAdAction::RewardReceived:
            return "reward_received";
        case GAAdAction::Request:
            return "request";
        case GAAdAction::Loaded:
            return "loaded";
    }
    return "unknown";
}

const char* ToString(GAAdType type) {
    switch (type) {
        case GAAdType::Video:
            return "video";
        case GAAdType::RewardedVideo:
            return "rewarded_video";
        case GAAdType::Playable:
            return "playable";
        case GAAdType::Interstitial:
            return "interstitial";
        case GAAdType::OfferWall:
            return "offer_wall";
        case GAAdType::Banner:
            return "banner";
    }
    return "unknown";
}

const char* ToString(GAErrorSeverity severity) {
    switch (severity) {
        case GAErrorSeverity::Debug:
            return "debug";
        case GAErrorSeverity::Info:
            return "info";
        case GAErrorSeverity::Warning:
            return "warning";
        case GAErrorSeverity::Error:
            return "error";
        case GAErrorSeverity::Critical:
            return "critical";
    }
    return "unknown";
}

int GameAnalyticsSettings::IndexOf(RuntimePlatform platform) const {
    // If a platform is listed twice, the first entry wins.
    for (size_t i = 0; i < platforms.size(); ++i) {
        if (platforms[i].platform == platform) return static_cast<int>(i);
    }
    return -1;
}

int GameAnalyticsSettings::AddPlatform(RuntimePlatform platform) {
    const int index = IndexOf(platform);
    if (index >= 0) return index;
    // The new entry starts with empty keys and build; an existing one is returned untouched above.
    // Growing the vector can move its elements, so keep the index rather than a reference.
    platforms.push_back({platform, {}, {}, {}});
    return static_cast<int>(platforms.size()) - 1;
}

std::string Describe(const GAProgressionEvent& event) {
    std::string text;
    AppendDescription(text, event);
    return text;
}

void AppendDescription(std::string& out, const GAProgressionEvent& event) {
    out.append("progression:").append(ToString(event.status)).append(":").append(event.progression01);
    // Empty parts vanish together with their colon: Complete with "world1", "", "boss" and score 0
    // gives "progression:complete:world1:boss:score=0". So a part's position does not tell which
    // level it came from.
    if (!event.progression02.empty()) out.append(":").append(event.progression02);
    if (!event.progression03.empty()) out.append(":").append(event.progression03);
    // Tests whether a score is present, not its value, so 0 is printed too.
    if (event.score) out.append(":score=").append(std::to_string(*event.score));
}

std::string DescribeAd(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement) {
    // Unlike progression texts, empty fields keep their colons, so the placement always follows
    // the fourth one as long as sdkName has none itself.
    return std::string("ad:") + ToString(action) + ":" + ToString(type) + ":" + sdkName + ":" + placement;
}

}  // namespace engine

/*
 * Turns analytics calls into entries appended through EventsFile under one source name, and holds
 * the process-wide instance that callers reach. Design, ad and error events go through Record,
 * which writes at once after Initialize and queues before it. Initialize writes its own entry
 * first and then drains the queue in arrival order. Progression events sent after Initialize
 * bypass Record and reuse a kept json object and log line, while earlier ones are queued like the
 * rest.
 */
#include "platform/sdk/analytics/LocalGameAnalytics.h"

#include "platform/core/Log.h"
#include "platform/sdk/analytics/EventsFile.h"

namespace engine {

// The installed SDK, else this build's own: defined here, beside the default it falls back to.
namespace {
std::shared_ptr<GameAnalyticsSdk>& Installed() {
    static std::shared_ptr<GameAnalyticsSdk> sdk;
    return sdk;
}
}  // namespace

// The default is created on first use and then kept, so later calls return the same object and its
// queue. The reference is borrowed: SetInstance releases the held pointer, so fetch the instance
// again after a swap. Setting null makes the next call build a fresh local one.
GameAnalyticsSdk& GameAnalyticsSdk::Instance() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_shared<LocalGameAnalytics>();
    return *sdk;
}

void GameAnalyticsSdk::SetInstance(std::shared_ptr<GameAnalyticsSdk> sdk) { Installed() = std::move(sdk); }

namespace {
constexpr const char* kSdk = "game_analytics";

const char* PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android:
            return "android";
        case RuntimePlatform::IPhonePlayer:
            return "ios";
        case RuntimePlatform::Desktop:
            return "desktop";
    }
    return "unknown";
}
}  // namespace

void LocalGameAnalytics::Initialize() {
    // A second call does nothing, so the platform list in settings must be filled before the first
    // one.
    if (initialized_) return;
    initialized_ = true;
    // Keys are secrets of the publisher's account: record which platforms are
    // configured and the build, never the keys themselves.
    nlohmann::json platforms = nlohmann::json::array();
    std::string build;
    for (const auto& p : settings_.platforms) {
        platforms.push_back(
            {{"platform", PlatformName(p.platform)}, {"has_keys", !p.gameKey.empty() && !p.secretKey.empty()}});
        // The running platform's entry wins, else the first non-empty build stays. With Android
        // "1.2" then iOS "1.3", an iOS run ends with "1.3", while a desktop run keeps "1.2".
        if (p.platform == Application::platform() || build.empty()) build = p.build;
    }
    // Written directly, not through the queue, so this entry comes ahead of the events that were
    // waiting.
    Write({"initialize", {{"platforms", platforms}, {"build", build}}, "initialize"});
    while (!queued_.empty()) {
        // front() is a reference into the deque, so the event is popped only after it has been
        // written.
        Write(queued_.front());
        queued_.pop_front();
    }
}

void LocalGameAnalytics::NewDesignEvent(const std::string& eventName) {
    Record("design", {{"event_id", eventName}}, "design:" + eventName);
}

namespace {
// Sets a text field of a kept object in place: once the key is there its
// buffer is reused, so the same event again costs no heap block.
void SetText(nlohmann::json& fields, const std::string& key, std::string_view value) {
    const auto it = fields.find(key);
    // get_ref throws when the stored type differs, so a missing or non-text field takes the plain
    // assignment instead.
    if (it != fields.end() && it->is_string())
        it->get_ref<std::string&>().assign(value);
    else
        fields[key] = std::string(value);
}
}  // namespace

void LocalGameAnalytics::NewProgressionEvent(const GAProgressionEvent& event) {
    if (initialized_) {
        // Sent on the first move of every level: written from one kept
        // object, the same json the queued form below would hold.
        nlohmann::json& fields = progressionFields_;
        if (!fields.is_object()) fields = nlohmann::json::object();
        SetText(fields, "status", ToString(event.status));
        SetText(fields, "progression01", event.progression01);
        const auto optionalText = [&fields](const std::string& key, const std::string& value) {
            // The object outlives the call, so an empty field has to be erased. Otherwise an event
            // with progression02 "b" followed by one without it would write "b" again.
            if (value.empty())
                fields.erase(key);
            else
                SetText(fields, key, value);
        };
        optionalText("progression02", event.progression02);
        optionalText("progression03", event.progression03);
        if (event.score)
            fields["score"] = *event.score;
        else
            fields.erase("score");
        if (settings_.infoLogBuild) {
            // assign keeps the string's capacity, so repeated events can reuse the buffer. The
            // text is built only when info logging is on.
            logLine_.assign("GameAnalytics: ");
            AppendDescription(logLine_, event);
            Log::Info(logLine_);
        }
        EventsFile::Append(kSdk, "progression", fields);
        return;
    }
    // A queued event needs a json object of its own, since the kept one is overwritten by the next
    // progression event. Optional fields are left out when empty, as above.
    nlohmann::json fields = {{"status", ToString(event.status)}, {"progression01", event.progression01}};
    if (!event.progression02.empty()) fields["progression02"] = event.progression02;
    if (!event.progression03.empty()) fields["progression03"] = event.progression03;
    if (event.score) fields["score"] = *event.score;
    Record("progression", std::move(fields), Describe(event));
}

void LocalGameAnalytics::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                    const std::string& placement) {
    Record(
        "ad",
        {{"action", ToString(action)}, {"ad_type", ToString(type)}, {"ad_sdk_name", sdkName}, {"placement", placement}},
        DescribeAd(action, type, sdkName, placement));
}

void LocalGameAnalytics::NewErrorEvent(GAErrorSeverity severity, const std::string& message) {
    Record("error", {{"severity", ToString(severity)}, {"message", message}},
           std::string("error:") + ToString(severity) + ":" + message);
}

void LocalGameAnalytics::Record(std::string kind, nlohmann::json fields, std::string description) {
    Pending event{std::move(kind), std::move(fields), std::move(description)};
    if (initialized_) {
        Write(event);
        return;
    }
    // A full queue keeps its oldest events and drops the new one: with 1000 waiting, the 1001st is
    // lost. The warning appears once per instance, however many events follow.
    if (queued_.size() >= kMaxQueued) {
        if (!droppedWarned_)
            Log::Warning("Game analytics not initialised: dropping events beyond " + std::to_string(kMaxQueued));
        droppedWarned_ = true;
        return;
    }
    queued_.push_back(std::move(event));
}

void LocalGameAnalytics::Write(const Pending& event) const {
    // infoLogBuild decides only the log line; the file entry is written either way. Queued events
    // are logged when the queue drains, not when they were sent.
    if (settings_.infoLogBuild) Log::Info("GameAnalytics: " + event.description);
    EventsFile::Append(kSdk, event.kind, event.fields);
}

}  // namespace engine

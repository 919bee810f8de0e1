/*
 * Runs a small remote-config console: it checks the SDK dependencies, fetches and activates
 * values, and reports each step into a text log. Start leads to InitializeRemoteConfig once the
 * dependencies are available; a fetch goes from FetchDataAsync through the SDK callback to
 * FetchComplete. Everything reported here except a failed dependency check passes through
 * DebugLog, which keeps logText within its cap and scrolls the view down.
 */
#include "services/abtest/TestRemoteConfigLogic.h"

#include <ctime>
#include <limits>

#include "platform/core/Log.h"

namespace {

engine::RemoteConfigSdk& RemoteConfig() { return engine::RemoteConfigSdk::Instance(); }

// The general local date and time form, as the services' log uses.
std::string GeneralDateTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // Hours 0 and 12 both give remainder 0 and must read as 12: 00:05 becomes 12:05 AM, 12:05
    // stays 12:05 PM, and 15:05 becomes 3:05 PM.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

}  // namespace

void TestRemoteConfigLogic::Start() {
    std::weak_ptr<TestRemoteConfigLogic*> weak = self_;
    RemoteConfig().CheckAndFixDependencies([weak](engine::DependencyStatus status) {
        auto self = weak.lock();
        if (!self) return;
        TestRemoteConfigLogic& me = **self;
        // Stored before branching, so MissingDependencyLabels can name the real status after a
        // failed check as well.
        me.dependencyStatus = status;
        if (status == engine::DependencyStatus::Available) {
            me.InitializeRemoteConfig();
        } else {
            engine::Log::Error(std::string("Could not resolve all remote config dependencies: ") + engine::ToString(status));
        }
    });
}

void TestRemoteConfigLogic::InitializeRemoteConfig() {
    RemoteConfig().SetDefaults({{"Difficulty", std::int64_t{0}}});
    DebugLog("RemoteConfig configured and ready!");
    isRemoteConfigInitialized = true;
}

void TestRemoteConfigLogic::DebugLog(const std::string& s) {
    engine::Log::Info(s);
    logText += s;
    logText += '\n';
    // The newline is appended before trimming, so each pass removes one whole line from the front.
    // A single message longer than the cap therefore ends up removed as well, leaving the log
    // empty.
    while (logText.size() > static_cast<size_t>(kMaxLogSize)) {
        const auto newline = logText.find('\n');
        if (newline == std::string::npos) {
            logText.clear();
        } else {
            logText.erase(0, newline + 1);
        }
    }
    scrollViewVector.y = std::numeric_limits<float>::max();  // the view clamps it to the bottom
}

void TestRemoteConfigLogic::DisplayData() {
    DebugLog("Current Data:");
    DebugLog("Difficulty: " + std::to_string(RemoteConfig().GetLong("Difficulty").value_or(0)));
}

void TestRemoteConfigLogic::DisplayAllKeys() {
    DebugLog("Current Keys:");
    for (const auto& key : RemoteConfig().Keys()) DebugLog("    " + key);
}

void TestRemoteConfigLogic::FetchDataAsync() {
    DebugLog("Fetching data...");
    std::weak_ptr<TestRemoteConfigLogic*> weak = self_;
    RemoteConfig().Fetch(0, [weak](engine::FetchTask task) {
        if (auto self = weak.lock()) (*self)->FetchComplete(task);
    });
}

// Reports twice: first how this task ended, then what the SDK records about its latest fetch. The
// second part also runs after a cancelled or faulted task, because only the SDK's info tells a
// throttled fetch from other failures.
void TestRemoteConfigLogic::FetchComplete(const engine::FetchTask& fetchTask) {
    if (fetchTask.IsCanceled()) {
        DebugLog("Fetch canceled.");
    } else if (fetchTask.IsFaulted()) {
        DebugLog("Fetch encountered an error.");
    } else if (fetchTask.IsCompleted()) {
        DebugLog("Fetch completed successfully!");
    }
    const engine::ConfigInfo info = RemoteConfig().Info();
    switch (info.lastFetchStatus) {
        case engine::LastFetchStatus::Pending:
            DebugLog("Latest Fetch call still pending.");
            break;
        case engine::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == engine::FetchFailureReason::Throttled) {
                DebugLog("Fetch throttled until " + GeneralDateTime(info.throttledEndTime));
            } else {
                DebugLog("Fetch failed for unknown reason");
            }
            break;
        case engine::LastFetchStatus::Success:
            // Fetched values are put into use here, before the log line announces them as ready.
            RemoteConfig().Activate();
            DebugLog("Remote data loaded and ready (last fetch time " + GeneralDateTime(info.fetchTime) + ").");
            break;
    }
}

// The second half is computed as the remainder, so the two areas always add up to the full side.
// For 1080 x 1920 the controls get y 960 to 1920 and the log y 0 to 960; a square screen takes the
// side-by-side layout.
TestRemoteConfigLogic::Split TestRemoteConfigLogic::SplitScreen(float width, float height) {
    if (width < height) {
        const float half = height / 2;
        return {{0, half, width, height - half}, {0, 0, width, half}};
    }
    const float half = width / 2;
    return {{0, 0, half, height}, {half, 0, width - half, height}};
}

std::array<std::string, 2> TestRemoteConfigLogic::MissingDependencyLabels() const {
    return {"One or more remote config dependencies are missing.",
            std::string("Current dependency status: ") + engine::ToString(dependencyStatus)};
}

/*
 * Fetches a configuration document from an address or a local file, holds it in values_ and
 * reports the outcome to a callback. Fetch raises pending_ and then takes one route: throttled,
 * still fresh, file or HTTP. Documents pass through FinishWithDocument, and the routes meet in
 * Finish, which lowers pending_, updates info_ and calls back. Routes that need no HTTP request
 * post their completion through Deliver instead of calling back from inside Fetch.
 */
#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"

#include <fstream>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/net/MainThread.h"
#include "platform/sdk/analytics/EventsFile.h"

namespace engine {

// The installed SDK, else this build's own: defined here, beside the default it falls back to.
namespace {
std::shared_ptr<RemoteConfigSdk>& Installed() {
    static std::shared_ptr<RemoteConfigSdk> sdk;
    return sdk;
}
}  // namespace

RemoteConfigSdk& RemoteConfigSdk::Instance() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_shared<LocalRemoteConfig>();
    return *sdk;
}

void RemoteConfigSdk::SetInstance(std::shared_ptr<RemoteConfigSdk> sdk) { Installed() = std::move(sdk); }

namespace {
constexpr double kDefaultThrottleSeconds = 60;
constexpr double kMaxThrottleSeconds = 24 * 3600;
constexpr std::size_t kMaxDocumentBytes = 1u << 20;

std::string& Url() {
    static std::string url;
    return url;
}

// Turns the header into a wait: "120" gives 120 seconds, "0" or text that is not a number gives
// 60, and "999999" is cut to 86400.
double RetryAfterSeconds(std::string_view header) {
    const auto seconds = ParseInt64(header);
    if (!seconds || *seconds <= 0) return kDefaultThrottleSeconds;
    return std::min(static_cast<double>(*seconds), kMaxThrottleSeconds);
}
}  // namespace

void LocalRemoteConfig::SetSourceUrl(std::string url) { Url() = std::move(url); }
const std::string& LocalRemoteConfig::SourceUrl() { return Url(); }
std::filesystem::path LocalRemoteConfig::LocalFile() {
    return Application::persistentDataPath() / "remote_config.json";
}

void LocalRemoteConfig::Deliver(std::function<void()> fn) {
    if (!MainThreadPoster::ForCurrent().Post(std::move(fn)))
        Log::Warning("Remote config: no loop is running, a completion was dropped");
}

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (!done) return;
    // Nothing to install on this platform.
    Deliver([done = std::move(done)] { done(DependencyStatus::Available); });
}

ConfigInfo LocalRemoteConfig::Info() const {
    ConfigInfo info = info_;
    // Only the returned copy says Pending; info_ keeps the last real result. With two fetches
    // under way, it stays Pending until both have finished.
    if (pending_ > 0) info.lastFetchStatus = LastFetchStatus::Pending;
    return info;
}

void LocalRemoteConfig::Fetch(double cacheExpirationSeconds, std::function<void(FetchTask)> done) {
    using namespace std::chrono;
    // Counted before a route is chosen, so a new route must also end in exactly one Finish, or
    // Info keeps reporting Pending.
    ++pending_;
    const auto now = system_clock::now();
    // A completion must not keep this object alive. If the object is gone when the answer arrives,
    // the callback is not run.
    std::weak_ptr<LocalRemoteConfig> weak = weak_from_this();
    auto finishLater = [weak, done](FetchTask task, FetchFailureReason reason) {
        Deliver([weak, done, task = std::move(task), reason]() mutable {
            if (auto self = weak.lock()) self->Finish(std::move(task), reason, done);
        });
    };

    // Tested before the cache, so a fetch during the throttle faults even when fetched values are
    // still fresh. Passing Throttled on to Finish keeps this check in force until the end time.
    if (info_.lastFetchFailureReason == FetchFailureReason::Throttled && now < info_.throttledEndTime) {
        finishLater({TaskStatus::Faulted, "fetch throttled by the service"}, FetchFailureReason::Throttled);
        return;
    }
    // Zero or a negative expiration always asks again. With 3600, a document fetched ten minutes
    // ago counts as success, and fetchTime stays as it was, so reuse does not extend its life.
    if (fetchedOnce_ && cacheExpirationSeconds > 0 &&
        now - info_.fetchTime < duration<double>(cacheExpirationSeconds)) {
        finishLater({TaskStatus::RanToCompletion, {}}, FetchFailureReason::Invalid);
        return;
    }

    const std::string& url = SourceUrl();
    if (url.empty()) {
        const auto file = LocalFile();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            finishLater({TaskStatus::Faulted, "no remote config address set and " + file.string() + " cannot be read"},
                        FetchFailureReason::Error);
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The text and file name are copied into the closure because the parsing runs after Fetch
        // has returned.
        Deliver([weak, done, body = text.str(), source = file.string()] {
            if (auto self = weak.lock()) self->FinishWithDocument(body, source, done);
        });
        return;
    }

    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxBodyBytes = kMaxDocumentBytes;
    Http::Send(std::move(request), [weak, done](HttpResponse response) {
        if (auto self = weak.lock()) self->FinishWithResponse(response, done);
    });
}

void LocalRemoteConfig::FinishWithResponse(const HttpResponse& response, const std::function<void(FetchTask)>& done) {
    // Handled ahead of the general error check, which would otherwise report it as a plain Error
    // and start no throttle.
    if (response.status == 429) {
        const double seconds = RetryAfterSeconds(response.Header("retry-after"));
        // The end time is set before Finish, so a callback that fetches again already meets the
        // throttle. The cast is needed because fractional seconds don't convert implicitly to the
        // clock's integer ticks.
        info_.throttledEndTime =
            std::chrono::system_clock::now() +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
        Finish({TaskStatus::Faulted, "fetch throttled by the service"}, FetchFailureReason::Throttled, done);
        return;
    }
    if (!response.ok()) {
        const std::string what = response.isNetworkError() ? "no answer from " : "bad answer from ";
        Finish({TaskStatus::Faulted, what + SourceUrl() + ": " + response.error}, FetchFailureReason::Error, done);
        return;
    }
    FinishWithDocument(response.body, SourceUrl(), done);
}

void LocalRemoteConfig::FinishWithDocument(std::string_view body, const std::string& source,
                                           const std::function<void(FetchTask)>& done) {
    RemoteConfigDocument doc = ParseRemoteConfig(body);
    // A refused document leaves values_, fetchTime and fetchedOnce_ alone, so the earlier values
    // stay usable.
    if (!doc.ok) {
        Finish({TaskStatus::Faulted, "remote config from " + source + " refused: " + doc.error},
               FetchFailureReason::Error, done);
        return;
    }
    for (const auto& skipped : doc.skipped) Log::Warning("Remote config value skipped, " + skipped);
    values_.SetFetched(std::move(doc.values));
    // The cache age starts here, only after a document was accepted; failures don't make old
    // values look fresh.
    info_.fetchTime = std::chrono::system_clock::now();
    fetchedOnce_ = true;
    Finish({TaskStatus::RanToCompletion, {}}, FetchFailureReason::Invalid, done);
}

void LocalRemoteConfig::Finish(FetchTask task, FetchFailureReason reason, const std::function<void(FetchTask)>& done) {
    --pending_;
    if (task.IsCompletedSuccessfully()) {
        info_.lastFetchStatus = LastFetchStatus::Success;
    } else {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = reason;
        Log::Warning("Remote config fetch failed: " + task.error);
    }
    // Success clears an earlier Throttled or Error whatever reason was passed in.
    if (task.IsCompletedSuccessfully()) info_.lastFetchFailureReason = FetchFailureReason::Invalid;
    // Called last, when the counter and info_ are up to date, so the callback can read Info or
    // start another fetch.
    if (done) done(std::move(task));
}

void LocalRemoteConfig::LogEvent(const std::string& name) {
    EventsFile::Append("app_analytics", "event", {{"name", name}});
}

}  // namespace engine

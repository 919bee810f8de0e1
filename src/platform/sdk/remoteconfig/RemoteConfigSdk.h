#pragma once
// The remote-configuration SDK with its app-analytics events. Every
// completion callback runs on the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);  // "Available", "UnavailableOther", ...

enum class TaskStatus { RanToCompletion, Faulted, Canceled };

struct FetchTask {
    TaskStatus status = TaskStatus::RanToCompletion;
    std::string error;  // why it faulted

    bool IsCanceled() const { return status == TaskStatus::Canceled; }
    bool IsFaulted() const { return status == TaskStatus::Faulted; }
    bool IsCompleted() const { return true; }  // a delivered task has always finished
    bool IsCompletedSuccessfully() const { return status == TaskStatus::RanToCompletion; }
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;  // Invalid: never fetched
    std::chrono::system_clock::time_point fetchTime{};                        // last successful fetch
    std::chrono::system_clock::time_point throttledEndTime{};                 // meaningful when throttled
};

using RemoteValue = std::variant<std::int64_t, double, bool, std::string>;
using RemoteDefaults = std::map<std::string, RemoteValue>;

class RemoteConfigSdk {
public:
    virtual ~RemoteConfigSdk() = default;

    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(const RemoteDefaults& defaults) = 0;
    // Fetched values become readable only after Activate. A fetch newer than
    // cacheExpirationSeconds is reused without asking the service.
    virtual void Fetch(double cacheExpirationSeconds, std::function<void(FetchTask)> done) = 0;
    virtual bool Activate() = 0;  // true when fetched values were applied

    // Active value (activated fetch, else default). Empty when the key is
    // unknown or does not read as that type.
    virtual std::optional<std::int64_t> GetLong(const std::string& key) const = 0;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual std::vector<std::string> Keys() const = 0;
    virtual ConfigInfo Info() const = 0;

    // App analytics: a named event without parameters.
    virtual void LogEvent(const std::string& name) = 0;

    static RemoteConfigSdk& Instance();                             // installed one, else the local one
    static void SetInstance(std::shared_ptr<RemoteConfigSdk> sdk);  // null: back to local
    // (Both are defined beside the local SDK, so the interface needs nothing of it.)
};

}  // namespace engine

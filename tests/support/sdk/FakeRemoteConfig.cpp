/*
 * Answers waiting dependency checks and fetches, oldest first. Each fetch answer updates the
 * stored values or info before Complete runs the callback, so a callback that reads them sees the
 * new result. With nothing waiting, an answer changes nothing and returns false.
 */
#include "support/sdk/FakeRemoteConfig.h"

namespace engine {

bool FakeRemoteConfig::CompleteDependencyCheck(DependencyStatus status) {
    if (dependencyChecks_.empty()) return false;
    auto done = std::move(dependencyChecks_.front());
    dependencyChecks_.pop_front();
    if (done) done(status);
    return true;
}

bool FakeRemoteConfig::SucceedFetch(std::map<std::string, std::string> values) {
    if (fetches_.empty()) return false;
    values_.SetFetched(std::move(values));
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = std::chrono::system_clock::now();
    return Complete({TaskStatus::RanToCompletion, {}});
}

bool FakeRemoteConfig::FailFetch(FetchFailureReason reason, std::string error) {
    if (fetches_.empty()) return false;
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    if (reason == FetchFailureReason::Throttled) info_.throttledEndTime = throttledEnd_;
    return Complete({TaskStatus::Faulted, std::move(error)});
}

bool FakeRemoteConfig::CancelFetch() {
    if (fetches_.empty()) return false;
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    return Complete({TaskStatus::Canceled, "cancelled"});
}

// Callers must have checked that a fetch waits. It is removed before its callback runs, so a
// callback may start another fetch.
bool FakeRemoteConfig::Complete(FetchTask task) {
    auto done = std::move(fetches_.front());
    fetches_.pop_front();
    if (done) done(std::move(task));
    return true;
}

ConfigInfo FakeRemoteConfig::Info() const {
    ConfigInfo info = info_;
    // One waiting fetch is enough to report Pending, even after an earlier success.
    if (!fetches_.empty()) info.lastFetchStatus = LastFetchStatus::Pending;
    return info;
}

}  // namespace engine

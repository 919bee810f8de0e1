#pragma once
// Test double of the remote-configuration SDK. Nothing completes on its own:
// the test answers the dependency check and each fetch when it wants, in any
// order, and the callbacks run right inside those calls.
#include <deque>

#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/sdk/remoteconfig/RemoteConfigValues.h"

namespace engine {

class FakeRemoteConfig final : public RemoteConfigSdk {
public:
    // --- scripting ---
    // Answers the oldest waiting dependency check; false when none waits.
    bool CompleteDependencyCheck(DependencyStatus status);
    // Answers the oldest waiting fetch with these values (readable after Activate).
    bool SucceedFetch(std::map<std::string, std::string> values);
    bool FailFetch(FetchFailureReason reason = FetchFailureReason::Error, std::string error = "fetch failed");
    bool CancelFetch();
    // The next failing fetches report throttling until this time.
    void SetThrottledUntil(std::chrono::system_clock::time_point end) { throttledEnd_ = end; }
    int WaitingDependencyChecks() const { return static_cast<int>(dependencyChecks_.size()); }
    int WaitingFetches() const { return static_cast<int>(fetches_.size()); }

    // --- what the code under test did ---
    std::vector<RemoteDefaults> defaultsSet;
    std::vector<double> fetchExpirations;
    std::vector<std::string> loggedEvents;
    int activateCalls = 0;

    // --- the SDK ---
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        dependencyChecks_.push_back(std::move(done));
    }
    void SetDefaults(const RemoteDefaults& defaults) override {
        defaultsSet.push_back(defaults);
        values_.SetDefaults(defaults);
    }
    void Fetch(double cacheExpirationSeconds, std::function<void(FetchTask)> done) override {
        fetchExpirations.push_back(cacheExpirationSeconds);
        fetches_.push_back(std::move(done));
    }
    bool Activate() override {
        ++activateCalls;
        return values_.Activate();
    }
    std::optional<std::int64_t> GetLong(const std::string& key) const override { return values_.GetLong(key); }
    std::optional<std::string> GetString(const std::string& key) const override { return values_.GetString(key); }
    std::vector<std::string> Keys() const override { return values_.Keys(); }
    ConfigInfo Info() const override;
    void LogEvent(const std::string& name) override { loggedEvents.push_back(name); }

private:
    bool Complete(FetchTask task);

    RemoteConfigValues values_;
    ConfigInfo info_;
    std::chrono::system_clock::time_point throttledEnd_{};
    std::deque<std::function<void(DependencyStatus)>> dependencyChecks_;
    std::deque<std::function<void(FetchTask)>> fetches_;
};

}  // namespace engine

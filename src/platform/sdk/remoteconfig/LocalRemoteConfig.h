#pragma once
// The remote configuration of this build. Values come from the address set
// with SetSourceUrl (HTTP GET, a flat JSON object), or, when no address is
// set, from remote_config.json in the data directory. Every problem ends the
// fetch as faulted with a message saying what went wrong (no answer, error
// status, bad JSON, not an object); values of unusable types are skipped
// with a warning. A 429 answer throttles further fetches for its
// Retry-After (default 60 s). App-analytics events go to events.jsonl.
// Make it with std::make_shared: completions find it through a weak handle
// and are dropped once it is gone.
#include <filesystem>
#include <memory>

#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/sdk/remoteconfig/RemoteConfigValues.h"

namespace engine {

struct HttpResponse;

class LocalRemoteConfig final : public RemoteConfigSdk, public std::enable_shared_from_this<LocalRemoteConfig> {
public:
    static constexpr double kTimeoutSeconds = 10;

    // Process-wide: where every local instance fetches from. Empty: the file.
    static void SetSourceUrl(std::string url);
    static const std::string& SourceUrl();
    static std::filesystem::path LocalFile();  // persistentDataPath()/remote_config.json

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const RemoteDefaults& defaults) override { values_.SetDefaults(defaults); }
    void Fetch(double cacheExpirationSeconds, std::function<void(FetchTask)> done) override;
    bool Activate() override { return values_.Activate(); }
    std::optional<std::int64_t> GetLong(const std::string& key) const override { return values_.GetLong(key); }
    std::optional<std::string> GetString(const std::string& key) const override { return values_.GetString(key); }
    std::vector<std::string> Keys() const override { return values_.Keys(); }
    ConfigInfo Info() const override;
    void LogEvent(const std::string& name) override;

private:
    void Finish(FetchTask task, FetchFailureReason reason, const std::function<void(FetchTask)>& done);
    void FinishWithDocument(std::string_view body, const std::string& source, const std::function<void(FetchTask)>& done);
    void FinishWithResponse(const HttpResponse& response, const std::function<void(FetchTask)>& done);
    static void Deliver(std::function<void()> fn);

    RemoteConfigValues values_;
    ConfigInfo info_;
    int pending_ = 0;
    bool fetchedOnce_ = false;
};

}  // namespace engine

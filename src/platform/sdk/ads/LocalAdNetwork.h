#pragma once
// The ad network the real game runs on when no store SDK is present: ads
// "load" after a latency, fill or fail by chance, and show as clearly
// labelled test advertisements through an AdPresenter. All timing comes
// from Advance(unscaledDeltaTime), so tests drive it directly; in the game
// a driver component calls it every frame (InstallInRuntime).
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/sdk/ads/AdPresenter.h"
#include "platform/sdk/ads/MediationSdk.h"

namespace engine {

struct LocalAdNetworkSettings {
    float loadLatencySeconds = 1.0f;
    float fillRate = 1.0f;     // share of answered loads that bring an ad
    float failureRate = 0.0f;  // share of loads that fail with a network error
    float interstitialCloseDelaySeconds = 2.0f;
    float rewardedDurationSeconds = 5.0f;
    float rewardedRetrySeconds = 10.0f;  // the network reloads rewarded videos by itself
    float headlessCloseAfterSeconds = 6.0f;
    uint64_t seed = 0;  // 0: drawn from engine::Random

    // Reads the fields that are present; others keep their defaults. A field
    // of the wrong type or out of range is reported in `errors` and ignored.
    static LocalAdNetworkSettings FromJson(const nlohmann::json& json, std::vector<std::string>* errors = nullptr);
};

class LocalAdNetwork final : public MediationSdk {
public:
    static constexpr const char* kLabel = "Test advertisement";
    static constexpr float kBannerHeight = 50.0f;

    LocalAdNetwork(LocalAdNetworkSettings settings, std::unique_ptr<AdPresenter> presenter);
    ~LocalAdNetwork() override;

    // Installs a network as the current Runtime's SDK, with a persistent
    // object whose component advances it every frame in unscaled time.
    static std::shared_ptr<LocalAdNetwork> InstallInRuntime(LocalAdNetworkSettings settings,
                                                            std::unique_ptr<AdPresenter> presenter);

    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void SetConsent(bool consent) override { consent_ = consent; }
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;

    void Advance(float unscaledDeltaTime);

    AdPresenter& presenter() { return *presenter_; }
    const LocalAdNetworkSettings& settings() const { return settings_; }
    bool consent() const { return consent_; }
    bool paused() const { return paused_; }
    bool isUnitInitialised(const std::string& unit) const { return units_.count(unit) > 0; }

private:
    enum class FullScreen { None, Interstitial, Rewarded };
    enum class LoadOutcome { Filled, NoFill, Failed };
    struct Task {
        double due;
        uint64_t id;
        std::function<void()> fn;
    };

    uint64_t Schedule(float delay, std::function<void()> fn);
    void Cancel(uint64_t& id);
    LoadOutcome DrawLoadOutcome();
    static AdError ErrorFor(LoadOutcome outcome);
    void StartRewardedLoad(float delay);
    void HandleClosePressed();
    void HandleAdClicked();
    void HandleBannerClicked();

    LocalAdNetworkSettings settings_;
    std::unique_ptr<AdPresenter> presenter_;
    std::mt19937_64 random_;
    std::set<std::string> units_;
    bool consent_ = false;
    bool paused_ = false;

    double now_ = 0;
    uint64_t nextTaskId_ = 1;
    std::vector<Task> tasks_;

    enum class BannerState { None, Loading, Shown } bannerState_ = BannerState::None;
    uint64_t bannerTask_ = 0;

    bool interstitialLoaded_ = false;
    uint64_t interstitialTask_ = 0;

    bool rewardedAvailable_ = false;
    uint64_t rewardedTask_ = 0;
    float rewardedRemaining_ = 0;
    bool rewardGranted_ = false;
    AdPlacement placement_{"DefaultRewardedVideo", "Coins", 1};

    FullScreen fullScreen_ = FullScreen::None;
    bool closeAvailable_ = false;
    uint64_t closeTask_ = 0;
};

}  // namespace engine

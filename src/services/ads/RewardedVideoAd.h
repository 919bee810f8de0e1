#pragma once
// Base of the rewarded video: each show ends in exactly one Complete(bool),
// true only when the reward was earned.
#include <cstdint>
#include <memory>
#include <string>

#include "services/ads/AdCallback.h"
#include "services/ads/ExponentialBackoff.h"

class RewardedVideoAd {
public:
    RewardedVideoAd(std::string adUnit, bool autofetch);
    virtual ~RewardedVideoAd() = default;
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    AdCallback<bool> OnComplete;
    AdCallback<> OnAdLoaded;
    AdCallback<> OnAdFailed;
    AdCallback<> OnAdClicked;
    bool _loaded = false;
    bool _autofetch = false;
    std::unique_ptr<ExpBackoff> _backoff;
    std::string _adUnit;
    bool IsFetching = false;

    virtual void Fetch();
    virtual void Show();
    virtual bool IsLoaded() { return _loaded && !_showInProgress; }
    virtual void RegisterEvents();
    virtual void UnregisterEvents();

    void AutoFetch();
    // Ends the current show once; late or repeated ends only log.
    void Complete(bool complete);
    // Completes a show in progress (false) first, then stops listening and fetching.
    void Destroy();
    void OnAdLoadedCallback();
    void OnAdFailedCallback(const std::string& errorMsg);
    void OnAdFailedToPlayCallback(const std::string& errorMsg);
    void OnAdExpiredCallback();
    void OnAdClosedCallback();
    void OnAdClickedCallback();
    void OnAdReceivedRewardCallback();
    void DebugLog(const std::string& message) const;

    bool showInProgress() const { return _showInProgress; }

protected:
    bool _showInProgress = false;
    uint64_t _showId = 0;
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};

#pragma once
// Base of the interstitial: loaded state, automatic reloading with backoff,
// and the completion that every show request ends in exactly once.
#include <cstdint>
#include <memory>
#include <string>

#include "services/ads/AdCallback.h"
#include "services/ads/ExponentialBackoff.h"

class InterstitialAd {
public:
    InterstitialAd(std::string adUnit, bool autofetch);
    virtual ~InterstitialAd() = default;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdCallback<> OnComplete;
    AdCallback<> OnAdClicked;
    AdCallback<> OnAdLoaded;
    AdCallback<> OnAdFailed;
    std::string _adUnit;
    bool _loaded = false;
    bool _autofetch = false;
    std::unique_ptr<ExpBackoff> _backoff;

    virtual void Fetch();
    virtual void Show();
    // A loaded ad that is on screen right now does not count as available.
    virtual bool IsLoaded() { return _loaded && !_showInProgress; }
    virtual void RegisterEvents();
    virtual void UnregisterEvents();

    void AutoFetch();
    // Ends the current show: runs OnComplete once. Without a show in
    // progress (a late or repeated close) it only logs, so no caller hears twice.
    void Complete();
    // Completes a show in progress first, then stops listening and fetching.
    void Destroy();
    void OnAdLoadedCallback();
    void OnAdClickedCallback();
    void OnAdClosedCallback();
    void OnAdExpiredCallback();
    void OnAdFailedCallback();
    void DebugLog(const std::string& message) const;

    bool showInProgress() const { return _showInProgress; }

protected:
    bool _showInProgress = false;
    uint64_t _showId = 0;  // tells the current show from earlier ones
    // Timed callbacks hold a weak copy; it expires with this object.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};

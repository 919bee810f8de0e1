/*
 * Simulates an ad network on a clock of its own: load latencies, close delays and deferred answers
 * are tasks in one queue, which Advance runs in due order. Load and show requests change state and
 * queue their answer, so the caller has returned before its event arrives. Banner and interstitial
 * loads need their unit passed to Init first, while rewarded videos load by themselves from Init
 * on and again after each close. Both full-screen kinds share one state, so a second one is
 * refused while the first is up. Presses come back through the presenter's handlers and are
 * checked against that state.
 */
#include "platform/sdk/ads/LocalAdNetwork.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

void Note(const std::string& message) { Log::Info("LocalAdNetwork: " + message); }

// An absent key leaves the default without an error. The range is tested as a double before the
// conversion, so a negative seed is rejected instead of wrapping round in an unsigned field.
template <typename T>
void ReadNumber(const nlohmann::json& json, const char* key, T& field, double min, double max,
                std::vector<std::string>* errors) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_number() || it->get<double>() < min || it->get<double>() > max) {
        if (errors)
            errors->push_back(std::string("LocalAdNetwork.") + key + " must be a number in [" + std::to_string(min) +
                              ", " + std::to_string(max) + "]");
        return;
    }
    field = it->get<T>();
}

// Advances the network in unscaled time so ads run while the game is paused.
class LocalAdNetworkDriver final : public Component {
public:
    // Holds the network weakly: the driver's object persists across scenes and may outlast a
    // replaced network, after which Update does nothing.
    explicit LocalAdNetworkDriver(std::weak_ptr<LocalAdNetwork> network) : network_(std::move(network)) {}
    void Update() override {
        if (auto network = network_.lock()) network->Advance(Time::unscaledDeltaTime());
    }
    std::string TypeName() const override { return "LocalAdNetworkDriver"; }

private:
    std::weak_ptr<LocalAdNetwork> network_;
};

}  // namespace

LocalAdNetworkSettings LocalAdNetworkSettings::FromJson(const nlohmann::json& json, std::vector<std::string>* errors) {
    LocalAdNetworkSettings s;
    if (!json.is_object()) {
        if (errors) errors->push_back("LocalAdNetwork must be an object");
        return s;
    }
    constexpr double kLong = 3600.0;
    ReadNumber(json, "loadLatencySeconds", s.loadLatencySeconds, 0.0, kLong, errors);
    ReadNumber(json, "fillRate", s.fillRate, 0.0, 1.0, errors);
    ReadNumber(json, "failureRate", s.failureRate, 0.0, 1.0, errors);
    ReadNumber(json, "interstitialCloseDelaySeconds", s.interstitialCloseDelaySeconds, 0.0, kLong, errors);
    ReadNumber(json, "rewardedDurationSeconds", s.rewardedDurationSeconds, 0.0, kLong, errors);
    ReadNumber(json, "rewardedRetrySeconds", s.rewardedRetrySeconds, 0.0, kLong, errors);
    ReadNumber(json, "headlessCloseAfterSeconds", s.headlessCloseAfterSeconds, 0.0, kLong, errors);
    // The bound lies just under 2^64 (about 1.845e19), so an accepted value still fits uint64_t.
    ReadNumber(json, "seed", s.seed, 0.0, 1.8e19, errors);
    return s;
}

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, std::unique_ptr<AdPresenter> presenter)
    : settings_(settings), presenter_(std::move(presenter)) {
    // A non-zero seed makes the sequence of load outcomes repeatable from run to run.
    random_.seed(settings_.seed != 0 ? settings_.seed : Random::Generator()());
    // The handlers capture a raw pointer to this network and the presenter is used unchecked from
    // here on, so it must not be null.
    presenter_->onClosePressed = [this] { HandleClosePressed(); };
    presenter_->onAdClicked = [this] { HandleAdClicked(); };
    presenter_->onBannerClicked = [this] { HandleBannerClicked(); };
}

LocalAdNetwork::~LocalAdNetwork() {
    // The presenter is a member and is destroyed after this body, so its handlers are cleared
    // first and cannot reach a network that is going away.
    presenter_->onClosePressed = nullptr;
    presenter_->onAdClicked = nullptr;
    presenter_->onBannerClicked = nullptr;
}

// The Runtime's slot and the returned pointer share ownership. The driver adds none, so installing
// another SDK releases this network once the caller drops its pointer too.
std::shared_ptr<LocalAdNetwork> LocalAdNetwork::InstallInRuntime(LocalAdNetworkSettings settings,
                                                                 std::unique_ptr<AdPresenter> presenter) {
    auto network = std::make_shared<LocalAdNetwork>(settings, std::move(presenter));
    MediationSdk::Install(network);
    GameObject* holder = GameObject::Create("LocalAdNetwork");
    holder->DontDestroyOnLoad();
    holder->AddComponent<LocalAdNetworkDriver>(network);
    return network;
}

// Ids start at 1, which leaves 0 to mean "no task" in the task fields. Nothing runs here: even a
// delay of 0 waits for the queue loop in Advance, and a negative delay counts as 0.
uint64_t LocalAdNetwork::Schedule(float delay, std::function<void()> fn) {
    const uint64_t id = nextTaskId_++;
    tasks_.push_back({now_ + std::max(0.0f, delay), id, std::move(fn)});
    return id;
}

// Zeroes the caller's id as well, so the field reads as idle afterwards. An id whose task has
// already run matches nothing and is harmless.
void LocalAdNetwork::Cancel(uint64_t& id) {
    if (id == 0) return;
    std::erase_if(tasks_, [id](const Task& t) { return t.id == id; });
    id = 0;
}

void LocalAdNetwork::Advance(float unscaledDeltaTime) {
    if (paused_) return;  // a backgrounded app shows and loads nothing
    now_ += unscaledDeltaTime;
    // Run due tasks in time order; a task may schedule more (run in the same
    // pass when already due) or cancel others.
    for (;;) {
        // The earliest task is searched afresh each round because the one just run may have
        // changed the queue. Equal due times fall back to the id, so tasks queued at the same
        // moment run in the order they were scheduled.
        auto due = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (due == tasks_.end() || due->due > now_ + 1e-9) break;
        // The task is moved out and erased before it runs: its function may add or erase tasks,
        // which would invalidate the iterator and could destroy the function while it executes.
        Task task = std::move(*due);
        tasks_.erase(due);
        task.fn();
    }
    if (fullScreen_ == FullScreen::Rewarded && !rewardGranted_) {
        // The countdown is not a queued task but shrinks by each frame's time. With 5 seconds and
        // frames of 0.5 it reaches 0 in the tenth frame, and the reward is granted there while the
        // ad stays open.
        rewardedRemaining_ = std::max(0.0f, rewardedRemaining_ - unscaledDeltaTime);
        presenter_->SetCountdown(rewardedRemaining_);
        if (rewardedRemaining_ <= 0.0f) {
            // Set before the event so that one showing grants one reward, whatever the listener
            // does.
            rewardGranted_ = true;
            Note("rewarded video watched to the end, granting the reward");
            onRewardedVideoRewarded.Invoke(placement_);
        }
    }
    // Comes last, so a presenter that presses close by itself acts on this frame's countdown and
    // close state.
    presenter_->Advance(unscaledDeltaTime);
}

// Failure is drawn first and fill only among the answered loads. A failureRate of 0.2 with a
// fillRate of 0.5 gives about 20% errors, 40% ads and 40% without fill.
LocalAdNetwork::LoadOutcome LocalAdNetwork::DrawLoadOutcome() {
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    if (chance(random_) < settings_.failureRate) return LoadOutcome::Failed;
    return chance(random_) < settings_.fillRate ? LoadOutcome::Filled : LoadOutcome::NoFill;
}

// Meant for unfilled outcomes: callers rule out Filled first, since it would come out as the
// network error here.
AdError LocalAdNetwork::ErrorFor(LoadOutcome outcome) {
    if (outcome == LoadOutcome::NoFill) return {509, "No fill"};
    return {520, "Network error"};
}

void LocalAdNetwork::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    for (const auto& unit : adUnits) {
        // A unit that is repeated, in this list or a later call, is skipped, so its first load is
        // not started twice.
        if (!units_.insert(unit).second) continue;
        Note("initialised ad unit " + unit + (appKey.empty() ? " (no app key)" : ""));
        if (unit == kRewardedVideoUnit) StartRewardedLoad(settings_.loadLatencySeconds);
    }
}

// --- banner ------------------------------------------------------------------

void LocalAdNetwork::LoadBanner(BannerSize, BannerPosition) {
    if (!isUnitInitialised(kBannerUnit)) {
        Schedule(0, [this] { onBannerLoadFailed.Invoke(AdError{508, "Banner ad unit not initialised"}); });
        return;
    }
    // Replaces a load still in flight, so repeated calls end in one answer and the latency starts
    // over. A banner already on screen keeps its Shown state, and stays visible, until the new
    // answer comes.
    Cancel(bannerTask_);
    if (bannerState_ != BannerState::Shown) bannerState_ = BannerState::Loading;
    bannerTask_ = Schedule(settings_.loadLatencySeconds, [this] {
        bannerTask_ = 0;
        const LoadOutcome outcome = DrawLoadOutcome();
        if (outcome != LoadOutcome::Filled) {
            // A failed refresh takes the old banner down too.
            if (bannerState_ == BannerState::Shown) presenter_->HideBanner();
            bannerState_ = BannerState::None;
            onBannerLoadFailed.Invoke(ErrorFor(outcome));
            return;
        }
        bannerState_ = BannerState::Shown;
        presenter_->ShowBanner(kLabel, kBannerHeight);
        onBannerLoaded.Invoke();
    });
}

// Also drops a pending load, so a banner requested earlier cannot appear after it was hidden.
void LocalAdNetwork::HideBanner() {
    Cancel(bannerTask_);
    if (bannerState_ == BannerState::Shown) presenter_->HideBanner();
    bannerState_ = BannerState::None;
}

void LocalAdNetwork::DestroyBanner() { HideBanner(); }

void LocalAdNetwork::HandleBannerClicked() {
    if (bannerState_ == BannerState::Shown) onBannerClicked.Invoke();
}

// --- interstitial ---------------------------------------------------------

void LocalAdNetwork::LoadInterstitial() {
    if (!isUnitInitialised(kInterstitialUnit)) {
        Schedule(0, [this] { onInterstitialLoadFailed.Invoke(AdError{508, "Interstitial ad unit not initialised"}); });
        return;
    }
    // One loaded ad is kept at a time; asking again only repeats the ready event, without latency
    // or a new draw.
    if (interstitialLoaded_) {
        Schedule(0, [this] { onInterstitialReady.Invoke(); });
        return;
    }
    if (interstitialTask_ != 0) return;  // already loading; one answer comes
    interstitialTask_ = Schedule(settings_.loadLatencySeconds, [this] {
        // Cleared before the events, so a failure listener that calls LoadInterstitial again
        // starts a new load instead of being turned away as already loading.
        interstitialTask_ = 0;
        const LoadOutcome outcome = DrawLoadOutcome();
        if (outcome != LoadOutcome::Filled) {
            onInterstitialLoadFailed.Invoke(ErrorFor(outcome));
            return;
        }
        interstitialLoaded_ = true;
        onInterstitialReady.Invoke();
    });
}

void LocalAdNetwork::ShowInterstitial() {
    if (!interstitialLoaded_ || fullScreen_ != FullScreen::None) {
        const char* why = interstitialLoaded_ ? "Another ad is on screen" : "No interstitial loaded";
        // The captured pointer refers to a string literal, so it is still valid when the task
        // runs.
        Schedule(0, [this, why] { onInterstitialShowFailed.Invoke(AdError{509, why}); });
        return;
    }
    // Showing uses the ad up; the next show needs another LoadInterstitial.
    interstitialLoaded_ = false;
    fullScreen_ = FullScreen::Interstitial;
    closeAvailable_ = false;
    presenter_->ShowInterstitial(kLabel);
    presenter_->SetCloseAvailable(false);
    // Queued ahead of the close task, so even with a close delay of 0 the success event comes
    // before the close button.
    Schedule(0, [this] { onInterstitialShowSucceeded.Invoke(); });
    closeTask_ = Schedule(settings_.interstitialCloseDelaySeconds, [this] {
        closeTask_ = 0;
        closeAvailable_ = true;
        presenter_->SetCloseAvailable(true);
    });
}

// --- rewarded video ---------------------------------------------------------

void LocalAdNetwork::StartRewardedLoad(float delay) {
    // Keeps at most one load running and one video in stock.
    if (rewardedTask_ != 0 || rewardedAvailable_) return;
    rewardedTask_ = Schedule(delay, [this] {
        // Must be cleared before the retry below, which would otherwise return at the guard and
        // end the reloading.
        rewardedTask_ = 0;
        const LoadOutcome outcome = DrawLoadOutcome();
        if (outcome != LoadOutcome::Filled) {
            // No event reports this failure; the game sees it only as IsRewardedVideoAvailable
            // staying false.
            Note("rewarded video load failed (" + ErrorFor(outcome).description + "), retrying");
            StartRewardedLoad(settings_.rewardedRetrySeconds);
            return;
        }
        rewardedAvailable_ = true;
    });
}

void LocalAdNetwork::ShowRewardedVideo() {
    if (!rewardedAvailable_ || fullScreen_ != FullScreen::None) {
        const char* why = rewardedAvailable_ ? "Another ad is on screen" : "No rewarded video available";
        Schedule(0, [this, why] { onRewardedVideoShowFailed.Invoke(AdError{509, why}); });
        return;
    }
    rewardedAvailable_ = false;
    fullScreen_ = FullScreen::Rewarded;
    rewardGranted_ = false;
    rewardedRemaining_ = settings_.rewardedDurationSeconds;
    closeAvailable_ = true;  // closing early is allowed and forfeits the reward
    presenter_->ShowRewarded(kLabel, rewardedRemaining_);
    presenter_->SetCloseAvailable(true);
}

// --- presses from the presenter -------------------------------------------

void LocalAdNetwork::HandleClosePressed() {
    if (fullScreen_ == FullScreen::None || !closeAvailable_) return;
    const FullScreen closing = fullScreen_;
    // The state is reset before the closed events, so a listener may show another loaded ad at
    // once.
    fullScreen_ = FullScreen::None;
    closeAvailable_ = false;
    Cancel(closeTask_);
    presenter_->Close();
    if (closing == FullScreen::Interstitial) {
        onInterstitialClosed.Invoke();
        return;
    }
    if (!rewardGranted_) Note("rewarded video closed early, no reward");
    onRewardedVideoClosed.Invoke();
    // Started after the event, so no video is available inside the closed listener; with a latency
    // of 1 second the next can arrive about a second later.
    StartRewardedLoad(settings_.loadLatencySeconds);
}

void LocalAdNetwork::HandleAdClicked() {
    // A click leaves the ad open and the countdown running.
    if (fullScreen_ == FullScreen::Interstitial) onInterstitialClicked.Invoke();
    if (fullScreen_ == FullScreen::Rewarded) onRewardedVideoClicked.Invoke(placement_);
}

}  // namespace engine

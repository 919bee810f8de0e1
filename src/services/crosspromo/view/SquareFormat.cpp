/*
 * Plays promoted videos in the square view, one after another, for as long as it is wanted. A show
 * event leads to Display, which starts StartDisplay; that waits for the service to be ready, lets
 * the VideoManager choose an asset and prepares it. The player's events then drive the rest: a
 * prepared video is reported as shown, and a finished one calls Display again. When nothing can be
 * shown, Retry calls Display later with growing delays. Hide ends the series and resets the shared
 * flags.
 */
#include "services/crosspromo/view/SquareFormat.h"

#include <cmath>
#include <exception>
#include <vector>

#include "platform/app/Application.h"
#include "platform/net/Http.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CrossPromoEvents.h"
#include "services/crosspromo/CrossPromoSettings.h"
#include "services/crosspromo/VexaCrossPromo.h"

namespace Wait = engine::Wait;

namespace {

// Keeps letters, digits and "-._~" and writes other bytes as % and two hex digits, so "a b"
// becomes "a%20b".
std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Must be unsigned: byte 0xC3 gives the indexes 12 and 3, hence "%C3", while a signed char
    // would give a negative index.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

SquareFormat* SquareFormat::Instance() { return _instance.get(); }

std::string SquareFormat::StoreUrl(const std::string& bundleId) {
    std::string pattern = PlaystoreUrl;
    // PlaystoreUrl has to contain "{0}"; without it find returns npos and replace throws
    // std::out_of_range.
    pattern.replace(pattern.find("{0}"), 3, PercentEncode(bundleId));
    return CrossPromoSettings::Current().storeHost + pattern;
}

void SquareFormat::Awake() {
    _instance = this;
    _retries = 1;
    _onShow = CrossPromoEvents::ShowEvent().Connect([this] {
        _missingReported = false;  // a new display reports its own missing video
        Display();
    });
    _onHide = CrossPromoEvents::HideEvent().Connect([this] { Hide(); });
}

void SquareFormat::OnDestroy() {
    // The connected lambdas hold `this`, so they are cut before the members they use go away.
    _onShow.Disconnect();
    _onHide.Disconnect();
    _onEnd.Disconnect();
    _onPrepared.Disconnect();
    _onError.Disconnect();
    _videoManager.reset();
    // A newer view may have taken over the instance in its own Awake; it must not be cleared here.
    if (_instance.get() == this) _instance.reset();
}

void SquareFormat::Start() { EnsureVideoManager(); }

// Safe to call repeatedly: once the manager exists it returns at once, and after a failure a later
// call searches again. The player's events are connected here, together with the manager, so they
// are not connected twice.
bool SquareFormat::EnsureVideoManager() {
    if (_videoManager) return true;
    try {
        auto* player = gameObject().GetComponentInChildren<engine::VideoPlayer>(true);
        // The picture is the child image named "Content", or else the first
        // child image (the view's own background is never the picture).
        engine::Image* image = nullptr;
        for (auto* candidate : gameObject().GetComponentsInChildren<engine::Image>(true)) {
            if (&candidate->gameObject() == &gameObject()) continue;
            // Takes the first child image as a fallback, then lets a later one named "Content"
            // replace it and end the search.
            if (!image || candidate->gameObject().name() == "Content") image = candidate;
            if (candidate->gameObject().name() == "Content") break;
        }
        if (!player || !image)
            throw std::runtime_error("SquareFormat needs a VideoPlayer and an Image among its children");
        _videoManager = std::make_unique<VideoManager>(*player, *image);
        // The picture is hidden between videos, and Display then looks for the next one without a
        // new show event.
        _onEnd = player->loopPointReached.Connect([this](engine::VideoPlayer&) {
            if (_videoManager && _videoManager->Content) _videoManager->Content->SetEnabled(false);
            Display();
        });
        // The picture appears only now, when the new video is ready. ShownEvent leads to the
        // success callback, the impression request and the cache refill.
        _onPrepared = player->prepareCompleted.Connect([this](engine::VideoPlayer&) {
            _missingReported = false;
            if (_videoManager && _videoManager->Content) _videoManager->Content->SetEnabled(true);
            VexaCrossPromo::Callback().ShownEvent(_asset);
        });
        // A cached file that does not decode is reported like a missing one.
        _onError = player->errorReceived.Connect([this](engine::VideoPlayer&, const std::string& reason) {
            if (_videoManager) _videoManager->StopVideo();
            VexaCrossPromo::Callback().ErrorEvent(reason);
        });
        return true;
    } catch (const std::exception& e) {
        VexaLog::LogE(VexaCrossPromo::TAG, e.what());
        return false;
    }
}

// A flag left set would make Display start nothing.
void SquareFormat::OnEnable() { _isWaiting = false; }

void SquareFormat::OnDisable() { Hide(); }

void SquareFormat::LateUpdate() {
    if (_videoManager) _videoManager->Refresh();
}

void SquareFormat::Display() {
    // Records the wish to show, which later steps check after their waits. Clearing the asset
    // makes taps do nothing until another video is chosen.
    _isActive = true;
    _asset = nullptr;
    // An inactive view keeps the wish; the next Show on an active one plays.
    if (!isActiveAndEnabled()) return;
    // A set flag means a StartDisplay is already under way and will serve this request too.
    if (!_isWaiting) StartRoutine(StartDisplay());
}

engine::Routine SquareFormat::StartDisplay() {
    _isWaiting = true;
    // _isActive is read only after this wait, so a Hide later in the same frame still takes
    // effect.
    co_await Wait::EndOfFrame();
    // Tried again here because an earlier attempt may have failed; if it still fails, a null
    // manager is passed on and no asset gets chosen.
    EnsureVideoManager();
    co_await WaitCrossPromoReady(_videoManager.get());
    _isWaiting = false;

    if (_isActive && _asset) {
        _retries = 1;
        try {
            if (!_videoManager) throw std::runtime_error("The cross promotion view has no video player");
            _videoManager->PrepareVideo(*_asset);
        } catch (const std::exception& e) {
            // A failed preparation is reported and then ends at the co_return, so no retry is
            // scheduled for it.
            VexaCrossPromo::Callback().ErrorEvent(std::string(e.what()));
        }
        co_return;
    }
    if (_isActive) {
        if (_videoManager) _videoManager->StopVideo();
    } else {
        Hide();
    }
    // One pending retry at a time: a display that failed while an earlier
    // retry still waits replaces it, so each attempt reports once.
    CancelRetry();
    _retry = StartRoutine(Retry());
}

void SquareFormat::CancelRetry() {
    if (_retry) StopRoutine(_retry);
    _retry.reset();
}

engine::Routine SquareFormat::WaitCrossPromoReady(VideoManager* videoManager) {
    co_await Wait::Until([] { return VexaCrossPromo::Info().CrossPromoIsReady; });
    // Reads the state after the wait, as it may have changed meanwhile. If the view was hidden, no
    // asset is chosen and nothing is reported.
    if (VexaCrossPromo::Info().HasInternet && engine::Application::internetReachable() && _isActive) {
        try {
            _asset = videoManager ? videoManager->ChooseVideo() : nullptr;
            if (!_asset) ReportNothingToShow();
        } catch (const std::exception& e) {
            VexaCrossPromo::Callback().ErrorEvent(std::string(e.what()));
        }
    } else if (_isActive) {
        ReportNothingToShow();
    }
}

void SquareFormat::ReportNothingToShow() {
    // Once per display: its retries keep looking quietly, so an offline win
    // screen says "no video" once, not at every attempt.
    if (_missingReported) return;
    // Cleared by the next show event or by a video that gets prepared.
    _missingReported = true;
    // No message means nothing to show, so this is logged but not sent to analytics as an error.
    VexaCrossPromo::Callback().ErrorEvent(std::nullopt);
}

engine::Routine SquareFormat::Retry() {
    // With _retries starting at 1, the waits are 2, 4, 8 and so on up to 1024 seconds, ten in all.
    // The series then stops until a chosen asset or Hide sets the count back to 1.
    if (_retries > 10) co_return;
    co_await Wait::Seconds(static_cast<float>(std::pow(2.0, _retries)));
    ++_retries;
    // A retry that comes due while the view is not wanted waits here until a show sets _isActive.
    co_await Wait::Until([this] { return _isActive; });
    Display();
}

void SquareFormat::Hide() {
    // The next show starts a new series; a retry left waiting would display twice.
    CancelRetry();
    _retries = 1;
    _isActive = false;
    _isWaiting = false;
    if (_videoManager) _videoManager->StopVideo();
}

void SquareFormat::OnClickEvent() {
    if (!_asset || !_asset->game) return;
    // Keeps the record alive and unchanged through the calls below, even if one of them leads to
    // Display, which clears _asset.
    const AssetRef asset = _asset;
    if (!asset->tracking_link.empty()) engine::Http::Fire(asset->tracking_link);
    engine::Application::OpenURL(StoreUrl(asset->game->bundle_id));
    VexaCrossPromo::Callback().ClickEvent(asset);
}

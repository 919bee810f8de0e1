/*
 * Holds the static state of the cross promotion and links its callers, the REST client and the
 * view. Init builds a fresh event manager and client; Show and Hide raise view events through
 * TriggerView. The view reports back through Callback(), whose internal handlers call the stored
 * success or failure callback, fire tracking and send analytics. A Show made before Init is
 * remembered and repeated once Init has run.
 */
#include "services/crosspromo/VexaCrossPromo.h"

#include <exception>
#include <memory>

#include "platform/net/Http.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/CrossPromoEvents.h"
#include "services/crosspromo/CrossPromoRestClient.h"

namespace {

std::unique_ptr<EventManager>& CallbackSlot() {
    static std::unique_ptr<EventManager> callback = std::make_unique<EventManager>();
    return callback;
}

CrossPromoInfo& InfoSlot() { return CrossPromoInfo::Shared(); }

// The internal handlers stay connected for the life of their EventManager.
void ConnectHandlers(EventManager& callback) {
    callback.initComplete.Add(&VexaCrossPromo::InvokeInitCompleteCallback_Internal);
    callback.shown.Add(&VexaCrossPromo::InvokeOnShownCallback_Internal);
    callback.click.Add(&VexaCrossPromo::InvokeOnClickCallback_Internal);
    callback.error.Add(&VexaCrossPromo::InvokeOnErrorReceivedCallback_Internal);
}

}  // namespace

EventManager& VexaCrossPromo::Callback() { return *CallbackSlot(); }

CrossPromoInfo& VexaCrossPromo::Info() { return InfoSlot(); }

CrossPromoRestClient* VexaCrossPromo::RestClient() { return _restClient.get(); }

void VexaCrossPromo::Init() {
    if (_isInit) {
        VexaLog::LogW(TAG, "You already init the cross promotion.");
    } else {
        try {
            // The order matters: the handlers must be connected before the client exists, or its
            // init-complete report could go unheard and CrossPromoIsReady would stay false.
            // Listeners added to the earlier manager go away with it.
            InfoSlot() = CrossPromoInfo{};
            CallbackSlot() = std::make_unique<EventManager>();
            ConnectHandlers(*CallbackSlot());
            CacheManager::CreateCacheIfNoExist();
            // The client reports through the callback: it does not know this class.
            _restClient = CrossPromoRestClient::CreateHostObject(
                [](const std::string& format) { Callback().InitComplete(format); });
            _restClient->GetGameInfoAndDownload();
        } catch (const std::exception& e) {
            VexaLog::LogW(TAG, e.what());
        }
    }
    // Set even when the setup above threw, so later calls take the normal path with RestClient()
    // possibly null; that is why its users check it.
    _isInit = true;
    // The callbacks are passed by value, so Show can move these copies back into the same two
    // statics.
    if (_showCalledBeforeInit) Show(_onSuccess, _onFailure);
}

void VexaCrossPromo::Show(SuccessCallback onSuccess, FailureCallback onFailure) {
    try {
        // Before Init the caller hears onFailure right away, and may still get onSuccess later
        // when Init repeats the call with the same callbacks.
        if (!_isInit) _showCalledBeforeInit = true;
        _onSuccess = std::move(onSuccess);
        _onFailure = std::move(onFailure);
        if (_isInit) {
            CrossPromoRestClient* client = RestClient();
            // With no connection known and no retrieval under way, the game info is requested
            // again, so a session that began offline can recover at the next Show.
            if (client && !client->IsRetrieveInfo() && !Info().HasInternet) client->GetGameInfoAndDownload();
            TriggerView(true);
        } else if (_onFailure) {
            _onFailure();
        }
    } catch (const std::exception& e) {
        Callback().ErrorEvent(std::string(e.what()));
    }
}

void VexaCrossPromo::Hide() {
    if (!_isInit) {
        // Nothing is on screen before Init, so hiding just takes back the remembered Show.
        _showCalledBeforeInit = false;
        return;
    }
    try {
        TriggerView(false);
    } catch (const std::exception& e) {
        Callback().ErrorEvent(std::string(e.what()));
    }
}

void VexaCrossPromo::TriggerView(bool show) {
    const auto trigger = [show] { return show ? CrossPromoEvents::TriggerShow() : CrossPromoEvents::TriggerHide(); };
    if (trigger()) return;
    // Captures `trigger` by value, because the client may run this after TriggerView has returned.
    // It tries once more and then only logs.
    const auto again = [trigger] {
        if (!trigger()) VexaLog::LogW(TAG, "There is no cross promotion view in the scene.");
    };
    // The view may be created later in this frame.
    if (CrossPromoRestClient* client = RestClient(); client && client->gameObject().activeInHierarchy())
        client->WaitForFirstFrame(again);
    else
        again();
}

void VexaCrossPromo::InvokeInitCompleteCallback_Internal(const std::string&) { Info().CrossPromoIsReady = true; }

void VexaCrossPromo::InvokeOnShownCallback_Internal(const AssetRef& asset) {
    // Called before the null check, so the success callback must cope with a null asset.
    if (_onSuccess) _onSuccess(asset);
    if (!asset) return;
    if (!asset->tracking_impression.empty()) engine::Http::Fire(asset->tracking_impression);
    if (asset->game) VexaAnalytics::OnCrossPromoShown(asset->game->name);
    // Comes last, once this video has been reported, to let the client refill the cache.
    if (CrossPromoRestClient* client = RestClient()) client->BufferVideosInCache();
}

void VexaCrossPromo::InvokeOnClickCallback_Internal(const AssetRef& asset) {
    if (asset && asset->game) VexaAnalytics::OnCrossPromoClick(asset->game->name);
}

void VexaCrossPromo::InvokeOnErrorReceivedCallback_Internal(const std::optional<std::string>& e) {
    // Runs for both kinds of error. A nullopt then only logs the no-video text, while a real
    // message is also sent to analytics.
    if (_onFailure) _onFailure();
    if (!e) {
        VexaLog::Log(TAG, NO_VIDEO_MESSAGE);
        return;
    }
    VexaLog::LogW(TAG, *e);
    VexaAnalytics::OnCrossPromoError(*e);
}

void VexaCrossPromo::ResetForTests() {
    // The game object is reached through the client, so it has to be destroyed before the
    // reference is reset. The new event manager below has no internal handlers until the next
    // Init.
    if (CrossPromoRestClient* client = RestClient()) engine::GameObject::DestroyImmediate(&client->gameObject());
    _restClient.reset();
    _isInit = false;
    _onSuccess = nullptr;
    _onFailure = nullptr;
    _showCalledBeforeInit = false;
    InfoSlot() = CrossPromoInfo{};
    CallbackSlot() = std::make_unique<EventManager>();
}

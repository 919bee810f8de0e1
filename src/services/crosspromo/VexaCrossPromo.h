#pragma once
// The cross promotion's entry point. The services root calls Init once when
// cross-promotion is enabled; the win screen shows and hides the square video
// view through Show/Hide (via the Tavrin facade).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "services/crosspromo/CrossPromoInfo.h"
#include "services/crosspromo/EventManager.h"

class CrossPromoRestClient;

class VexaCrossPromo {
public:
    static constexpr const char* TAG = CROSS_PROMO_TAG;
    static constexpr const char* NO_VIDEO_MESSAGE =
        "No video to display. Check your internet connection,  you already installed all the games or there is no "
        "game to promote.";

    using SuccessCallback = std::function<void(const AssetRef&)>;
    using FailureCallback = std::function<void()>;

    static EventManager& Callback();
    static CrossPromoInfo& Info();

    static void Init();
    static void Show(SuccessCallback onSuccess, FailureCallback onFailure);
    static void Hide();

    static bool IsInit() { return _isInit; }
    static CrossPromoRestClient* RestClient();

    static void InvokeInitCompleteCallback_Internal(const std::string& format);
    static void InvokeOnShownCallback_Internal(const AssetRef& asset);
    static void InvokeOnClickCallback_Internal(const AssetRef& asset);
    static void InvokeOnErrorReceivedCallback_Internal(const std::optional<std::string>& e);

    // Back to "never initialised" (tests run many sessions in one process).
    static void ResetForTests();

private:
    // Raises the view's show or hide event, a frame later when no view exists yet.
    static void TriggerView(bool show);

    static inline engine::Ref<CrossPromoRestClient> _restClient;
    static inline bool _isInit = false;
    static inline SuccessCallback _onSuccess;
    static inline FailureCallback _onFailure;
    static inline bool _showCalledBeforeInit = false;
};

#pragma once
// The square view that plays the cached promotion videos one after another.
// VexaCrossPromo.Show/Hide reach it through CrossPromoEvents; a tap (through
// CrossPromoButton or the picture itself) opens the promoted game's store page.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "services/crosspromo/GameModel.h"
#include "services/crosspromo/view/VideoManager.h"

class SquareFormat : public engine::Component {
public:
    // Product-page path and query of the Android store; the host is a setting.
    static constexpr const char* PlaystoreUrl = "/store/apps/details?id={0}";

    static SquareFormat* Instance();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "SquareFormat"; }

    void Display();
    void Hide();
    void OnClickEvent();

    engine::Routine StartDisplay();
    engine::Routine WaitCrossPromoReady(VideoManager* videoManager);
    engine::Routine Retry();

    // The store page a tap opens for `bundleId` (percent-encoded into the query).
    static std::string StoreUrl(const std::string& bundleId);

    const AssetRef& asset() const { return _asset; }
    int retries() const { return _retries; }
    bool isActive() const { return _isActive; }
    VideoManager* videoManager() const { return _videoManager.get(); }

private:
    // Builds the video manager from the children once they exist.
    bool EnsureVideoManager();
    void CancelRetry();
    void ReportNothingToShow();

    static inline engine::Ref<SquareFormat> _instance;
    std::unique_ptr<VideoManager> _videoManager;
    int _retries = 1;
    AssetRef _asset;
    bool _isActive = false;
    bool _isWaiting = false;
    bool _missingReported = false;
    engine::RoutineHandle _retry;
    engine::Connection _onShow, _onHide, _onEnd, _onPrepared, _onError;
};

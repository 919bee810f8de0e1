#pragma once
// Talks to the cross-promotion service: one fetch cycle asks which games to
// promote and downloads the first videos; every shown video then buffers a
// few more. Lives on its own host object that outlasts scene changes; all
// of its work is timed routines on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/net/Http.h"
#include "services/crosspromo/GameModel.h"
#include "services/crosspromo/RoutineQueue.h"

class CrossPromoRestClient : public engine::Component {
public:
    static constexpr const char* HOST_NAME = "RestClientCrossPromotion";
    static constexpr const char* os = "android";  // what the service expects on every platform
    static constexpr double REQUEST_TIMEOUT = 10;
    // Videos are a few megabytes; anything far beyond that is not one.
    static constexpr double DOWNLOAD_TIMEOUT = 120;
    static constexpr size_t MAX_VIDEO_BYTES = 64u << 20;

    std::string baseUrl;  // from the settings; its path ends in "/api"
    std::string token;    // from the settings; sent as the "token" header, never logged

    // Told once per fetch cycle, with the format, when videos can be shown
    // (or the cycle ended without any); the cross-promotion passes it in.
    using InitCompleteCallback = std::function<void(const std::string& format)>;
    InitCompleteCallback onInitComplete;

    // Creates the host object with this component, settings filled in.
    static CrossPromoRestClient* CreateHostObject(InitCompleteCallback onInitComplete);

    void Awake() override;
    std::string TypeName() const override { return "CrossPromoRestClient"; }

    // Starts a fetch cycle: the request, then the first download pass.
    void GetGameInfoAndDownload();
    bool IsRetrieveInfo() const { return _retreiveInfo; }
    // Queues a buffering pass after the videos shown so far.
    void BufferVideosInCache();
    // Runs `action` on the next frame.
    void WaitForFirstFrame(std::function<void()> action);

    // The request address (without the token, which goes in a header). Only
    // the cached files' part is built again for each request.
    const std::string& RequestUrl() const;
    int retries() const { return _retries; }

    engine::Routine StartGetGameInfoAndDownload();
    engine::Routine StartGetGameInfo();
    engine::Routine DownloadFiles();
    void CleanCache();
    engine::Routine DownloadNextFiles(int waterfallCount);
    engine::Routine WaitFinishRetreivingInfo();
    engine::Routine Retry();

private:
    // Where one GET's answer lands; shared with the transfer's completion.
    struct FetchSlot {
        engine::HttpResponse response;
        bool done = false;
    };
    // An empty slot, reused once no transfer holds it.
    std::shared_ptr<FetchSlot> TakeFetchSlot();
    // Waits for one GET; its answer is then in slot->response.
    engine::Routine Fetch(std::string url, engine::HttpHeaders headers, double timeout, size_t maxBytes,
                          std::shared_ptr<FetchSlot> slot);
    void RaiseInitCompleteIfNotReady();

    mutable std::string _urlBase, _urlBundle;  // what the prefix was built from
    mutable std::string _urlPrefix;            // everything up to "filesInCache="
    mutable std::string _url;
    bool _retreiveInfo = false;
    int _retries = 1;
    std::unique_ptr<RoutineQueue> _queueDownload;
    std::vector<std::shared_ptr<FetchSlot>> _fetchSlots;
};

#include "services/crosspromo/CrossPromoRestClient.h"

#include <cmath>
#include <exception>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/CrossPromoCache.h"
#include "services/crosspromo/CrossPromoInfo.h"
#include "services/crosspromo/CrossPromoSettings.h"
#include "services/crosspromo/SerializerUtils.h"
#include "services/crosspromo/SettingsStoreUtils.h"

using engine::HttpResponse;
namespace Wait = engine::Wait;

namespace {
// Failures that mean no answer came from the service at all. A base address
// that is not even http(s) counts as one: it can never be reached.
bool NoAnswer(const HttpResponse& r) {
    return r.isNetworkError() || r.kind == engine::HttpErrorKind::InvalidRequest ||
           r.kind == engine::HttpErrorKind::Cancelled;
}
}  // namespace

CrossPromoRestClient* CrossPromoRestClient::CreateHostObject(InitCompleteCallback onInitComplete) {
    engine::GameObject* host = engine::GameObject::Create(HOST_NAME);
    host->DontDestroyOnLoad();
    auto* client = host->AddComponent<CrossPromoRestClient>();
    const CrossPromoSettings& settings = CrossPromoSettings::Current();
    client->baseUrl = settings.baseUrl;
    client->token = settings.token;
    client->onInitComplete = std::move(onInitComplete);
    return client;
}

void CrossPromoRestClient::Awake() { _queueDownload = std::make_unique<RoutineQueue>(*this); }

const std::string& CrossPromoRestClient::RequestUrl() const {
    const std::string& bundle = engine::Application::identifier();
    if (_urlPrefix.empty() || _urlBase != baseUrl || _urlBundle != bundle) {
        _urlBase = baseUrl;
        _urlBundle = bundle;
        _urlPrefix = baseUrl + "/?bundleId=" + bundle + "&os=" + os + "&filesInCache=";
    }
    _url.assign(_urlPrefix);
    SerializerUtils::AppendVideosFromCache(_url);
    return _url;
}

void CrossPromoRestClient::GetGameInfoAndDownload() {
    CrossPromoInfo::Shared().CrossPromoIsReady = false;
    StartRoutine(StartGetGameInfoAndDownload());
}

void CrossPromoRestClient::BufferVideosInCache() {
    if (_queueDownload)
        _queueDownload->EnqueueAction(DownloadNextFiles(static_cast<int>(CrossPromoInfo::Shared().Waterfall.size())));
}

void CrossPromoRestClient::WaitForFirstFrame(std::function<void()> action) {
    StartRoutine([](std::function<void()> fn) -> engine::Routine {
        co_await Wait::NextFrame();
        fn();
    }(std::move(action)));
}

void CrossPromoRestClient::RaiseInitCompleteIfNotReady() {
    if (!CrossPromoInfo::Shared().CrossPromoIsReady && onInitComplete) onInitComplete(CrossPromoInfo::Shared().Format);
}

std::shared_ptr<CrossPromoRestClient::FetchSlot> CrossPromoRestClient::TakeFetchSlot() {
    // A slot only this list holds has no transfer left that could still write
    // into it: it is emptied and used again, so a retry costs no new block.
    for (const auto& slot : _fetchSlots) {
        if (slot.use_count() != 1) continue;
        slot->response = HttpResponse{};
        slot->done = false;
        return slot;
    }
    return _fetchSlots.emplace_back(std::make_shared<FetchSlot>());
}

engine::Routine CrossPromoRestClient::Fetch(std::string url, engine::HttpHeaders headers, double timeout,
                                            size_t maxBytes, std::shared_ptr<FetchSlot> slot) {
    // The answer lands in the shared slot: if this routine is stopped first,
    // the late completion writes into that and nothing else.
    engine::HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.timeoutSeconds = timeout;
    request.maxBodyBytes = maxBytes;
    engine::Http::Send(std::move(request), [slot](HttpResponse r) {
        slot->response = std::move(r);
        slot->done = true;
    });
    // Only a plain pointer is captured: g++ 12 frees a shared_ptr captured by
    // a lambda that becomes a std::function inside a co_await expression
    // twice (seen under ASan). `slot` outlives the wait as a parameter here.
    const bool* finished = &slot->done;
    co_await Wait::Until([finished] { return *finished; });
}

engine::Routine CrossPromoRestClient::StartGetGameInfoAndDownload() {
    _retreiveInfo = true;
    try {
        co_await StartGetGameInfo();
        co_await DownloadFiles();
    } catch (const std::exception& e) {
        VexaLog::LogW(CROSS_PROMO_TAG, e.what());
    }
    _retreiveInfo = false;
}

engine::Routine CrossPromoRestClient::StartGetGameInfo() {
    CrossPromoInfo& info = CrossPromoInfo::Shared();
    const std::shared_ptr<FetchSlot> slot = TakeFetchSlot();
    const HttpResponse* response = &slot->response;
    engine::HttpHeaders headers;
    headers.emplace_back("token", token);
    co_await Fetch(RequestUrl(), std::move(headers), REQUEST_TIMEOUT, GameModel::kMaxReplyBytes, slot);

    if (!response->ok()) {
        const bool noAnswer = NoAnswer(*response);
        info.HasInternet = !noAnswer;
        // Logged on every retry while offline: the line is put together in a kept buffer.
        static std::string message;
        message.assign("Failed to retrieve game information for cross promotion ");
        message += std::to_string(response->status);  // short enough to need no heap block
        message += ' ';
        message += response->error;
        VexaLog::Log(CROSS_PROMO_TAG, message);
        if (response->status != 404) StartRoutine(Retry());
        co_return;
    }
    _retries = 1;
    info.HasInternet = true;
    std::string error;
    info.CurrentGame = GameModel::Parse(response->body, error);
    if (!info.CurrentGame) {
        VexaLog::LogE(CROSS_PROMO_TAG, error);
        co_return;
    }
    CrossPromoCache::FilterAssets(info);
}

engine::Routine CrossPromoRestClient::DownloadFiles() {
    CrossPromoInfo& info = CrossPromoInfo::Shared();
    if (!info.CurrentGame) {
        CrossPromoCache::FillAssetsListFromCache(info);
        RaiseInitCompleteIfNotReady();
        co_return;
    }
    CleanCache();
    if (!CacheManager::GetAllFilesFromCache().empty()) RaiseInitCompleteIfNotReady();

    const std::vector<AssetRef> assets = info.Assets;
    const int limit = info.CurrentGame->first_time_videos_in_cache;
    int handled = 0;
    for (const AssetRef& asset : assets) {
        if (handled >= limit) break;
        ++handled;
        SettingsStoreUtils::SaveAsset(*asset);
        if (CacheManager::IsFileExist(asset->file_path)) continue;
        const std::shared_ptr<FetchSlot> slot = TakeFetchSlot();
        const HttpResponse* response = &slot->response;
        co_await Fetch(asset->file_url, engine::HttpHeaders{}, DOWNLOAD_TIMEOUT, MAX_VIDEO_BYTES, slot);
        if (!response->ok()) {
            VexaLog::LogW(CROSS_PROMO_TAG, "Failed to download file in cache: " + response->error);
            continue;
        }
        CacheManager::WriteFile(asset->file_path, response->bytes());
        slot->response = HttpResponse{};  // a video's bytes are not kept in the slot
        RaiseInitCompleteIfNotReady();
    }
    RaiseInitCompleteIfNotReady();
}

void CrossPromoRestClient::CleanCache() { CrossPromoCache::CleanCache(CrossPromoInfo::Shared().Assets); }

engine::Routine CrossPromoRestClient::DownloadNextFiles(int waterfallCount) {
    CrossPromoInfo& info = CrossPromoInfo::Shared();
    if (!info.CurrentGame) co_return;
    co_await WaitFinishRetreivingInfo();
    if (!info.CurrentGame) co_return;  // the cycle just waited for may have found nothing

    const std::vector<AssetRef> assets = info.Assets;
    const int limit = info.CurrentGame->buffer_videos;
    int examined = 0;
    for (size_t i = static_cast<size_t>(std::max(waterfallCount, 0)); i < assets.size() && examined < limit; ++i) {
        ++examined;
        const AssetRef& asset = assets[i];
        if (CacheManager::IsFileExist(asset->file_path)) continue;
        SettingsStoreUtils::SaveAsset(*asset);
        const std::shared_ptr<FetchSlot> slot = TakeFetchSlot();
        const HttpResponse* response = &slot->response;
        co_await Fetch(asset->file_url, engine::HttpHeaders{}, DOWNLOAD_TIMEOUT, MAX_VIDEO_BYTES, slot);
        // Buffering is best effort: the asset stays without a file and the view skips it.
        if (response->ok()) CacheManager::WriteFile(asset->file_path, response->bytes());
        slot->response = HttpResponse{};
    }
}

engine::Routine CrossPromoRestClient::WaitFinishRetreivingInfo() {
    co_await Wait::Until([this] { return !_retreiveInfo; });
}

engine::Routine CrossPromoRestClient::Retry() {
    if (_retries > 10) co_return;
    co_await Wait::Seconds(static_cast<float>(std::pow(2.0, _retries) * 0.1));
    ++_retries;
    co_await WaitFinishRetreivingInfo();
    GetGameInfoAndDownload();
}

/*
 * Picks the next promotion asset, has the player prepare its cached file and copies the player's
 * frames into a texture that the view's image shows. Preparing finishes through the player's
 * event: OnVideoComplete makes the surface, and until then Refresh has nowhere to copy to and
 * returns. The rotation state is not kept here but in the shared VexaCrossPromo::Info(), where
 * Waterfall lists the assets already chosen in the current round.
 */
#include "services/crosspromo/view/VideoManager.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "services/crosspromo/CacheManager.h"
#include "services/crosspromo/MobileCrossPromoWrapper.h"
#include "services/crosspromo/VexaCrossPromo.h"

VideoManager::VideoManager(engine::VideoPlayer& player, engine::Image& content)
    : Content(content), VideoPlayer(player) {
    content.SetEnabled(false);
    // The callback holds a bare `this`, so the object has to stay at one address while it is
    // connected.
    prepared_ = player.prepareCompleted.Connect([this](engine::VideoPlayer& source) { OnVideoComplete(source); });
}

AssetRef VideoManager::ChooseVideo() {
    CrossPromoInfo& info = VexaCrossPromo::Info();
    // With three cached assets the calls return A, B, C; the fourth finds three entries in
    // Waterfall, clears it and starts again at A.
    if (info.Assets.size() <= info.Waterfall.size()) info.Waterfall.clear();
    // A copy, because the loop erases installed games from info.Assets while it runs.
    const std::vector<AssetRef> assets = info.Assets;
    for (const AssetRef& asset : assets) {
        if (!CacheManager::IsFileExist(asset->file_path)) continue;
        if (std::find(info.Waterfall.begin(), info.Waterfall.end(), asset) != info.Waterfall.end()) continue;
        if (asset->game && MobileCrossPromoWrapper::IsAppInstalled(*asset->game)) {
            info.Assets.erase(std::remove(info.Assets.begin(), info.Assets.end(), asset), info.Assets.end());
            continue;
        }
        info.Waterfall.push_back(asset);
        return asset;
    }
    info.Waterfall.clear();
    if (info.Assets.empty()) return nullptr;
    // Even without its file: preparing it then reports the missing file.
    info.Waterfall.push_back(info.Assets.front());
    return info.Assets.front();
}

void VideoManager::PrepareVideo(const AssetModel& asset) {
    // Wiped before the checks below, so the previous video's last picture is gone even when they
    // throw.
    if (_renderTexture) ReleaseTexture();
    if (!CacheManager::IsFileExist(asset.file_path))
        throw std::runtime_error("Can not read the file because it doesn't exist");
    if (!VideoPlayer) throw std::runtime_error("The cross promotion view has no video player");
    VideoPlayer->url = CacheManager::ResolveFile(asset.file_path).string();
    VideoPlayer->playWhenPrepared = true;
    VideoPlayer->Prepare();
}

void VideoManager::OnVideoComplete(engine::VideoPlayer& source) {
    // Sized by the first video; a later one of another size gets a new surface
    // rather than being cut or overrun.
    if (!_renderTexture || _renderTexture->width() != source.width() || _renderTexture->height() != source.height()) {
        _renderTexture =
            std::make_shared<engine::RenderTexture>(std::max(source.width(), 1), std::max(source.height(), 1));
        _renderTexture->name = "CrossPromoVideo";
    }
    if (Content) {
        Content->texture = _renderTexture;
        Content->SetEnabled(true);
    }
    // Also resets copiedSerial_, so the Refresh after it takes the new video's frame even if its
    // serial equals the last one copied.
    ReleaseTexture();
    Refresh();
}

void VideoManager::StopVideo() {
    if (Content) Content->SetEnabled(false);
    if (VideoPlayer) VideoPlayer->Stop();
}

void VideoManager::ReleaseTexture() {
    if (!_renderTexture) return;
    _renderTexture->Clear(engine::Color::Clear());
    _renderTexture->Apply();
    copiedSerial_ = 0;
}

void VideoManager::Refresh() {
    if (!_renderTexture || !VideoPlayer) return;
    int w = 0, h = 0;
    uint64_t serial = 0;
    const uint8_t* rgba = VideoPlayer->LatestFrame(w, h, serial);
    // A frame of another size is skipped, since the copy below relies on the texture having
    // exactly w * h pixels.
    if (!rgba || serial == copiedSerial_ || w != _renderTexture->width() || h != _renderTexture->height()) return;
    // The player's rows run top to bottom, the texture's bottom to top.
    std::vector<uint8_t>& pixels = _renderTexture->pixels();
    // Four bytes per pixel. With h = 4, source row 0 lands in texture row 3 and source row 3 in
    // texture row 0.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(h - 1 - y) * row, rgba + static_cast<size_t>(y) * row, row);
    _renderTexture->Apply();
    copiedSerial_ = serial;
}

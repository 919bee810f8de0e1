#pragma once
// Chooses the next cached video of the rotation and shows the player's
// frames through a texture in the view's image.
#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"
#include "services/crosspromo/GameModel.h"

class VideoManager {
public:
    VideoManager(engine::VideoPlayer& player, engine::Image& content);
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    // The next asset of the rotation over the cached, not installed assets;
    // null when there is none.
    AssetRef ChooseVideo();
    // Throws std::runtime_error when the asset's file is not in the cache.
    void PrepareVideo(const AssetModel& asset);
    void StopVideo();
    void ReleaseTexture();
    // The player finished preparing: the surface takes the video's size and
    // the image shows it.
    void OnVideoComplete(engine::VideoPlayer& source);
    // Copies the player's newest picture into the surface (once per frame).
    void Refresh();

    std::shared_ptr<engine::RenderTexture> _renderTexture;  // no size until the first video is prepared
    engine::Ref<engine::Image> Content;
    engine::Ref<engine::VideoPlayer> VideoPlayer;

private:
    engine::Connection prepared_;
    uint64_t copiedSerial_ = 0;
};

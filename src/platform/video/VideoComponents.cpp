/*
 * Lets templates create a VideoPlayer by name and set its url and playWhenPrepared; waitForDecoder
 * is not exposed.
 */
#include "platform/video/VideoComponents.h"

#include "platform/resources/ComponentRegistry.h"
#include "platform/video/VideoPlayer.h"

void engine::RegisterVideoComponents() {
    ComponentRegistry::Register<VideoPlayer>("VideoPlayer")
        .Field("url", &VideoPlayer::url)
        .Field("playWhenPrepared", &VideoPlayer::playWhenPrepared);
}

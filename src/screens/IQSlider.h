#pragma once
// A debug read-out of an "IQ" slider; the space key plays the attached video.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Slider;
class Text;
class VideoPlayer;
}  // namespace engine

class IQSlider : public engine::Component {
public:
    engine::Ref<engine::Slider> iqSlider;
    engine::Ref<engine::Text> txtIQ;
    engine::Ref<engine::VideoPlayer> video;

    void Update() override;
};

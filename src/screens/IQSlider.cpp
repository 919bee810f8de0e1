/*
 * Each frame, plays the video when the space key is released and prints the slider value truncated
 * toward zero, so 99.9 shows as "IQ = 99".
 */
#include "screens/IQSlider.h"

#include <cmath>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

void IQSlider::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::Space) && video) video->Play();
    if (txtIQ && iqSlider) txtIQ->text = "IQ = " + std::to_string(static_cast<int>(std::trunc(iqSlider->value)));
}

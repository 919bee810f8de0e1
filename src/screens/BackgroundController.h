/*
 * Keeps the colour list, the current index and one extra colour outside the list.
 */
#pragma once
// Tints the background image with one of a list of colours.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
class Image;
}

class BackgroundController : public engine::Component {
public:
    static constexpr float COLOR_TIME = 1.5f;
    engine::Ref<engine::Image> imgBackground;
    std::vector<engine::Color> normalBackgrounds;
    engine::Color fewerBackground{1, 0.55f, 0.35f, 1};
    // Must stay a valid index into normalBackgrounds; shortening the list at run time needs this
    // adjusted too.
    int backgroundIndex = 0;

    void Awake() override;
    void NextColor();
    void SetFewerBackground(bool isFewer);
    void SetBackground(const engine::Color& pair);
};

/*
 * Picks a random starting colour, steps through the list in order and can switch to a separate
 * colour and back. Each change passes through SetBackground, which fades the image over
 * COLOR_TIME.
 */
#include "screens/BackgroundController.h"

#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "screens/UiTweens.h"

void BackgroundController::Awake() {
    if (normalBackgrounds.empty()) return;
    backgroundIndex = engine::Random::Range(0, static_cast<int>(normalBackgrounds.size()));
    SetBackground(normalBackgrounds[static_cast<size_t>(backgroundIndex)]);
}

void BackgroundController::NextColor() {
    if (normalBackgrounds.empty()) return;
    // Wraps at the end: with 4 colours, index 3 becomes (3 + 1) % 4 = 0.
    backgroundIndex = (backgroundIndex + 1) % static_cast<int>(normalBackgrounds.size());
    SetBackground(normalBackgrounds[static_cast<size_t>(backgroundIndex)]);
}

// backgroundIndex is left alone, so passing false brings back the colour that was current before.
void BackgroundController::SetFewerBackground(bool isFewer) {
    if (isFewer) {
        SetBackground(fewerBackground);
    } else if (!normalBackgrounds.empty()) {
        SetBackground(normalBackgrounds[static_cast<size_t>(backgroundIndex)]);
    }
}

void BackgroundController::SetBackground(const engine::Color& pair) {
    if (imgBackground) UiTweens::Color(*imgBackground, pair, COLOR_TIME);
}

/*
 * Holds one pending callback between Show and the first retry tap, and publishes the popup through
 * SharedInstance in Awake.
 */
#pragma once
// The lose popup: a cheering line and the retry button.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class LoseScene : public engine::Component {
public:
    static inline engine::Ref<LoseScene> SharedInstance;
    static constexpr float FADE_TIME = 0.5f;

    engine::Ref<engine::CanvasGroup> container;
    engine::Ref<engine::Button> btnRetryLevel;
    engine::Ref<engine::Text> TxtCheering;
    // Filled by ShowLoseAnimation and emptied by the first tap; while it is empty, a tap only
    // plays the button sound.
    std::function<void()> finishCallback;
    // Show picks one at random; an empty list leaves the text unchanged.
    std::vector<std::string> cheering{"Pretty Close!", "Almost!"};

    void Awake() override;
    void Show(std::function<void()> finishCallback);
    engine::Routine ShowLoseAnimation(std::function<void()> finishCallback);
    void HandleOnButton_RetryLevelClick();

private:
    engine::Connection retryConn_;
};

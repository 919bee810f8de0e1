#pragma once
// The overlay shown while a level waits for the player's first action, with
// the play button and the restart-from-the-first-level button.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class StartScene : public engine::Component {
public:
    static inline engine::Ref<StartScene> SharedInstance;

    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::Button> btnReset;
    engine::Ref<engine::Button> btnStart;

    void Awake() override;
    void Show();
    void Hide();
    void HandleOn_ButtonStartGameClicked();
    void HandleOn_ButtonResetClicked();

private:
    engine::Connection resetConn_, startConn_;
};

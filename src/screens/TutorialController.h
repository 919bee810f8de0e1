#pragma once
// A one-page tutorial overlay closed with its play button.
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class TutorialController : public Singleton<TutorialController> {
public:
    engine::Ref<engine::Button> btnPlay;
    engine::Ref<engine::GameObject> container;

    void Awake() override;
    void Show(bool shouldShow);

private:
    engine::Connection playConn_;
};

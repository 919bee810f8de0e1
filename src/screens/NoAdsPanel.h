#pragma once
// The notice shown by every rewarded-video button when no video is ready.
#include "game/utils/Singleton.h"
#include "platform/core/Event.h"

namespace engine {
class Button;
}
class PopupContainer;

class NoAdsPanel : public Singleton<NoAdsPanel> {
public:
    engine::Ref<PopupContainer> container;
    engine::Ref<engine::Button> btnClose;

    void Awake() override;
    void Show();
    void Hide();

private:
    engine::Connection closeConn_;
};

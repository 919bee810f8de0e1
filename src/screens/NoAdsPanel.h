#pragma once
// The notice shown by every rewarded-video button when no video is ready.
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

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

#pragma once
// The pause popup: sound and vibration switches (both persist), rate, and
// the two social pages. It only covers the game; time runs on.
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace engine {
class Button;
}
namespace Vexa {
class Switch;
}
class PopupContainer;

class PauseScene : public Singleton<PauseScene> {
public:
    engine::Ref<PopupContainer> container;
    engine::Ref<engine::Button> btnPause, btnRate, btnResume, btnPhotoPage, btnSocialPage;
    engine::Ref<Vexa::Switch> switchSound, switchVibration;

    void Start() override;
    void Show();
    void Hide();

private:
    engine::Connection pauseConn_, rateConn_, resumeConn_, photoConn_, socialConn_;
};

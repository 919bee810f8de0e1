/*
 * Wires the pause popup once in Start: each button is bound to a small action, and the two
 * switches are loaded from the current settings and then write the player's changes back. Show and
 * Hide drive the popup container, and Show also refreshes the sound switch first.
 */
#include "screens/PauseScene.h"

#include "platform/app/Application.h"
#include "platform/ui/Selectable.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/SoundController.h"
#include "screens/Switch.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaGameConfig.h"
#include "services/rating/VexaAppRater.h"

namespace {
// The action is a plain function pointer, so its lambda captures nothing and gets the scene only
// after the check that it still exists. A missing button yields an empty connection.
engine::Connection Bind(const engine::Ref<engine::Button>& button, engine::Ref<PauseScene> self,
                        void (*action)(PauseScene&)) {
    if (!button) return {};
    return button->onClick.Connect([self, action] {
        if (!self) return;
        SoundController::Play("button");
        action(*self);
    });
}
}  // namespace

void PauseScene::Start() {
    engine::Ref<PauseScene> self(this);
    pauseConn_ = Bind(btnPause, self, [](PauseScene& p) { p.Show(); });
    rateConn_ = Bind(btnRate, self, [](PauseScene& p) {
        p.Hide();
        VexaAppRater::ForceShow();
    });
    resumeConn_ = Bind(btnResume, self, [](PauseScene& p) { p.Hide(); });
    photoConn_ = Bind(btnPhotoPage, self, [](PauseScene& p) {
        p.Hide();
        engine::Application::OpenURL(VexaGameConfig::PhotoPageURL);
    });
    socialConn_ = Bind(btnSocialPage, self, [](PauseScene& p) {
        p.Hide();
        engine::Application::OpenURL(VexaGameConfig::SocialPageURL);
    });

    if (switchSound) {
        auto* sound = SoundController::SharedInstance.get();
        // With no sound controller the switch reads on. SetIsOn does not call OnChangedValue, so
        // loading the state does not store it back.
        switchSound->SetIsOn(!(sound && sound->IsMute()));
        switchSound->OnChangedValue = [](bool isOn) {
            if (auto* sc = SoundController::SharedInstance.get()) sc->SetIsMute(!isOn);
        };
    }
    if (switchVibration) {
        switchVibration->SetIsOn(Tavrin::GetVibration());
        switchVibration->OnChangedValue = [](bool isOn) { Tavrin::SetVibration(isOn); };
    }
}

void PauseScene::Show() {
    // The mute key may have switched the sound since the popup was last seen.
    if (switchSound) {
        const auto* sound = SoundController::SharedInstance.get();
        switchSound->SetIsOn(!(sound && sound->IsMute()));
    }
    if (container) container->Show();
}

void PauseScene::Hide() {
    if (container) container->Hide();
}

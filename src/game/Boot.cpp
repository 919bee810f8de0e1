#include "game/Boot.h"

#include "game/GameController.h"
#include "game/GameOptions.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Template.h"
#include "rewards/popups/PopupContainer.h"
#include "services/core/ResetForTests.h"
#include "services/core/ServicesComponents.h"
#include "services/core/VexaBehaviour.h"
#include "services/core/VexaLog.h"
#include "services/rating/VexaAppRaterCustomUI.h"

namespace {

// The services sit below the game and cannot name it: what they need from
// it is handed to them here.
void ConnectServicesToGame() {
    VexaBehaviour::OnStartGateFinished = [] { GameController::SharedInstance()->SetupFinishedAndStartGame(); };
    VexaAppRaterCustomUI::ShowContainer = [](engine::Component& container, bool show) {
        auto* popup = dynamic_cast<PopupContainer*>(&container);
        if (!popup) {
            VexaLog::LogE("Boot", "the rating dialog's container is no PopupContainer");
            return;
        }
        if (show)
            popup->Show();
        else
            popup->Hide();
    };
}

}  // namespace

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineComponents();
    RegisterServicesComponents();
    RegisterGameComponents();
    RegisterLevelComponents();
    RegisterRewardComponents();
    ConnectServicesToGame();
}

engine::GameObject* LoadGameScene() {
    RegisterAllComponents();
    engine::GameObject* root = engine::Instantiate(std::string_view("Scenes/Game"));
    if (!root) VexaLog::LogE("Boot", "Scenes/Game could not be instantiated");
    return root;
}

void ResetGameForTests() {
    GameController::gameState = GameState::NONE;
    GameOptions::Set({});
    ResetServicesForTests();
}

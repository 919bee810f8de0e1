#include "game/Boot.h"

#include <memory>
#include <system_error>
#include <thread>

#include "game/GameController.h"
#include "game/GameOptions.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "rewards/popups/PopupContainer.h"
#include "services/core/ResetForTests.h"
#include "services/core/ServicesComponents.h"
#include "services/core/VexaBehaviour.h"
#include "services/core/VexaLog.h"
#include "services/rating/VexaAppRaterCustomUI.h"

namespace {

constexpr const char* kGameScene = "Scenes/Game";

// The game scene compiled on a worker while the window opens.
struct Prefetch {
    std::thread worker;
    std::shared_ptr<engine::Template> compiled;
    engine::LoadStatus status = engine::LoadStatus::Missing;

    // What the worker made (null when it failed or never ran); the worker is done after.
    std::shared_ptr<engine::Template> Take(engine::LoadStatus& outStatus) {
        if (!worker.joinable()) return nullptr;
        worker.join();
        outStatus = status;
        return std::move(compiled);
    }
    // A start-up that leaves before the scene is loaded still waits for the worker.
    ~Prefetch() {
        if (worker.joinable()) worker.join();
    }
};

Prefetch& Prefetched() {
    static Prefetch prefetch;
    return prefetch;
}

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

void PrefetchGameScene() {
    RegisterAllComponents();
    // The resource store is made before the prefetch, so it outlives it: a start-up that
    // leaves at once joins the worker while the store is still there.
    engine::Resources::CachedCount();
    Prefetch& prefetch = Prefetched();
    if (prefetch.worker.joinable()) return;
    try {
        prefetch.worker = std::thread([&prefetch] {
            prefetch.compiled = engine::Resources::Load<engine::Template>(kGameScene, prefetch.status);
        });
    } catch (const std::system_error&) {
        // No thread to be had: LoadGameScene reads it itself.
    }
}

engine::GameObject* LoadGameScene() {
    RegisterAllComponents();
    engine::LoadStatus status = engine::LoadStatus::Missing;
    const auto prefetched = Prefetched().Take(status);
    // A template the worker found broken has had its error logged already; a
    // missing one is looked for again here, which logs that it is missing.
    engine::GameObject* root = prefetched ? engine::Instantiate(*prefetched)
                               : status == engine::LoadStatus::Failed
                                   ? nullptr
                                   : engine::Instantiate(std::string_view(kGameScene));
    if (!root) VexaLog::LogE("Boot", "Scenes/Game could not be instantiated");
    return root;
}

void ResetGameForTests() {
    engine::LoadStatus status;
    Prefetched().Take(status);
    GameController::gameState = GameState::NONE;
    GameOptions::Set({});
    ResetServicesForTests();
}

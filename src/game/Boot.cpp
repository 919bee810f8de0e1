#include "game/Boot.h"

#include "platform/app/EngineComponents.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Template.h"
#include "services/core/VexaLog.h"

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    RegisterLevelComponents();
    RegisterRewardComponents();
    RegisterCrossPromoComponents();
    RegisterDebugComponents();
}

engine::GameObject* LoadGameScene() {
    RegisterAllComponents();
    engine::GameObject* root = engine::Instantiate(std::string_view("Scenes/Game"));
    if (!root) VexaLog::LogE("Boot", "Scenes/Game could not be instantiated");
    return root;
}

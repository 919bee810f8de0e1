#include "platform/app/EngineComponents.h"

#include "platform/app/EngineServices.h"

namespace engine {

void RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    RegisterAnimationComponents();
    // Objects from templates answer presses on their colliders in any runtime
    // that loads them, whoever set that runtime up.
    ConnectWorldPicking();
}

}  // namespace engine

// The Knife level type as the template loader knows it.
#include "levels/knife/KnifeController.h"
#include "levels/knife/KnifeLevelController.h"
#include "levels/knife/KnifeSlice.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/WiredEvent.h"
#include "platform/ui/Slider.h"

// The strings are the names templates use, so renaming a C++ member is harmless to them as long as
// its string here stays the same.
void RegisterKnife() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<KnifeController>("KnifeController")
        .Field("originPos", &KnifeController::originPos)
        .Field("SlideToCut", &KnifeController::SlideToCut)
        .Field("originRotate", &KnifeController::originRotate)
        .Field("maxPosX", &KnifeController::maxPosX)
        .Method("Reset", &KnifeController::Reset);
    // Only mustCut is offered to templates; isCut is play state that Detach sets.
    ComponentRegistry::Register<KnifeSlice>("KnifeSlice").Field("mustCut", &KnifeSlice::mustCut);
    // onLevelEnd is a field here and Reset a method above, and that pair is what lets a template
    // wire the end of the level to the knife.
    ComponentRegistry::Register<KnifeLevelController>("KnifeLevelController")
        .Field("LevelQuestion", &KnifeLevelController::LevelQuestion)
        .Field("CameraColor", &KnifeLevelController::CameraColor)
        .Field("knife", &KnifeLevelController::knife)
        .Field("pushForce", &KnifeLevelController::pushForce)
        .Field("onLevelEnd", &KnifeLevelController::onLevelEnd);
}

// Perfect as the template loader knows it.
#include "levels/perfect/PerfectController.h"
#include "levels/perfect/PerfectItem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/ComponentRegistry.h"

// The quoted names are the keys under which the members are reached, so a member can be renamed
// freely while its string has to stay as templates spell it.
void RegisterPerfect() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<PerfectController>("PerfectController")
        .Field("LevelQuestion", &PerfectController::LevelQuestion)
        .Field("CameraColor", &PerfectController::CameraColor)
        .Field("items", &PerfectController::items)
        .Field("winAnimDuration", &PerfectController::winAnimDuration);
    // IsCorrect is worked out again from the pose in PerfectItem::Awake, so a value set before
    // that is lost. SimulateMouseDown is registered by name so that an event can trigger the same
    // correction as a tap.
    ComponentRegistry::Register<PerfectItem>("PerfectItem")
        .Field("targetPosition", &PerfectItem::targetPosition)
        .Field("targetRotation", &PerfectItem::targetRotation)
        .Field("winMove", &PerfectItem::winMove)
        .Field("tapParticle", &PerfectItem::tapParticle)
        .Field("OnCorrectingEvent", &PerfectItem::OnCorrectingEvent)
        .Field("IsCorrect", &PerfectItem::IsCorrect)
        .Method("SimulateMouseDown", &PerfectItem::SimulateMouseDown);
}

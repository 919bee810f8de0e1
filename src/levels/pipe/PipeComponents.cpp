// Pipe as the template loader knows it.
#include "levels/pipe/Pipe.h"
#include "levels/pipe/PipeController.h"
#include "platform/resources/ComponentRegistry.h"

// The strings are the names templates use; changing one cuts existing templates off from that
// member, while the C++ name behind it may change.
void RegisterPipe() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<PipeController>("PipeController")
        .Field("LevelQuestion", &PipeController::LevelQuestion)
        .Field("CameraColor", &PipeController::CameraColor)
        .Field("winParticle", &PipeController::winParticle)
        .Field("flower", &PipeController::flower)
        .Field("flowerEndPos", &PipeController::flowerEndPos)
        .Field("winAnimRotation", &PipeController::winAnimRotation)
        .Field("winAnimPosition", &PipeController::winAnimPosition)
        .Field("pipeWithWaterColor", &PipeController::pipeWithWaterColor)
        .Field("pipes", &PipeController::pipes);
    // Pipe::Awake brings both counts into range and then recomputes IsCorrect, overriding a loaded
    // value. With availableSteps 2 and targetRotateTimes 3, the target becomes 1.
    ComponentRegistry::Register<Pipe>("Pipe")
        .Field("rotateAxis", &Pipe::rotateAxis)
        .Field("targetRotateTimes", &Pipe::targetRotateTimes)
        .Field("availableSteps", &Pipe::availableSteps)
        .Field("IsCorrect", &Pipe::IsCorrect);
}

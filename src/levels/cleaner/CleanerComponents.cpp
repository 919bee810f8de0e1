// The Cleaner pieces as the template loader knows them.
#include "levels/cleaner/CleanerController.h"
#include "levels/cleaner/CleanerKey.h"
#include "levels/cleaner/CleanerObstacle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/ComponentRegistry.h"

void RegisterCleaner() {
    using engine::ComponentRegistry;
    // cleaner and cleanerChild have to be set by the template: without the first nothing moves,
    // without the second the model does not turn, and Start logs an error for each.
    ComponentRegistry::Register<CleanerController>("CleanerController")
        .Field("LevelQuestion", &CleanerController::LevelQuestion)
        .Field("CameraColor", &CleanerController::CameraColor)
        .Field("cleanerChild", &CleanerController::cleanerChild)
        .Field("cleaner", &CleanerController::cleaner);
    // The obstacle and the key are registered by name alone, with no fields.
    ComponentRegistry::Register<CleanerObstacle>("CleanerObstacle");
    ComponentRegistry::Register<CleanerKey>("CleanerKey");
}

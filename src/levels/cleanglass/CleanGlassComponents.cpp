// The Clean glass pieces as the template loader knows them.
#include "levels/cleanglass/CleanGlassController.h"
#include "levels/cleanglass/CleanGlassDrag.h"
#include "levels/cleanglass/CleanGlassMop.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Template.h"

// Ties the names a level template uses to the three component classes, and the controller's field
// names to its members. The strings are the contract with the templates, so a member can be
// renamed freely as long as its string stays. The drag and the mop register without fields because
// their settings are constants or are set at run time; likewise the controller's splash list,
// routine handle and finish flag are left out as run-time state.
void RegisterCleanGlass() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<CleanGlassController>("CleanGlassController")
        .Field("LevelQuestion", &CleanGlassController::LevelQuestion)
        .Field("CameraColor", &CleanGlassController::CameraColor)
        .Field("spriteDust", &CleanGlassController::spriteDust)
        .Field("sprayer", &CleanGlassController::sprayer)
        .Field("fireRaycastPos", &CleanGlassController::fireRaycastPos)
        .Field("mop", &CleanGlassController::mop)
        .Field("hitCells", &CleanGlassController::hitCells)
        .Field("soapBubbleTemplate", &CleanGlassController::soapBubbleTemplate)
        .Field("addSoapBubbleParticle", &CleanGlassController::addSoapBubbleParticle)
        .Field("enableMopParticle", &CleanGlassController::enableMopParticle)
        .Field("finishParticle", &CleanGlassController::finishParticle);
    ComponentRegistry::Register<CleanGlassDrag>("CleanGlassDrag");
    ComponentRegistry::Register<CleanGlassMop>("CleanGlassMop");
}

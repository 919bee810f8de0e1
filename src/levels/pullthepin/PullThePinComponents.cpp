// Pull the pin as the template loader knows it.
#include "levels/pullthepin/PullThePinBall.h"
#include "levels/pullthepin/PullThePinBoom.h"
#include "levels/pullthepin/PullThePinController.h"
#include "levels/pullthepin/PullThePinDragable.h"
#include "levels/pullthepin/PullThePinKey.h"
#include "levels/shared/ColliderTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/ComponentRegistry.h"

// Makes the level's components available by name. The strings must match the templates, whatever
// the members are called.
void RegisterPullThePin() {
    using engine::ComponentRegistry;
    // ballColors goes through a setter because the template supplies plain materials while the
    // controller keeps shared pointers. clIndex is the palette entry to hand out first; the
    // controller resets it to 0 if it is out of range.
    ComponentRegistry::Register<PullThePinController>("PullThePinController")
        .Field("LevelQuestion", &PullThePinController::LevelQuestion)
        .Field("CameraColor", &PullThePinController::CameraColor)
        .Field("txtPercent", &PullThePinController::txtPercent)
        .Field("triggerBalls", &PullThePinController::triggerBalls)
        .Field("coloredBallsContainer", &PullThePinController::coloredBallsContainer)
        .Field("emptyBallsContainer", &PullThePinController::emptyBallsContainer)
        .Property<std::vector<engine::Material>>(
            "ballColors",
            [](PullThePinController& c, std::vector<engine::Material> colors) {
                // Shared: every ball given a colour draws with the same one.
                c.ballColors.clear();
                // Each material is moved into its own shared pointer; the clear above makes a
                // second assignment replace the palette instead of extending it.
                for (auto& m : colors) c.ballColors.push_back(std::make_shared<engine::Material>(std::move(m)));
            })
        .Field("clIndex", &PullThePinController::clIndex);
    // CL is the key by which the controller recognises a ball in the mug. IsColored is overwritten
    // in the controller's Awake according to the container the ball lies in.
    ComponentRegistry::Register<PullThePinBall>("PullThePinBall")
        .Field("CL", &PullThePinBall::CL)
        .Field("rb", &PullThePinBall::rb)
        .Field("renderer", &PullThePinBall::renderer)
        .Field("IsColored", &PullThePinBall::IsColored);
    ComponentRegistry::Register<PullThePinDragable>("PullThePinDragable")
        .Field("dragAxis", &PullThePinDragable::dragAxis);
    // Registered without fields, so only its presence on an object can be set.
    ComponentRegistry::Register<PullThePinKey>("PullThePinKey");
    ComponentRegistry::Register<PullThePinBoom>("PullThePinBoom");
}

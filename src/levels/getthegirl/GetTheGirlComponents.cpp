// Get the girl as the template loader knows it.
#include "levels/getthegirl/GetTheGirlBot.h"
#include "levels/getthegirl/GetTheGirlController.h"
#include "levels/getthegirl/GetTheGirlPin.h"
#include "levels/getthegirl/GetTheGirlPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"

// Binds the names used in templates to members of the four component types. The strings are the
// lookup keys, so renaming a member is harmless while changing its string is not.
void RegisterGetTheGirl() {
    using engine::ComponentRegistry;
    // The character lists are not offered as fields because the controller fills them itself in
    // Awake.
    ComponentRegistry::Register<GetTheGirlController>("GetTheGirlController")
        .Field("LevelQuestion", &GetTheGirlController::LevelQuestion)
        .Field("CameraColor", &GetTheGirlController::CameraColor);
    // The animator, speed, direction and the normal and dead states come from the shared character
    // base; the icons and the win and lose states are the player's own.
    ComponentRegistry::Register<GetTheGirlPlayer>("GetTheGirlPlayer")
        .Field("animator", &GetTheGirlPlayer::animator)
        .Field("moveSpeed", &GetTheGirlPlayer::moveSpeed)
        .Field("playerDirection", &GetTheGirlPlayer::playerDirection)
        .Field("iconWin", &GetTheGirlPlayer::iconWin)
        .Field("iconLose", &GetTheGirlPlayer::iconLose)
        .Field("normalState", &GetTheGirlPlayer::normalState)
        .Field("winState", &GetTheGirlPlayer::winState)
        .Field("loseState", &GetTheGirlPlayer::loseState)
        .Field("deadState", &GetTheGirlPlayer::deadState)
        .Method("Win", &GetTheGirlPlayer::Win)
        .Method("Lose", &GetTheGirlPlayer::Lose)
        .Method("Dead", &GetTheGirlPlayer::Dead)
        .Method("ChangeFaceDirection", &GetTheGirlPlayer::ChangeFaceDirection);
    // The dead flag and the hit callback stay out: the first is run-time state, the second is set
    // by the controller.
    ComponentRegistry::Register<GetTheGirlBot>("GetTheGirlBot")
        .Field("animator", &GetTheGirlBot::animator)
        .Field("moveSpeed", &GetTheGirlBot::moveSpeed)
        .Field("playerDirection", &GetTheGirlBot::playerDirection)
        .Field("normalState", &GetTheGirlBot::normalState)
        .Field("deadState", &GetTheGirlBot::deadState)
        .Field("attackState", &GetTheGirlBot::attackState)
        .Method("ChangeFaceDirection", &GetTheGirlBot::ChangeFaceDirection);
    // Two entries differ only in case: the field just stores the starting value, while the method
    // also switches the arrows. Awake passes the loaded field through the method, so the arrows
    // match it from the start.
    ComponentRegistry::Register<GetTheGirlPin>("GetTheGirlPin")
        .Field("arrowRed", &GetTheGirlPin::arrowRed)
        .Field("arrowGreen", &GetTheGirlPin::arrowGreen)
        .Field("canMove", &GetTheGirlPin::canMove)
        .Field("moveDuration", &GetTheGirlPin::moveDuration)
        .Field("direction", &GetTheGirlPin::direction)
        .Field("movedTrigger", &GetTheGirlPin::movedTrigger)
        .Method("CanMove", &GetTheGirlPin::CanMove)
        .AfterFieldsLoaded([](GetTheGirlPin& pin) {
            // Written as a negated comparison so that NaN is caught too, since NaN >= 0 is false.
            // Zero is accepted.
            if (!(pin.moveDuration >= 0)) {
                // Logged before the value is replaced, so the message shows what the template
                // held.
                engine::Log::Error("GetTheGirlPin on " + pin.gameObject().Path() +
                                   ", field 'moveDuration': must be 0 or more, got " +
                                   std::to_string(pin.moveDuration) + "; 0.5 used");
                pin.moveDuration = 0.5f;
            }
        });
}

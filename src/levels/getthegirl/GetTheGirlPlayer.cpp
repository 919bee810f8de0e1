#include "levels/getthegirl/GetTheGirlPlayer.h"

#include "levels/shared/Tags.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

void GetTheGirlPlayer::Awake() {
    StartFacing();
    if (iconWin) iconWin->SetActive(false);
    if (iconLose) iconLose->SetActive(false);
}

void GetTheGirlPlayer::OnCollisionEnter(const engine::Collision& collision) {
    for (engine::Collider* other : OtherColliders(collision)) {
        if (other->gameObject().CompareTag(Tags::Player)) {
            if (OnHitedPlayer) OnHitedPlayer();
            return;
        }
    }
}

void GetTheGirlPlayer::Win() { Pose(winState, iconWin); }
void GetTheGirlPlayer::Lose() { Pose(loseState, iconLose); }

void GetTheGirlPlayer::Dead() {
    canMove = false;
    SetBool(normalState, false);
    SetBool(deadState, true);
    LeavePhysics();
}

void GetTheGirlPlayer::Pose(const std::string& state, const engine::Ref<engine::GameObject>& icon) {
    canMove = false;
    SetBool(normalState, false);
    SetBool(state, true);
    if (!icon) return;
    engine::Transform& t = icon->transform();
    const engine::Vector3 size = t.localScale();
    icon->SetActive(true);
    t.SetLocalScale(engine::Vector3(0.0f));
    engine::Tween::Scale(t, size, ICON_POP_TIME);
    engine::Tween::Scale(t, engine::Vector3(0.0f), ICON_POP_TIME).SetDelay(ICON_SHOW_TIME);
}

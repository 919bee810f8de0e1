/*
 * Reports contact with another object tagged as a player through a callback, and plays the closing
 * poses. Win and Lose share one path that swaps the animation state and pops an icon, while Dead
 * shows no icon and leaves the physics instead. All three clear canMove first.
 */
#include "levels/getthegirl/GetTheGirlPlayer.h"

#include "levels/shared/Tags.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

void GetTheGirlPlayer::Awake() {
    StartFacing();
    // Their full size, taken before any pop can leave them at 0.
    if (iconWin) iconWinScale_ = iconWin->transform().localScale();
    if (iconLose) iconLoseScale_ = iconLose->transform().localScale();
    if (iconWin) iconWin->SetActive(false);
    if (iconLose) iconLose->SetActive(false);
}

void GetTheGirlPlayer::OnCollisionEnter(const engine::Collision& collision) {
    ForEachOther(collision, [this](engine::Collider& other) {
        if (!other.gameObject().CompareTag(Tags::Player)) return false;
        if (OnHitedPlayer) OnHitedPlayer();
        return true;
    });
}

void GetTheGirlPlayer::Win() { Pose(winState, iconWin, iconWinScale_); }
void GetTheGirlPlayer::Lose() { Pose(loseState, iconLose, iconLoseScale_); }

void GetTheGirlPlayer::Dead() {
    canMove = false;
    SetBool(normalState, false);
    SetBool(deadState, true);
    LeavePhysics();
}

void GetTheGirlPlayer::Pose(const std::string& state, const engine::Ref<engine::GameObject>& icon,
                            const engine::Vector3& size) {
    canMove = false;
    SetBool(normalState, false);
    SetBool(state, true);
    if (!icon) return;
    engine::Transform& t = icon->transform();
    // Tweens left from an earlier pose would go on writing the same scale as the new pop.
    engine::Tween::KillTweensOf(t);
    icon->SetActive(true);
    t.SetLocalScale(engine::Vector3(0.0f));
    engine::Tween::Scale(t, size, ICON_POP_TIME);
    // The shrink waits 1.5 s from now: the icon is full size from 0.3 s, shrinks from 1.5 s and is
    // at zero by 1.8 s.
    engine::Tween::Scale(t, engine::Vector3(0.0f), ICON_POP_TIME).SetDelay(ICON_SHOW_TIME);
}

/*
 * Turns an enemy's collisions into an attack or its own death, taking the first contact that
 * matches either tag. The attack is reported through a callback, which leaves the outcome to its
 * owner.
 */
#include "levels/getthegirl/GetTheGirlBot.h"

#include "levels/getthegirl/GetTheGirlPlayer.h"
#include "levels/shared/Tags.h"
#include "platform/physics/Collider.h"

void GetTheGirlBot::Awake() { StartFacing(); }

void GetTheGirlBot::OnCollisionEnter(const engine::Collision& collision) {
    ForEachOther(collision, [this](engine::Collider& collider) {
        engine::GameObject& other = collider.gameObject();
        if (other.CompareTag(Tags::Player) && !isDead) {
            SetTrigger(attackState);
            if (OnHitedPlayer) OnHitedPlayer(other.GetComponent<GetTheGirlPlayer>());
            // Ends the contact walk, so one collision with several contact points attacks only
            // once.
            return true;
        }
        if (other.CompareTag(Tags::Ball)) {
            canMove = false;
            isDead = true;
            SetBool(normalState, false);
            SetBool(deadState, true);
            LeavePhysics();
            return true;
        }
        return false;
    });
}

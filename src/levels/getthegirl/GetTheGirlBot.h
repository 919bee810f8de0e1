#pragma once
// An enemy of a Get the girl level. Reaching a "Player" attacks it (and the
// controller calls the level lost); a "Ball" falling on it kills it, and a
// dead enemy leaves the physics world and harms nobody.
#include <functional>

#include "levels/getthegirl/GetTheGirlCharacter.h"

class GetTheGirlPlayer;

class GetTheGirlBot : public GetTheGirlCharacter {
public:
    static constexpr float BOT_LOOK_AHEAD = 0.6f;

    std::function<void(GetTheGirlPlayer*)> OnHitedPlayer;
    std::string attackState;
    bool isDead = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    float LookAhead() const override { return BOT_LOOK_AHEAD; }
};

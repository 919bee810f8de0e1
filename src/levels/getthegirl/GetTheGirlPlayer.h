#pragma once
// The hero or the girl. Touching another "Player" reports OnHitedPlayer (the
// controller decides whether that wins); the controller then plays the win,
// lose or death pose, with the win and lose icons popping over the head.
#include <functional>

#include "levels/getthegirl/GetTheGirlCharacter.h"
#include "platform/core/GameObject.h"

class GetTheGirlPlayer : public GetTheGirlCharacter {
public:
    static constexpr float PLAYER_LOOK_AHEAD = 0.5f;
    static constexpr float ICON_POP_TIME = 0.3f;
    static constexpr float ICON_SHOW_TIME = 1.5f;

    std::function<void()> OnHitedPlayer;
    engine::Ref<engine::GameObject> iconWin;
    engine::Ref<engine::GameObject> iconLose;
    std::string winState;
    std::string loseState;

    void Win();
    void Lose();
    void Dead();

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    float LookAhead() const override { return PLAYER_LOOK_AHEAD; }

private:
    void Pose(const std::string& state, const engine::Ref<engine::GameObject>& icon, const engine::Vector3& size);
    engine::Vector3 iconWinScale_{1.0f};
    engine::Vector3 iconLoseScale_{1.0f};
};

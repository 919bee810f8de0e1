#pragma once
// The contract between a level type and the game flow: the root of every
// level template carries one (a subclass). The level controller assigns the
// two callbacks after instantiation.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class LevelMission : public engine::Component {
public:
    std::function<void(bool)> OnFinishLevel;
    std::function<void()> OnStartLevel;
    engine::Color CameraColor{0.55f, 0.8f, 0.95f, 1};
    std::string LevelQuestion;

    virtual void StartLevel() {
        if (OnStartLevel) OnStartLevel();
    }
    virtual void FinishLevel(bool isWin) {
        if (OnFinishLevel) OnFinishLevel(isWin);
    }
};

#pragma once
// Car drawing: every car has a parking bay of its own (the bay with its Id,
// painted in its line colour). A car whose route ends inside its own bay is
// home; the level is won when every car is. The first crash loses it, one
// second later so the knock-back is seen. A car that stops anywhere else can
// be given a new route.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class CarController;
class CarParkingBay;

class CarDrawingController : public LevelMission {
public:
    static constexpr float LOSE_DELAY = 1.0f;

    std::vector<engine::Ref<CarController>> cars;
    std::vector<engine::Ref<CarParkingBay>> bays;
    bool isCalledFinishLevel = false;
    bool isCrashed = false;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleOn_FinishRace(CarController& car);
    void HandleOn_Crash();

    // The bay carrying `id`, or null.
    CarParkingBay* BayOf(int id) const;
    int carsHome() const;
    // False (with one logged error) when the level cannot be played.
    bool playable() const { return playable_; }

private:
    bool Validate();
    engine::Routine LoseLater();
    engine::Connection touchStartConn_;
    bool started_ = false;
    bool playable_ = false;
};

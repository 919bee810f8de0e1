/*
 * Runs a car drawing level from wiring to result. Awake collects cars and bays and hooks up the
 * callbacks; Start validates the level, paints the bays and wraps each car's drive. From then on
 * the cars report back: an arrival updates that car's IsGetGoal and may win, a crash starts the
 * delayed loss. isCrashed and isCalledFinishLevel keep the two outcomes apart, so a car that gets
 * home after a crash cannot win.
 */
#include "levels/car/CarDrawingController.h"

#include <set>

#include "levels/car/CarController.h"
#include "levels/car/CarCrashAnim.h"
#include "levels/car/CarDraw.h"
#include "levels/car/CarParkingBay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Gestures.h"
#include "platform/physics/Rigidbody.h"

void CarDrawingController::Awake() {
    engine::Ref<CarDrawingController> self(this);
    touchStartConn_ = engine::Gestures::Current().onTouchStart.Connect([self](const engine::Gesture&) {
        // playable_ is false until Start has validated the level, so an earlier touch does not
        // start it.
        if (!self || self->started_ || !self->playable_) return;
        self->started_ = true;
        self->StartLevel();
    });
    cars.clear();
    bays.clear();
    for (CarController* car : gameObject().GetComponentsInChildren<CarController>(true)) cars.emplace_back(car);
    for (CarParkingBay* bay : gameObject().GetComponentsInChildren<CarParkingBay>(true)) bays.emplace_back(bay);
    for (auto& car : cars) {
        car->OnFinishRace = [self](CarController& c) {
            if (self) self->HandleOn_FinishRace(c);
        };
        car->OnCrash = [self](engine::Vector3) {
            if (self) self->HandleOn_Crash();
        };
    }
}

// Has to run after the cars' own Awake, which fills in carDraw and carCrashAnim; called from this
// Awake, it could reject a good level. It stops at the first problem.
bool CarDrawingController::Validate() {
    const std::string where = "CarDrawingController on " + gameObject().Path();
    if (cars.empty()) {
        engine::Log::Error(where + ": no car (CarController) in the level");
        return false;
    }
    std::set<int> ids;
    for (const auto& car : cars) {
        const std::string carPath = car->gameObject().Path();
        if (!car->carDraw || !car->carCrashAnim) {
            engine::Log::Error(where + ": car " + carPath + " needs CarDraw and CarCrashAnim on its object");
            return false;
        }
        if (!car->gameObject().GetComponent<engine::Rigidbody>()) {
            engine::Log::Error(where + ": car " + carPath +
                               " has no Rigidbody, so it can neither crash nor be knocked back");
            return false;
        }
        // Written as a negation so that NaN is rejected as well. At speed 0 the drive would never
        // advance along its route.
        if (!(car->moveSpeed > 0)) {
            engine::Log::Error(where + ": car " + carPath + " field 'moveSpeed' must be above 0");
            return false;
        }
        // insert reports false for an Id already in the set: with Ids 1, 2, 2 the third car fails.
        // Two cars sharing an Id would be sent to the same bay, since BayOf returns the first
        // match.
        if (!ids.insert(car->Id).second) {
            engine::Log::Error(where + ": car " + carPath + " field 'Id' " + std::to_string(car->Id) +
                               " is used by another car");
            return false;
        }
        if (!BayOf(car->Id)) {
            engine::Log::Error(where + ": car " + carPath + " field 'Id' " + std::to_string(car->Id) +
                               " has no CarParkingBay");
            return false;
        }
    }
    return true;
}

void CarDrawingController::Start() {
    playable_ = Validate();
    if (!playable_) {
        // Nothing can be won: the cars stay put, the game goes on (skip works).
        for (auto& car : cars)
            if (CarDraw* draw = car ? car->carDraw.get() : nullptr) draw->SetEnabled(false);
        return;
    }
    for (auto& car : cars) {
        if (CarParkingBay* bay = BayOf(car->Id)) bay->Paint(car->LineColor);
        // The cars wired their drive in their own Awake (after ours): a new
        // route takes the car out of its bay until that route ends.
        CarDraw* draw = car->carDraw.get();
        // Takes the car's own callback out before the wrapper replaces it; the wrapper then clears
        // IsGetGoal and calls it, so the drive still starts.
        auto drive = std::move(draw->OnFinishDraw);
        engine::Ref<CarController> carRef = car;
        draw->OnFinishDraw = [carRef, drive] {
            if (carRef) carRef->IsGetGoal = false;
            if (drive) drive();
        };
    }
}

void CarDrawingController::OnDisable() { touchStartConn_.Disconnect(); }
void CarDrawingController::OnDestroy() { touchStartConn_.Disconnect(); }

CarParkingBay* CarDrawingController::BayOf(int id) const {
    for (const auto& bay : bays)
        if (bay && bay->Id == id) return bay.get();
    return nullptr;
}

int CarDrawingController::carsHome() const {
    int home = 0;
    for (const auto& car : cars)
        if (car && car->IsGetGoal) ++home;
    return home;
}

// Called by a car whose drive has reached the end of its route; one cut short by a crash or a lost
// line does not report here.
void CarDrawingController::HandleOn_FinishRace(CarController& car) {
    if (isCalledFinishLevel || isCrashed || !playable_) return;
    CarParkingBay* bay = BayOf(car.Id);
    // Written on each arrival, so a car that left its bay and stopped elsewhere no longer counts
    // as home.
    car.IsGetGoal = bay && bay->Contains(car.transform().position());
    // With three cars and two of them home, 2 < 3 returns and play goes on.
    if (carsHome() < int(cars.size())) return;
    isCalledFinishLevel = true;
    FinishLevel(true);
}

void CarDrawingController::HandleOn_Crash() {
    // Two cars hitting each other can both report; the flag lets the first one start the timer and
    // drops the second.
    if (isCalledFinishLevel || isCrashed) return;
    isCrashed = true;
    StartRoutine(LoseLater());
}

engine::Routine CarDrawingController::LoseLater() {
    co_await engine::Wait::Seconds(LOSE_DELAY);
    // Read again after the wait, so the level is not finished twice if the flag was set meanwhile.
    if (isCalledFinishLevel) co_return;
    isCalledFinishLevel = true;
    FinishLevel(false);
}

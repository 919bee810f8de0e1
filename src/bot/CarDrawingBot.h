#pragma once
// Plays a Car drawing level the way a player does: for one car at a time it
// plans a route on a grid of the road (walls, obstacles and the other cars,
// where they stand or will stand, grown by the car's size), presses the car
// and drags the finger along the route through the input queue, then waits
// until the car has stopped. It picks an order of the cars in which every
// route exists (a parked car can close a gap another one needs). A car that
// stops outside its bay gets a new route.
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class CarController;
class CarDrawingController;

namespace bot {

class CarDrawingBot : public LevelBot {
public:
    static constexpr float CELL = 0.1f;        // grid step, world units
    static constexpr float CLEARANCE = 0.08f;  // beyond the car's own half-diagonal
    static constexpr float DRAG_STEP = 16.0f;  // pixels the finger moves per frame
    static constexpr int PRESS_PATIENCE = 3;   // frames for a press to take hold
    static constexpr float GIVE_UP = 60.0f;    // seconds of planning failures before it stops trying

    engine::Ref<CarDrawingController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int routesDrawn() const { return routes_; }

    // An axis-aligned rectangle in the plane of the road.
    struct Rect {
        engine::Vector2 min, max;
    };
    // A route on a grid over `bounds` avoiding `blocked` (already grown by the
    // car's size), from `from` to `to`, as few straight pieces as the grid
    // allows. Empty when there is none.
    static std::vector<engine::Vector2> PlanPath(const Rect& bounds, const std::vector<Rect>& blocked,
                                                 engine::Vector2 from, engine::Vector2 to);
    // The same, into `out` (cleared first), so a kept list is reused.
    static void PlanPath(const Rect& bounds, const std::vector<Rect>& blocked, engine::Vector2 from, engine::Vector2 to,
                         std::vector<engine::Vector2>& out);

private:
    enum class Phase { Choose, Press, Drag, Release, Watch };
    bool PlanNext();
    void Reset();

    Phase phase_ = Phase::Choose;
    engine::Ref<CarController> car_;
    std::vector<engine::Vector2> screenPath_;  // where the finger goes, pixels
    size_t pathIndex_ = 0;
    engine::Vector2 finger_{0};
    int frames_ = 0;
    int pressTries_ = 0;
    float stuckFor_ = 0;
    int routes_ = 0;

    // A car as the planner sees it.
    struct Entry {
        CarController* car;
        engine::Vector2 at;
        engine::Vector2 bay;
        Rect body;
        float reach;
    };
    // The planner's lists, kept from plan to plan: it plans while cars drive,
    // and fresh lists each time would allocate in the middle of a level.
    struct Scratch {
        std::vector<Rect> walls, blocked;
        std::vector<engine::Collider*> colliders, carColliders;
        std::vector<Entry> parked, todo;
        std::vector<size_t> order;
        std::vector<engine::Vector2> firstPath, path0, path, corners, spaced;
        // Sized for a full level up front: grown step by step they would
        // allocate while the cars drive.
        Scratch() {
            for (auto* list : {&walls, &blocked}) list->reserve(256);
            for (auto* list : {&colliders, &carColliders}) list->reserve(256);
            for (auto* list : {&parked, &todo}) list->reserve(32);
            order.reserve(32);
            for (auto* list : {&firstPath, &path0, &path, &corners, &spaced}) list->reserve(1024);
        }
    };
    Scratch scratch_;
};

}  // namespace bot

#pragma once
// Plays a Cleaner level the way a player does: it lays a grid over the floor
// (walls and booms, grown by the cleaner's size and a safety margin, are off
// limits), finds the shortest way to the nearest dirt object still lying
// there, and drags a finger so that the cleaner heads along it. The cleaner
// takes half the finger's pixels per update as its speed, so the finger
// moves a steady few pixels a frame in the wanted direction and is lifted
// and put down again near the middle of the screen before it runs off it.
// The way is searched again every frame, which also corrects any drift.
#include <cstdint>
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class CleanerController;

namespace bot {

class CleanerBot : public LevelBot {
public:
    static constexpr float SPEED = 3.0f;            // world units a second
    static constexpr float CELL = 0.1f;             // grid step, world units
    static constexpr float WALL_CLEARANCE = 0.08f;  // beyond the cleaner's radius
    static constexpr float BOOM_CLEARANCE = 0.35f;  // beyond both radii
    static constexpr float FIRST_MOVE_PIXELS = 12;  // past the gesture layer's threshold

    engine::Ref<CleanerController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int presses() const { return presses_; }

private:
    struct Disc {
        engine::Vector2 centre;
        float radius;
    };
    bool BuildMap();
    void MarkTargets();
    // The next point to head for, or false when no dirt can be reached.
    bool NextWaypoint(engine::Vector2 from, engine::Vector2& waypoint);
    int CellOf(engine::Vector2 p) const;
    engine::Vector2 CentreOf(int cell) const;
    void Lift();

    bool mapped_ = false;
    float cleanerRadius_ = 0.3f;
    engine::Vector2 origin_{0, 0};
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> blocked_;
    std::vector<int16_t> targetOf_;  // dirt index + 1, 0 for none
    std::vector<int> previous_;
    std::vector<int> frontier_;
    std::vector<Disc> dirt_;
    std::vector<int> path_;
    int hitSeen_ = -1;

    bool pressed_ = false;
    bool moved_ = false;
    engine::Vector2 finger_{0, 0};
    int pressPoint_ = 0;
    int unanswered_ = 0;
    int presses_ = 0;
};

}  // namespace bot

#pragma once
// Plays a Clean glass level the way a player does. First it holds the spray
// bottle and drags it so that the nozzle stops over the nearest cell of
// glass still dirty, waits for the spray there, and goes on to the next.
// When the mop comes out it grabs the mop and wipes it over the nearest
// bubble of a splash that still shows, one after another, in short steps so
// that it sweeps rather than jumps; with nothing left to wipe it keeps the
// mop moving a little, because only a mop drag checks for the win.
#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class CleanGlassController;

namespace engine {
class Transform;
}

namespace bot {

class CleanGlassBot : public LevelBot {
public:
    static constexpr float NOZZLE_STEP = 0.09f;  // world units a frame
    static constexpr float MOP_STEP = 0.06f;
    static constexpr float FIRST_MOVE_PIXELS = 12;

    engine::Ref<CleanGlassController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int grabs() const { return grabs_; }

private:
    // Holds `held` (pressing it first when needed) and moves it by up to
    // `maxStep` so that its point `handle` heads for `target` (x, y).
    void Steer(engine::Transform& held, const engine::Transform& handle, engine::Vector2 target, float maxStep);
    void Lift();
    bool FindCell(engine::Vector2 from, engine::Vector2& cell) const;
    bool FindBubble(engine::Vector2 from, engine::Vector2& bubble) const;

    bool pressed_ = false;
    bool moved_ = false;
    engine::Ref<engine::Transform> holding_;
    engine::Vector3 heldAtPress_{0, 0, 0};
    engine::Vector2 finger_{0, 0};
    engine::Vector2 grabOffset_{0, 0};
    int wiggle_ = 0;
    int grabs_ = 0;
};

}  // namespace bot

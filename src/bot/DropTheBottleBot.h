#pragma once
// Plays a Drop the bottle level the way a player does: it watches the bottle
// in play and taps (through the input queue) when the bottle is over a free,
// flat spot of a table. It taps as the bottle enters a free stretch, so each
// bottle lands flush against a table edge or the bottles already standing and
// the stretch is not cut up into gaps too narrow for the next one. If a
// bottle finds no such moment for a while it settles for any free spot, and
// in the end drops it wherever it is.
#include <array>

#include "bot/LevelBot.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class BottleController;
class DropTheBottleController;

namespace bot {

class DropTheBottleBot : public LevelBot {
public:
    static constexpr float SIDE_CLEARANCE = 0.05f;  // beyond the bottle's radius, each side
    static constexpr float PATIENCE = 8.0f;         // seconds before any free spot will do
    static constexpr float GIVE_UP = 20.0f;         // seconds before it drops wherever it is

    engine::Ref<DropTheBottleController> level;

    void Play(LevelMission& mission) override;
    void Stop() override { level.reset(); }
    void LateUpdate() override;

    int taps() const { return taps_; }
    // True when a bottle dropped at x (now) would stand on a free, flat part of a table.
    static bool OverLandingZone(const BottleController& bottle, float x);

private:
    void Tap();
    void NextTapPoint();

    // Screen points free of the HUD in portrait; tried in turn when a tap is
    // taken by the UI (the start overlay, say) instead of reaching the level.
    static constexpr std::array<engine::Vector2, 4> kTapPoints{{{540, 760}, {540, 1100}, {270, 560}, {810, 560}}};
    size_t tapPoint_ = 0;
    bool releasePending_ = false;
    engine::Ref<BottleController> watched_;
    float watchedFor_ = 0;
    bool wasOverZone_ = true;  // unknown for a new bottle: not an edge
    int lastDirection_ = 0;
    engine::Ref<BottleController> tappedBottle_;
    int framesSinceTap_ = 0;
    int taps_ = 0;
};

}  // namespace bot

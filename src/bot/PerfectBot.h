#pragma once
// Plays a Perfect level the way a player does: it taps each listed thing
// that does not look in place, once, and waits for nothing but the tap to
// take. Things a wired event already set moving are left alone. A room that
// is tidy from the start still needs one tap to be judged, so it taps the
// first thing. A tap that sets nothing moving was taken by something in
// front (the start overlay): that thing waits and the next one is tried.
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class PerfectController;
class PerfectItem;

namespace bot {

class PerfectBot : public LevelBot {
public:
    static constexpr int FRAMES_TO_START_FIX = 4;

    engine::Ref<PerfectController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int taps() const { return taps_; }

private:
    PerfectItem* Choose() const;
    void Tap(PerfectItem& item);

    engine::Vector2 pressedAt_{0, 0};
    bool releasePending_ = false;
    engine::Ref<PerfectItem> tapped_;
    int framesSinceTap_ = 0;
    std::vector<engine::Ref<PerfectItem>> blocked_;
    int taps_ = 0;
};

}  // namespace bot

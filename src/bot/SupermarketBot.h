#pragma once
// Plays a Supermarket level the way a player does, through the input queue:
// it drags the good waiting on the counter onto the scanner, reads the code
// the till's displays show once the scan is done, taps those digits and the
// enter key at the keys' screen points, then drags the good into the cart.
// A drag or tap that changed nothing (something on screen took it) is tried
// again a little off the first point.
#include <array>
#include <string>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class SuperMarketButton;
class SuperMarketController;
class SuperMarketItem;

namespace bot {

class SupermarketBot : public LevelBot {
public:
    static constexpr int DRAG_FRAMES = 10;   // moves between press and release
    static constexpr int TAP_GAP = 12;       // frames between two key taps (the key lock is 0.15 s)
    static constexpr int RETRY_FRAMES = 90;  // frames without progress before an action is repeated

    engine::Ref<SuperMarketController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int drags() const { return drags_; }
    int taps() const { return taps_; }

    // What the till's code displays show now: three digits, or "" while they are not all shown.
    static std::string ShownCode(const SuperMarketController& level);

private:
    enum class Step { Decide, Dragging, Tapping, Waiting };
    void Decide(SuperMarketController& mission);
    void StartDrag(SuperMarketItem& item, const engine::Vector3& toWorld);
    void StartTap(const SuperMarketButton& key);
    bool ScreenPoint(const engine::Vector3& world, engine::Vector2& out) const;
    const SuperMarketButton* FindKey(const SuperMarketController& mission, char value) const;
    int Progress(const SuperMarketController& mission) const;
    static size_t TypedCount(const SuperMarketController& mission);

    Step step_ = Step::Decide;
    engine::Vector2 from_{0, 0}, to_{0, 0};
    int frame_ = 0;
    int wait_ = 0;
    int lastProgress_ = -1;
    bool acted_ = false;  // for the state the level is in now
    int sinceAction_ = 0;
    int attempt_ = 0;
    int drags_ = 0;
    int taps_ = 0;
};

}  // namespace bot

#pragma once
// The bonus-level strip of the HUD: one step per level of a round, the
// passed steps ticked and the current one enlarged.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

class BonusProgress : public engine::Component {
public:
    struct LevelItem {
        engine::Ref<engine::GameObject> Item;         // the step's body, scaled
        engine::Ref<engine::GameObject> IconPassed;   // shown for passed steps
        engine::Ref<engine::GameObject> IconPlaying;  // shown for the current step
    };
    static constexpr float PLAYING_SCALE = 1.3f;

    std::vector<LevelItem> items;

    void Awake() override;
    // With no steps there is nothing to mark (and no divisor for the round).
    void Show(int levelId);
};

#pragma once
// The sorting bot for Sort group: a place is a group of slots sharing an
// object name, and an item is in the group its object name says.
#include "bot/SortStuffBot.h"

namespace bot {

class SortGroupBot : public SortingBot {
protected:
    bool SlotsSharePlace(const engine::GameObject& a, const engine::GameObject& b) const override;
    bool ItemInPlaceOf(const SortStuffDragable& item, const engine::GameObject& slot) const override;
};

}  // namespace bot

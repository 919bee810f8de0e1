/*
 * Answers the sorting bot's two place questions by comparing object names exactly, so where things
 * stand plays no part in grouping.
 */
#include "bot/SortGroupBot.h"

#include "levels/sortstuff/SortStuffDragable.h"
#include "platform/core/GameObject.h"

namespace bot {

bool SortGroupBot::SlotsSharePlace(const engine::GameObject& a, const engine::GameObject& b) const {
    return a.name() == b.name();
}

bool SortGroupBot::ItemInPlaceOf(const SortStuffDragable& item, const engine::GameObject& slot) const {
    return item.gameObject().name() == slot.name();
}

}  // namespace bot

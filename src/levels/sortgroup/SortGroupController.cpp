/*
 * Runs the sorting level on object names: an item takes the name of the slot it stands in, and two
 * items share a place when their names match. Start names the items from their positions, and a
 * drop on a free slot renames the item. Slot names therefore act as game data, and renaming an
 * item elsewhere would change its group.
 */
#include "levels/sortgroup/SortGroupController.h"

#include "levels/shared/FloatText.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "screens/CameraController.h"

namespace {
// Ignores z, so an item lying in front of a slot still counts as standing in it.
bool SameSpot(const engine::Vector3& a, const engine::Vector3& b) {
    return SameAsText(a.x, b.x) && SameAsText(a.y, b.y);
}
}  // namespace

void SortGroupController::Start() {
    SortStuffController::Start();
    SetNameForItems();
    if (auto* camera = CameraController::SharedInstance.get()) camera->SetCamera(cameraPosition, cameraRotation, 0);
}

// Checks everything before returning, so one run logs each fault found. The report on kinds runs
// only for a setup that passed and does not affect the result.
bool SortGroupController::Validate() const {
    // Items may start off every slot here: their own name is their group until placed.
    const std::string where = TypeName() + " on " + gameObject().Path();
    bool ok = true;
    if (!timer) {
        engine::Log::Error(where + ": field 'timer' is empty");
        ok = false;
    }
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(timerDuration > 0)) {
        engine::Log::Error(where + ": field 'timerDuration' must be above 0");
        ok = false;
    }
    bool missingSlot = slots.empty();
    for (const auto& slot : slots) missingSlot = missingSlot || !slot;
    if (missingSlot) {
        engine::Log::Error(where + ": field 'slots' is empty or names a missing object");
        ok = false;
    }
    if (items.empty()) {
        engine::Log::Error(where + ": no active SortStuffDragable under the level");
        ok = false;
    }
    if (ok) ReportKindsThatFitNoPlace();
    return ok;
}

std::string SortGroupController::PlaceOf(const engine::GameObject& slot) const { return slot.name(); }

// An item that matches no slot keeps its own name. Where several slots match, the first in the
// list wins.
void SortGroupController::SetNameForItems() {
    for (const auto& item : items) {
        if (!item) continue;
        const engine::Vector3 p = item->transform().position();
        for (const auto& slot : slots) {
            if (slot && SameSpot(slot->transform().position(), p)) {
                item->gameObject().SetName(slot->name());
                break;
            }
        }
    }
}

void SortGroupController::HandleOn_ItemEndDrag(SortStuffDragable& item) {
    StartLevel();
    if (engine::GameObject* slot = SlotFor(item.transform().position())) {
        engine::Ref<SortStuffController> self(this);
        item.CorrectPosition(slot->transform().position(), [self] {
            // The win check waits until the item has arrived, although its name has changed by
            // then.
            if (self) self->CheckWin();
        });
        // The group changes as the item sets off, not when it arrives.
        item.gameObject().SetName(slot->name());
        return;
    }
    item.UndoPosition();
}

bool SortGroupController::HaveItemAtPosition(const engine::Vector3& p) const {
    for (const auto& item : items) {
        if (!item) continue;
        if (SameSpot(item->transform().position(), p)) return true;
        // An item on its way back still claims the spot it left, so that spot counts as taken
        // before the item gets there.
        if (item->returning() && SameSpot(item->startPosition, p)) return true;
    }
    return false;
}

// Compares names, not positions, so items in two different slots both named "Basket" share a
// place.
bool SortGroupController::SamePlace(const SortStuffDragable& a, const SortStuffDragable& b) const {
    return a.gameObject().name() == b.gameObject().name();
}

#include "bot/PerfectBot.h"

#include <algorithm>

#include "levels/perfect/PerfectController.h"
#include "levels/perfect/PerfectItem.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace bot {

void PerfectBot::Play(LevelMission& mission) {
    Stop();
    level = dynamic_cast<PerfectController*>(&mission);
    blocked_.reserve(16);
}

void PerfectBot::Stop() {
    level.reset();
    tapped_.reset();
    blocked_.clear();
}

PerfectItem* PerfectBot::Choose() const {
    const PerfectController* mission = level.get();
    auto isBlocked = [this](const PerfectItem* p) {
        return std::any_of(blocked_.begin(), blocked_.end(), [p](const auto& b) { return b.get() == p; });
    };
    bool moving = false;
    for (const auto& item : mission->items) {
        if (!item) continue;
        moving = moving || item->isAnimation;
        if (!item->IsCorrect && !item->isAnimation && !isBlocked(item.get())) return item.get();
    }
    if (moving) return nullptr;  // the last fixes are on their way
    for (const auto& item : mission->items)
        if (item && !item->IsCorrect) return nullptr;  // only blocked ones left: wait for the overlay to go
    // All in place and still not won: one tap on anything gets it judged.
    for (const auto& item : mission->items)
        if (item && !isBlocked(item.get())) return item.get();
    return nullptr;
}

void PerfectBot::Tap(PerfectItem& item) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(item.transform().position());
    pressedAt_ = {screen.x, screen.y};
    tapped_ = &item;
    framesSinceTap_ = 0;
    // A button drawn over it would take the tap (and press the button): a player taps elsewhere.
    if (engine::UiSystem* ui = engine::UiSystem::Find(); ui && ui->IsPointerOverUi(pressedAt_)) {
        framesSinceTap_ = 1 << 20;  // counted as taken in front at the next look
        return;
    }
    engine::InputQueue::Current().Press(pressedAt_);
    releasePending_ = true;
    ++taps_;
}

void PerfectBot::LateUpdate() {
    if (releasePending_) {
        engine::InputQueue::Current().Release(pressedAt_);
        releasePending_ = false;
        return;
    }
    PerfectController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->isWinning()) return;
    if (PerfectItem* item = tapped_.get()) {
        // A tap that took sets the thing moving for half a second.
        if (!item->isAnimation) {
            if (++framesSinceTap_ <= FRAMES_TO_START_FIX) return;
            // The tap never reached it: something in front took it.
            if (blocked_.size() < mission->items.size()) blocked_.emplace_back(tapped_);
        } else {
            blocked_.clear();  // a fix is under way, so play starts: the start overlay goes
        }
        tapped_.reset();
    }
    if (PerfectItem* next = Choose()) {
        Tap(*next);
    } else if (!blocked_.empty()) {
        blocked_.clear();  // try the ones that were taken again
    }
}

}  // namespace bot

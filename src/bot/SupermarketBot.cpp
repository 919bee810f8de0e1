#include "bot/SupermarketBot.h"

#include "levels/supermarket/SuperMarketButton.h"
#include "levels/supermarket/SuperMarketController.h"
#include "levels/supermarket/SuperMarketItem.h"
#include "levels/supermarket/SuperMarketNumber.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"

namespace bot {

namespace {

// Grab points tried in turn around the good's centre (world units), for the
// case a press there was taken by something in front of it.
constexpr std::array<engine::Vector2, 4> kGrabOffsets{{{0, 0}, {0.25f, 0.2f}, {-0.25f, -0.2f}, {0.2f, -0.25f}}};

}  // namespace

void SupermarketBot::Play(LevelMission& mission) {
    level = dynamic_cast<SuperMarketController*>(&mission);
    step_ = Step::Decide;
    wait_ = 10;
    lastProgress_ = -1;
    acted_ = false;
    attempt_ = 0;
}

void SupermarketBot::Stop() {
    if (step_ == Step::Dragging || step_ == Step::Tapping) engine::InputQueue::Current().Release(to_);
    step_ = Step::Decide;
    level.reset();
}

std::string SupermarketBot::ShownCode(const SuperMarketController& level) {
    std::string code;
    for (const auto& display : level.requestNumbers) {
        if (!display || !display->gameObject().activeInHierarchy() || !display->txtMesh) return {};
        code += display->txtMesh->text;
    }
    return code.size() == SuperMarketController::CODE_LENGTH ? code : std::string();
}

bool SupermarketBot::ScreenPoint(const engine::Vector3& world, engine::Vector2& out) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    const engine::Vector3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) return false;
    out = {p.x, p.y};
    return true;
}

const SuperMarketButton* SupermarketBot::FindKey(const SuperMarketController& mission, char value) const {
    for (const auto& key : mission.buttons)
        if (key && key->gameObject().activeInHierarchy() && key->btnValue.size() == 1 && key->btnValue[0] == value)
            return key.get();
    return nullptr;
}

// The digits the till echoes back: how far the typing has got.
size_t SupermarketBot::TypedCount(const SuperMarketController& mission) {
    size_t typed = 0;
    for (const auto& display : mission.answerNumbers)
        if (display && display->gameObject().activeInHierarchy()) ++typed;
    return typed;
}

// Anything a player would see move on: the good, the state of the till, the digits typed.
int SupermarketBot::Progress(const SuperMarketController& mission) const {
    return mission.itemIndex * 100 + static_cast<int>(mission.itemState) * 10 + static_cast<int>(TypedCount(mission));
}

void SupermarketBot::StartDrag(SuperMarketItem& item, const engine::Vector3& toWorld) {
    // Grab the good by the middle of what can be picked of it, so the finger lands on it; the
    // good's own point then ends over the target.
    const engine::Vector3 root = item.transform().position();
    engine::Vector3 grab = root;
    if (const auto* box = item.gameObject().GetComponent<engine::BoxCollider>())
        grab = item.transform().TransformPoint(box->center);
    const engine::Vector2 jitter = kGrabOffsets[static_cast<size_t>(attempt_) % kGrabOffsets.size()];
    grab += engine::Vector3(jitter, 0);
    const engine::Vector3 offset = grab - root;
    if (!ScreenPoint(grab, from_) || !ScreenPoint({toWorld.x + offset.x, toWorld.y + offset.y, grab.z}, to_)) return;
    engine::InputQueue::Current().Press(from_);
    step_ = Step::Dragging;
    frame_ = 0;
    acted_ = true;
    sinceAction_ = 0;
    ++drags_;
}

void SupermarketBot::StartTap(const SuperMarketButton& key) {
    if (!ScreenPoint(key.transform().position(), to_)) return;
    engine::InputQueue::Current().Press(to_);
    step_ = Step::Tapping;
    acted_ = true;
    sinceAction_ = 0;
    ++taps_;
}

void SupermarketBot::Decide(SuperMarketController& mission) {
    SuperMarketItem* item = mission.CurrentItem();
    if (!item) return;
    const int progress = Progress(mission);
    if (progress != lastProgress_) {
        lastProgress_ = progress;
        acted_ = false;
        attempt_ = 0;
    }
    if (acted_) {
        if (++sinceAction_ < RETRY_FRAMES) return;  // the level is still answering
        // The last action changed nothing a player could see: again, a little off the first point.
        acted_ = false;
        ++attempt_;
    }
    switch (mission.itemState) {
        case ItemState::StayOnTheTable:
            // The good first has to arrive at the counter (and the scan to run).
            if (item->canDrag && !item->tween.IsActive() && mission.checkPos)
                StartDrag(*item, mission.checkPos->position());
            break;
        case ItemState::WaitToEnterNumber: {
            const std::string code = ShownCode(mission);
            const size_t typed = TypedCount(mission);
            if (code.empty() || typed >= code.size()) break;
            if (const SuperMarketButton* key = FindKey(mission, code[typed])) StartTap(*key);
            break;
        }
        case ItemState::WaitToPressEnter:
            for (const auto& key : mission.buttons)
                if (key && key->btnValue == "enter" && key->gameObject().activeInHierarchy()) {
                    StartTap(*key);
                    break;
                }
            break;
        case ItemState::WaitToMoveToCart:
            if (item->canDrag && !item->tween.IsActive() && mission.dropToCartPos)
                StartDrag(*item, mission.dropToCartPos->position());
            break;
        case ItemState::Wrong:
        case ItemState::FinishItem:
            break;
    }
}

void SupermarketBot::LateUpdate() {
    engine::InputQueue& queue = engine::InputQueue::Current();
    switch (step_) {
        case Step::Dragging:
            if (++frame_ <= DRAG_FRAMES) {
                const float t = static_cast<float>(frame_) / DRAG_FRAMES;
                queue.Move(from_ + (to_ - from_) * t);
            } else {
                queue.Release(to_);
                step_ = Step::Waiting;
                wait_ = 3;
            }
            return;
        case Step::Tapping:
            queue.Release(to_);
            step_ = Step::Waiting;
            wait_ = TAP_GAP;
            return;
        case Step::Waiting:
            if (--wait_ > 0) return;
            step_ = Step::Decide;
            return;
        case Step::Decide:
            break;
    }
    SuperMarketController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || !mission->playable()) return;
    Decide(*mission);
}

}  // namespace bot

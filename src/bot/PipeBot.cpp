#include "bot/PipeBot.h"

#include <algorithm>

#include "levels/pipe/Pipe.h"
#include "levels/pipe/PipeController.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace bot {

void PipeBot::Play(LevelMission& mission) {
    Stop();
    level = dynamic_cast<PipeController*>(&mission);
    blocked_.reserve(16);
}

void PipeBot::Stop() {
    level.reset();
    tapped_.reset();
    blocked_.clear();
}

Pipe* PipeBot::Choose() const {
    const PipeController* mission = level.get();
    auto isBlocked = [this](const Pipe* p) {
        return std::any_of(blocked_.begin(), blocked_.end(), [p](const auto& b) { return b.get() == p; });
    };
    // The segment being fixed stays first until it fits: it is the first misfit in the list.
    for (const auto& pipe : mission->pipes)
        if (pipe && !pipe->IsCorrect && !isBlocked(pipe.get())) return pipe.get();
    // Everything reachable fits: a turn is still needed, on any segment a tap can reach.
    for (const auto& pipe : mission->pipes)
        if (pipe && !isBlocked(pipe.get())) return pipe.get();
    return nullptr;
}

void PipeBot::Tap(Pipe& pipe) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(pipe.transform().position());
    pressedAt_ = {screen.x, screen.y};
    tapped_ = &pipe;
    framesSinceTap_ = 0;
    turnSeen_ = false;
    // A button drawn over it would take the tap (and press the button): a player taps elsewhere.
    if (engine::UiSystem* ui = engine::UiSystem::Find(); ui && ui->IsPointerOverUi(pressedAt_)) {
        framesSinceTap_ = 1 << 20;  // counted as taken in front at the next look
        return;
    }
    engine::InputQueue::Current().Press(pressedAt_);
    releasePending_ = true;
    ++taps_;
}

void PipeBot::LateUpdate() {
    if (releasePending_) {
        engine::InputQueue::Current().Release(pressedAt_);
        releasePending_ = false;
        return;
    }
    PipeController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->isWinning()) return;
    if (Pipe* pipe = tapped_.get()) {
        if (pipe->isRotating) {
            turnSeen_ = true;
            return;  // look again when it stops
        }
        if (!turnSeen_) {
            if (++framesSinceTap_ <= FRAMES_TO_START_TURN) return;
            // The tap never reached it: something in front took it.
            if (blocked_.size() < mission->pipes.size()) blocked_.emplace_back(tapped_);
        } else {
            blocked_.clear();  // a turn started the level: what stood in front (the start overlay) is gone
        }
        tapped_.reset();
    }
    if (Pipe* next = Choose()) {
        Tap(*next);
    } else {
        blocked_.clear();  // every one was taken: try them all again
    }
}

}  // namespace bot

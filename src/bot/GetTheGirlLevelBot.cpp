/*
 * Turns the number of earlier attempts at a level into an order of pins and a pause, then works
 * through that order. Play counts the attempt and has MakePlan fill the queue; LateUpdate handles
 * the pin at the front index, tapping it, waiting for its slide, or sending it to the back while
 * it is locked. The counts are kept by level name and survive Stop, which is how a retry gets a
 * different plan.
 */
#include "bot/GetTheGirlLevelBot.h"

#include <algorithm>
#include <cmath>

#include "levels/getthegirl/GetTheGirlController.h"
#include "levels/getthegirl/GetTheGirlPin.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace bot {

namespace {

struct Box {
    engine::Vector3 min{0.0f}, max{0.0f};
};

// World bounds of the pin's box (its object's pose, rotated and scaled).
Box BoundsOf(const GetTheGirlPin& pin) {
    const engine::Transform& t = pin.transform();
    engine::Vector3 size{0.2f}, center{0.0f};
    if (auto* box = pin.gameObject().GetComponent<engine::BoxCollider>()) {
        size = box->size;
        center = box->center;
    }
    const engine::Vector3 c = t.TransformPoint(center);
    engine::Vector3 half{0.0f};
    // Turns each half edge into world space and adds up the absolute parts, which gives the
    // upright box around a rotated one. A 2 by 0.2 box turned 45 degrees about z gets half extents
    // of 0.707 + 0.071 = 0.778 in both x and y.
    for (int axis = 0; axis < 3; ++axis) {
        engine::Vector3 e{0.0f};
        e[axis] = 0.5f * size[axis];
        const engine::Vector3 w = t.TransformVector(e);
        half += glm::abs(w);
    }
    return {c - half, c + half};
}

// A pin with a ball resting on it: a "Ball" body over its top.
bool HoldsABall(const GetTheGirlPin& pin, const std::vector<engine::Rigidbody*>& balls) {
    const Box b = BoundsOf(pin);
    for (const engine::Rigidbody* ball : balls) {
        const engine::Vector3 p = ball->transform().position();
        // Depth is ignored. For a pin spanning x 0 to 2 with its top at y 3, a ball centre at
        // (2.05, 4.2) counts and one at (1, 4.6) does not.
        if (p.x > b.min.x - 0.1f && p.x < b.max.x + 0.1f && p.y > b.max.y && p.y < b.max.y + 1.5f) return true;
    }
    return false;
}

// Gives 1 for no pins, so the division by it in MakePlan is sound. A 32-bit int holds results up
// to 12 pins.
int Factorial(int n) { return n <= 1 ? 1 : n * Factorial(n - 1); }

}  // namespace

engine::Vector2 GetTheGirlLevelBot::ScreenPointOf(const GetTheGirlPin& pin) {
    const Box b = BoundsOf(pin);
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {0, 0};
    const engine::Vector3 s = camera->WorldToScreenPoint(0.5f * (b.min + b.max));
    return {s.x, s.y};
}

int GetTheGirlLevelBot::attempts(const std::string& levelName) const {
    // A lookup with find, so that asking about an unplayed level adds no entry.
    auto it = attempts_.find(levelName);
    return it == attempts_.end() ? 0 : it->second;
}

void GetTheGirlLevelBot::Play(LevelMission& mission) {
    level = dynamic_cast<GetTheGirlController*>(&mission);
    if (!level) return;
    const int attempt = attempts_[level->gameObject().name()]++;
    MakePlan(attempt);
}

void GetTheGirlLevelBot::Stop() {
    level.reset();
    plan_.clear();
}

void GetTheGirlLevelBot::MakePlan(int attempt) {
    plan_.clear();
    next_ = 0;
    waited_ = 0;
    lockedFor_ = 0;
    std::vector<engine::Rigidbody*> balls;
    for (auto* body : level->gameObject().GetComponentsInChildren<engine::Rigidbody>())
        if (body->gameObject().CompareTag(Tags::Ball)) balls.push_back(body);
    struct Candidate {
        GetTheGirlPin* pin;
        int rank;
        float x;
    };
    std::vector<Candidate> pins;
    for (auto* pin : level->gameObject().GetComponentsInChildren<GetTheGirlPin>()) {
        if (pin->isAnimation) continue;
        // The ball test comes first, so a locked pin that holds a ball still ranks 0. Equal ranks
        // go from left to right.
        const int rank = HoldsABall(*pin, balls) ? 0 : pin->canMove ? 1 : 2;
        pins.push_back({pin, rank, pin->transform().position().x});
    }
    std::sort(pins.begin(), pins.end(),
              [](const Candidate& a, const Candidate& b) { return a.rank != b.rank ? a.rank < b.rank : a.x < b.x; });
    // Attempt k: the k-th order after the first guess, then the same orders with other pauses.
    const int orders = Factorial(static_cast<int>(pins.size()));
    // Three pins have 6 orders: attempts 0 to 5 pause 2.5 s, 6 to 11 pause 0.8 s, 12 to 17 pause 5
    // s, and 18 starts over.
    const int pass = (attempt / orders) % static_cast<int>(std::size(PAUSES));
    pause_ = PAUSES[pass];
    std::vector<int> index(pins.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
    // The index list must start sorted for the permutations to run through all orders. Attempt 8
    // with three pins takes two steps, 012 to 021 to 102, so the second-ranked pin goes first.
    for (int k = 0; k < attempt % orders; ++k) std::next_permutation(index.begin(), index.end());
    for (int i : index) plan_.emplace_back(pins[static_cast<size_t>(i)].pin);
}

void GetTheGirlLevelBot::Tap(engine::Vector2 point) {
    engine::InputQueue::Current().Press(point);
    // Kept so that the release lands where the press did, even if the pin has moved since.
    pressed_ = point;
    releasePending_ = true;
    ++taps_;
}

void GetTheGirlLevelBot::LateUpdate() {
    if (releasePending_) {
        engine::InputQueue::Current().Release(pressed_);
        releasePending_ = false;
        return;
    }
    GetTheGirlController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->isCallFinished) return;
    waited_ += engine::Time::deltaTime();
    if (next_ >= plan_.size()) return;
    const float due = next_ == 0 ? FIRST_TAP_DELAY : pause_;
    if (waited_ < due) return;
    GetTheGirlPin* pin = plan_[next_].get();
    if (!pin || pin->isAnimation) {
        // Only a slide that follows the bot's own tap restarts the pause. A pin that is gone or
        // was already moving is passed over, and the next one may be tapped at once.
        if (pin && tapped_ == pin) waited_ = 0;  // its slide began: the pause runs from here
        tapped_.reset();
        ++next_;
        return;
    }
    if (!pin->canMove) {
        // Locked: another pin may open it; after a while its turn passes.
        lockedFor_ += engine::Time::deltaTime();
        if (lockedFor_ > LOCKED_PATIENCE) {
            // Appending before erasing keeps the pin in the queue and leaves the index on its
            // successor: A B C with A locked becomes B C A.
            plan_.push_back(plan_[next_]);
            plan_.erase(plan_.begin() + static_cast<std::ptrdiff_t>(next_));
            lockedFor_ = 0;
            // Every pin left is locked and nothing will open them.
            bool anyOpen = false;
            for (size_t i = next_; i < plan_.size(); ++i) anyOpen = anyOpen || (plan_[i] && plan_[i]->canMove);
            // Cutting the queue here ends the tapping for this attempt, as the index now equals
            // its size.
            if (!anyOpen) plan_.resize(next_);
        }
        return;
    }
    if (tapped_ == pin) {
        // Its slide shows the tap arrived; one that never did (something on
        // screen took it) is tried again a few times.
        if (pin->isAnimation) return;
        if (++framesSinceTap_ < 10) return;
        // One tap and three repeats make four tries before the pin is passed over.
        if (++retries_ > 3) {
            ++next_;
            return;
        }
    } else {
        retries_ = 0;
    }
    Tap(ScreenPointOf(*pin));
    tapped_ = engine::Ref<GetTheGirlPin>(pin);
    framesSinceTap_ = 0;
    lockedFor_ = 0;
}

}  // namespace bot

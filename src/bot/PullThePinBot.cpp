/*
 * Pulls pins out one by one with simulated drags, in an order that changes with each attempt at a
 * level. Play counts the attempt and has MakePlan list the pins and balls; LateUpdate then
 * alternates between Waiting, which times the next pull, and Dragging, which moves the finger
 * toward a target pixel. BeginDrag picks the direction, the hold and that target. A pin counts as
 * out by the distance it has moved since its first hold, so one pull may take several drags.
 */
#include "bot/PullThePinBot.h"

#include <algorithm>
#include <cmath>

#include "levels/pullthepin/PullThePinBall.h"
#include "levels/pullthepin/PullThePinController.h"
#include "levels/pullthepin/PullThePinDragable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Ray.h"
#include "platform/render/Screen.h"

namespace bot {

namespace {

// Half the pin's box along a world axis (its pose rotated and scaled).
float HalfExtent(const PullThePinDragable& pin, const engine::Vector3& axis) {
    // Turns each half edge of the box into world space and adds up their lengths along the axis,
    // so it works for rotated pins. An unrotated, unscaled box of 0.4 x 2 x 0.4 measured along y
    // gives 0 + 1 + 0 = 1. A pin without a box collider counts as 0.2 on each side.
    const engine::Transform& t = pin.transform();
    engine::Vector3 size{0.2f};
    if (auto* box = pin.gameObject().GetComponent<engine::BoxCollider>()) size = box->size;
    float half = 0;
    for (int i = 0; i < 3; ++i) {
        engine::Vector3 e{0.0f};
        e[i] = 0.5f * size[i];
        half += std::abs(glm::dot(t.TransformVector(e), axis));
    }
    return half;
}

// The collider's centre may be offset from the pin's origin, so holds are measured from here and
// not from the position.
engine::Vector3 BoxCentre(const PullThePinDragable& pin) {
    const auto* box = pin.gameObject().GetComponent<engine::BoxCollider>();
    return pin.transform().TransformPoint(box ? box->center : engine::Vector3(0.0f));
}

engine::Vector2 ToScreen(const engine::Vector3& world) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera the result is the corner pixel, which OnScreen rejects because of its
    // margin.
    if (!camera) return {0, 0};
    const engine::Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// What a press at this screen point would pick, as the gesture layer picks.
const engine::GameObject* FirstPickedAt(engine::Vector2 screen) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    const auto hit = engine::Physics::Raycast(ray.origin, ray.direction, camera->farClipPlane,
                                              engine::Physics::kDefaultRaycastLayers);
    return hit ? hit->gameObject.get() : nullptr;
}

// Shared by the two functions below, so that what ClampToScreen returns also passes OnScreen.
constexpr float kScreenMargin = 12.0f;

bool OnScreen(engine::Vector2 p) {
    return p.x >= kScreenMargin && p.y >= kScreenMargin && p.x <= engine::Screen::width() - kScreenMargin &&
           p.y <= engine::Screen::height() - kScreenMargin;
}

engine::Vector2 ClampToScreen(engine::Vector2 p) {
    return {std::clamp(p.x, kScreenMargin, engine::Screen::width() - kScreenMargin),
            std::clamp(p.y, kScreenMargin, engine::Screen::height() - kScreenMargin)};
}

// Gives 1 for zero pins, which keeps the modulo in MakePlan defined. A 32-bit int holds results up
// to n = 12.
int Factorial(int n) { return n <= 1 ? 1 : n * Factorial(n - 1); }

}  // namespace

// On each of x and y, a dragAxis of 0 is locked, 1 or -1 fixes the direction, and another value
// leaves it free. With both free, a pin at x = 2, balls centred on 0, and half extents of 1.5 in x
// and 0.2 in y, the result is (1, 0, 0). Equal extents favour x.
engine::Vector3 PullThePinBot::PullDirection(const PullThePinDragable& pin, const engine::Vector3& ballsCentre) {
    const engine::Vector3 at = BoxCentre(pin);
    engine::Vector3 best{0.0f};
    float bestReach = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const float a = pin.dragAxis[axis];
        if (a == 0) continue;
        float sign = a == 1 ? 1.0f : a == -1 ? -1.0f : (at[axis] >= ballsCentre[axis] ? 1.0f : -1.0f);
        engine::Vector3 d{0.0f};
        d[axis] = sign;
        // The pin's long side is the way it slides out.
        const float reach = HalfExtent(pin, d);
        if (reach > bestReach) {
            bestReach = reach;
            best = d;
        }
    }
    return best;
}

// Uses find because indexing the map would insert an entry for an unknown level.
int PullThePinBot::attempts(const std::string& levelName) const {
    auto it = attempts_.find(levelName);
    return it == attempts_.end() ? 0 : it->second;
}

void PullThePinBot::Play(LevelMission& mission) {
    level = dynamic_cast<PullThePinController*>(&mission);
    if (!level) return;
    // The post-increment gives the first play attempt 0. Counts are kept by object name and
    // outlive Stop, which is how a retry gets another order.
    MakePlan(attempts_[level->gameObject().name()]++);
}

void PullThePinBot::Stop() {
    if (pressed_) engine::InputQueue::Current().Release(finger_);
    pressed_ = false;
    level.reset();
    plan_.clear();
    balls_.clear();
}

// Requires a valid level. Resets the whole drag state, so the pull starts with the first pin and
// its own delay.
void PullThePinBot::MakePlan(int attempt) {
    plan_.clear();
    next_ = 0;
    phase_ = Phase::Waiting;
    waited_ = 0;
    calmFor_ = 0;
    tries_ = 0;
    // Looked up once: the bot reads them every frame and a frame should not allocate.
    balls_.clear();
    for (auto* ball : level->gameObject().GetComponentsInChildren<PullThePinBall>()) balls_.emplace_back(ball);
    std::vector<PullThePinDragable*> pins;
    for (auto* pin : level->gameObject().GetComponentsInChildren<PullThePinDragable>()) pins.push_back(pin);
    std::sort(pins.begin(), pins.end(), [](const PullThePinDragable* a, const PullThePinDragable* b) {
        return a->transform().position().y > b->transform().position().y;
    });
    // Permutes indices and not pointers, so the sequence starts from the height order and does not
    // depend on addresses.
    std::vector<int> index(pins.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
    const int orders = Factorial(static_cast<int>(pins.size()));
    // With three pins, attempt 0 keeps 0 1 2, attempt 1 gives 0 2 1, attempt 2 gives 1 0 2, and
    // attempt 6 is back at 0 1 2.
    for (int k = 0; k < attempt % orders; ++k) std::next_permutation(index.begin(), index.end());
    for (int i : index) plan_.emplace_back(pins[static_cast<size_t>(i)]);
}

// Must run once per waiting frame, since it adds that frame's time to the calm streak. One ball at
// or above SETTLED_SPEED resets the streak; with no balls left, every frame counts as calm.
bool PullThePinBot::Settled() {
    float fastest = 0;
    for (const auto& ball : balls_)
        if (ball && ball->rb) fastest = std::max(fastest, glm::length(ball->rb->velocity));
    calmFor_ = fastest < SETTLED_SPEED ? calmFor_ + engine::Time::deltaTime() : 0;
    return calmFor_ > 0.3f;
}

void PullThePinBot::BeginDrag(PullThePinDragable& pin) {
    engine::Vector3 centre{0.0f};
    int count = 0;
    for (const auto& ball : balls_) {
        if (!ball) continue;
        centre += ball->transform().position();
        ++count;
    }
    if (count) centre /= static_cast<float>(count);
    const engine::Vector3 dir = PullDirection(pin, centre);
    // A pin with no way to move is skipped without a press.
    if (dir == engine::Vector3(0.0f)) {
        ++next_;
        return;
    }
    const float half = HalfExtent(pin, dir);
    // Set on the first hold only, so that later holds still measure the whole pull from where the
    // pin began.
    if (tries_ == 0) {
        pinOrigin_ = pin.transform().position();
        pullLength_ = 2 * half + 0.3f;
    }
    // With a half extent of 1 the pull is 2.3 long; a pin already moved 1.5 has 0.8 left.
    const float left = pullLength_ - glm::dot(pin.transform().position() - pinOrigin_, dir);
    // Hold the pin as far back as the finger can (the longest pull before the
    // screen's edge), where nothing in front covers it; a pull the edge cut
    // short goes on from a new hold.
    engine::Vector3 grab = BoxCentre(pin);
    // Runs from the trailing end to the leading one: a half extent of 1 tries -0.75, -0.5, 0, 0.5
    // and 0.75. If no point is both on screen and picked first, the hold falls back to the box
    // centre.
    for (const float along : {-(half - 0.25f), -0.5f * half, 0.0f, 0.5f * half, half - 0.25f}) {
        const engine::Vector3 point = BoxCentre(pin) + dir * along;
        const engine::Vector2 screen = ToScreen(point);
        if (OnScreen(screen) && FirstPickedAt(screen) == &pin.gameObject()) {
            grab = point;
            break;
        }
    }
    finger_ = ToScreen(grab);
    // The minimum of 0.2 still gives the finger some way to go when little of the pull is left.
    target_ = ClampToScreen(ToScreen(grab + dir * std::max(left, 0.2f)));
    engine::InputQueue::Current().Press(finger_);
    pressed_ = true;
    phase_ = Phase::Dragging;
    ++drags_;
}

void PullThePinBot::LateUpdate() {
    PullThePinController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->isCalledFinishLevel) {
        if (pressed_) engine::InputQueue::Current().Release(finger_);
        pressed_ = false;
        return;
    }
    if (phase_ == Phase::Dragging) {
        const engine::Vector2 to = target_ - finger_;
        const float left = glm::length(to);
        // A target 60 pixels away takes moves of 24, 24 and 12; the release follows on the next
        // update, apart from the last move.
        if (left > 0.5f) {
            finger_ += to * std::min(1.0f, FINGER_STEP / left);
            engine::InputQueue::Current().Move(finger_);
            return;
        }
        engine::InputQueue::Current().Release(finger_);
        pressed_ = false;
        phase_ = Phase::Waiting;
        waited_ = 0;
        calmFor_ = 0;
        PullThePinDragable* pin = next_ < plan_.size() ? plan_[next_].get() : nullptr;
        // Nine tenths is enough: a 2.3 pull counts as out beyond 2.07.
        const bool out = pin && glm::length(pin->transform().position() - pinOrigin_) > 0.9f * pullLength_;
        // A pull that fell short (the screen's edge, a press that missed) goes on from where the pin is.
        if (out || ++tries_ >= MAX_TRIES) {
            ++next_;
            tries_ = 0;
        }
        return;
    }
    waited_ += engine::Time::deltaTime();
    // Called before the timing is checked so that the calm streak builds up during the whole wait.
    const bool calm = Settled();
    if (next_ >= plan_.size()) return;
    // A new hold on the same pin needs only a short pause, and the first pin has its own delay.
    // Later pins wait for calm within limits: if the balls slow down 0.6 s after the release, the
    // streak passes 0.3 s just after 0.9 s and the pull starts then.
    const bool due = tries_ > 0   ? waited_ >= REGRAB_PAUSE
                     : next_ == 0 ? waited_ >= FIRST_DRAG_DELAY
                                  : waited_ >= MAX_PAUSE || (waited_ >= MIN_PAUSE && calm);
    if (!due) return;
    // A pin that no longer exists gives null here, and its place in the plan is passed over.
    if (PullThePinDragable* pin = plan_[next_].get())
        BeginDrag(*pin);
    else
        ++next_;
}

}  // namespace bot

/*
 * Plays the car levels by drawing each car's route to its bay with a simulated finger. PlanNext
 * reads the road, walls and cars from the scene, looks for an order in which every car left can
 * get home, and turns the first car's route into screen points. LateUpdate then feeds those points
 * to the input queue, at most one event per frame, going from Choose through Press, Drag and Watch
 * and back to Choose. Planning starts afresh for every car, so each plan sees the cars where they
 * really ended up. Routes come from PlanPath, a grid search that treats the car as a point among
 * obstacles grown by the car's reach.
 */
#include "bot/CarDrawingBot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "levels/car/CarController.h"
#include "levels/car/CarCrashAnim.h"
#include "levels/car/CarDraw.h"
#include "levels/car/CarDrawingController.h"
#include "levels/car/CarParkingBay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace bot {

namespace {

using engine::Vector2;
using engine::Vector3;
using Rect = CarDrawingBot::Rect;

// The screen's part a finger can draw on without reaching the HUD, as fractions.
constexpr float kSafeLeft = 0.05f, kSafeRight = 0.95f, kSafeBottom = 0.21f, kSafeTop = 0.8f;

// Widening obstacles by the car's reach lets the planner move a single point instead of a turning
// body.
Rect Grow(const Rect& r, float by) { return {r.min - Vector2(by), r.max + Vector2(by)}; }

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y; }

// The collider's extent in the plane of the road (x, y).
Rect Extent(const engine::Collider& c) {
    const engine::Transform& t = c.transform();
    // A collider of none of the types below counts as a unit cube. Capsules and cylinders take the
    // larger of radius and half height on all axes, so their direction does not matter and the
    // extent may come out too large, but not too small.
    Vector3 half(0.5f);
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c))
        half = 0.5f * box->size;
    else if (auto* s = dynamic_cast<const engine::SphereCollider*>(&c))
        half = Vector3(s->radius);
    else if (auto* cap = dynamic_cast<const engine::CapsuleCollider*>(&c))
        half = Vector3(std::max(cap->radius, 0.5f * cap->height));
    else if (auto* cyl = dynamic_cast<const engine::CylinderCollider*>(&c))
        half = Vector3(std::max(cyl->radius, 0.5f * cyl->height));
    // Starts inside out, so the first corner sets both min and max.
    Rect r{Vector2(1e9f), Vector2(-1e9f)};
    // The three low bits of i pick the signs: i = 5 is binary 101 and gives +x, -y, +z. Corners
    // are transformed one by one because a rotated or scaled collider needs a new axis-aligned box
    // in world space.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner =
            c.center + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        const Vector3 w = t.TransformPoint(corner);
        r.min = glm::min(r.min, Vector2(w));
        r.max = glm::max(r.max, Vector2(w));
    }
    return r;
}

// How far the car reaches from its centre in any turn.
float Reach(const CarController& car, std::vector<engine::Collider*>& colliders) {
    // Lower limit, which also serves a car that has no solid collider.
    float reach = 0.3f;
    car.gameObject().GetComponentsInChildren(colliders);
    for (auto* c : colliders)
        if (!c->isTrigger) {
            const Rect e = Extent(*c);
            // Half the diagonal covers the box in any turn: a 3 by 4 extent gives 2.5.
            reach = std::max(reach, 0.5f * glm::length(e.max - e.min));
        }
    return reach;
}

// Where the ray through a screen point meets the plane at height z, or nothing when the ray runs
// along the plane or the plane is behind its origin. From z = -10 with direction z 0.5, the plane
// z = 0 is met at s = 20.
std::optional<Vector3> OnPlane(const engine::Camera& cam, Vector2 screen, float z) {
    const engine::Ray ray = cam.ScreenPointToRay(screen);
    if (std::abs(ray.direction.z) < 1e-6f) return std::nullopt;
    const float s = (z - ray.origin.z) / ray.direction.z;
    if (s <= 0) return std::nullopt;
    return ray.origin + ray.direction * s;
}

// The first bay with the car's id, or null; a car without a bay cannot be driven home and is
// treated as an obstacle.
CarParkingBay* BayFor(const CarDrawingController& level, int id) {
    for (const auto& bay : level.bays)
        if (bay && bay->Id == id) return bay.get();
    return nullptr;
}

bool IsHome(const CarDrawingController& level, const CarController& car) {
    const CarParkingBay* bay = BayFor(level, car.Id);
    return bay && bay->Contains(car.transform().position());
}

}  // namespace

// Convenience form that returns a fresh vector; an empty one means there is no route.
std::vector<Vector2> CarDrawingBot::PlanPath(const Rect& bounds, const std::vector<Rect>& blocked, Vector2 from,
                                             Vector2 to) {
    std::vector<Vector2> points;
    PlanPath(bounds, blocked, from, to, points);
    return points;
}

void CarDrawingBot::PlanPath(const Rect& bounds, const std::vector<Rect>& blocked, Vector2 from, Vector2 to,
                             std::vector<Vector2>& points) {
    // An A* search over square cells, followed by straightening. The output is cleared first and
    // filled only at the very end, so each early return below leaves it empty, which callers read
    // as "no route".
    points.clear();
    // Rounded up, so a width of 10.5 cells gives 11 columns and the last one reaches past the
    // bounds. At least one cell is kept on each axis.
    const int nx = std::max(1, int(std::ceil((bounds.max.x - bounds.min.x) / CELL)));
    const int ny = std::max(1, int(std::ceil((bounds.max.y - bounds.min.y) / CELL)));
    const auto cellOf = [&](Vector2 p) {
        // Clamped so that a point on the far edge, or a start outside the bounds, still gets a
        // valid cell index.
        return std::pair<int, int>{std::clamp(int((p.x - bounds.min.x) / CELL), 0, nx - 1),
                                   std::clamp(int((p.y - bounds.min.y) / CELL), 0, ny - 1)};
    };
    const auto centre = [&](int x, int y) {
        return Vector2(bounds.min.x + (float(x) + 0.5f) * CELL, bounds.min.y + (float(y) + 0.5f) * CELL);
    };
    // The grids are kept from plan to plan: the bot plans while cars drive,
    // and fresh grids each time would allocate in the middle of a level.
    using Item = std::pair<float, int>;
    thread_local std::vector<uint8_t> free, start;
    thread_local std::vector<float> cost;
    thread_local std::vector<int> parent, cells;
    thread_local std::vector<Item> open;  // a binary heap, smallest first, as std::priority_queue keeps it
    thread_local std::vector<Vector2> raw;
    // A vector that has been filled keeps its capacity, so this runs once per thread.
    if (cost.capacity() == 0) {  // a road's grid, at once instead of doubling in the first levels
        constexpr size_t kCells = 4096;
        free.reserve(kCells);
        start.reserve(kCells);
        cost.reserve(kCells);
        parent.reserve(kCells);
        cells.reserve(kCells);
        open.reserve(kCells);
        raw.reserve(kCells);
    }
    // A cell is judged by its centre alone: an obstacle that covers only a corner of the cell
    // leaves it free.
    free.assign(size_t(nx * ny), 1);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            for (const Rect& r : blocked)
                if (Inside(r, centre(x, y))) {
                    free[size_t(y * nx + x)] = 0;
                    break;
                }
    // Only the goal is checked against the bounds. cellOf would otherwise clamp it silently and
    // the route would end with a jump to a point outside.
    if (!Inside(bounds, to)) return;
    const auto [sx, sy] = cellOf(from);
    const auto [gx, gy] = cellOf(to);
    if (!free[size_t(gy * nx + gx)]) return;
    // The car may start where its own grown neighbours reach: it only has to leave.
    start.assign(size_t(nx * ny), 0);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            if (!free[size_t(y * nx + x)] && glm::length(centre(x, y) - from) < 2 * CELL) start[size_t(y * nx + x)] = 1;
    // Shared by the search and the straightening below, so both agree on what is blocked,
    // including the cells opened around the start.
    const auto passable = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < nx && y < ny && (free[size_t(y * nx + x)] || start[size_t(y * nx + x)]);
    };

    cost.assign(size_t(nx * ny), 1e30f);
    parent.assign(size_t(nx * ny), -1);
    open.clear();
    const auto push = [](Item item) {
        open.push_back(item);
        std::push_heap(open.begin(), open.end(), std::greater<>());
    };
    // Distance on an empty grid with diagonal steps: 3 across and 1 up costs 3 + 0.4142, one
    // diagonal and two straight steps. It does not exceed the true cost, so the search may stop as
    // soon as the goal is popped.
    const auto h = [&](int x, int y) {
        const float dx = float(std::abs(x - gx)), dy = float(std::abs(y - gy));
        return std::max(dx, dy) + 0.4142f * std::min(dx, dy);
    };
    cost[size_t(sy * nx + sx)] = 0;
    push({h(sx, sy), sy * nx + sx});
    const int goal = gy * nx + gx;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        const auto [f, at] = open.back();
        open.pop_back();
        if (at == goal) break;
        const int x = at % nx, y = at / nx;
        // The heap cannot lower an entry's key, so a cheaper way to a cell is pushed as a second
        // entry and the older one is dropped here. The small tolerance absorbs the rounding from
        // adding h and taking it off again.
        if (f - h(x, y) > cost[size_t(at)] + 1e-4f) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((!dx && !dy) || !passable(x + dx, y + dy)) continue;
                // No corner cutting past a blocked cell.
                if (dx && dy && (!passable(x + dx, y) || !passable(x, y + dy))) continue;
                const int next = (y + dy) * nx + x + dx;
                const float c = cost[size_t(at)] + (dx && dy ? 1.4142f : 1.0f);
                if (c < cost[size_t(next)]) {
                    cost[size_t(next)] = c;
                    parent[size_t(next)] = at;
                    push({c + h(x + dx, y + dy), next});
                }
            }
    }
    // Without a parent the goal was never reached, unless start and goal share a cell, where no
    // step was needed.
    if (parent[size_t(goal)] < 0 && goal != sy * nx + sx) return;
    cells.clear();
    // The start costs 0 and can never be improved, so its parent stays -1 and ends this walk.
    for (int at = goal; at >= 0; at = parent[size_t(at)]) cells.push_back(at);
    std::reverse(cells.begin(), cells.end());

    // Straight pieces as long as the grid sees through.
    const auto clear = [&](Vector2 a, Vector2 b) {
        const float len = glm::length(b - a);
        const int steps = std::max(1, int(len / (0.25f * CELL)));
        for (int i = 0; i <= steps; ++i) {
            const auto [x, y] = cellOf(a + (b - a) * (float(i) / float(steps)));
            if (!passable(x, y)) return false;
        }
        return true;
    };
    raw.clear();
    // The exact end points stand in for the centres of the first and last cells, so the route
    // begins under the press and ends at the bay itself.
    raw.push_back(from);
    for (size_t i = 1; i + 1 < cells.size(); ++i) raw.push_back(centre(cells[i] % nx, cells[i] / nx));
    raw.push_back(to);
    size_t i = 0;
    points.push_back(raw[0]);
    while (i + 1 < raw.size()) {
        // Looks for the farthest visible point first and backs up from there. The direct neighbour
        // is accepted without a test, so every round advances and the loop ends.
        size_t j = raw.size() - 1;
        while (j > i + 1 && !clear(raw[i], raw[j])) --j;
        points.push_back(raw[j]);
        i = j;
    }
}

void CarDrawingBot::Play(LevelMission& mission) {
    Reset();
    // A mission of another type leaves level null, and LateUpdate then does nothing.
    level = dynamic_cast<CarDrawingController*>(&mission);
}

void CarDrawingBot::Stop() {
    // Has to come before Reset, which puts phase_ back to Choose and would hide that a drag was
    // under way.
    if (phase_ == Phase::Drag || phase_ == Phase::Release) engine::InputQueue::Current().Release(finger_);
    Reset();
    level.reset();
}

// Clears the state of the current car only. The level reference is left to Play and Stop, and
// routes_ keeps counting.
void CarDrawingBot::Reset() {
    phase_ = Phase::Choose;
    car_.reset();
    screenPath_.clear();
    pathIndex_ = 0;
    frames_ = 0;
    pressTries_ = 0;
    stuckFor_ = 0;
}

bool CarDrawingBot::PlanNext() {
    // On success car_ holds the car to move and screenPath_ the finger's points, the press first.
    // On false nothing may be pressed; LateUpdate tries again later.
    CarDrawingController& lv = *level;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || lv.cars.empty()) return false;

    // The road, as far as the screen shows it clear of the HUD.
    Rect road{Vector2(-1e9f), Vector2(1e9f)};
    float roadZ = 0;
    Scratch& k = scratch_;
    std::vector<Rect>& walls = k.walls;
    walls.clear();
    lv.gameObject().GetComponentsInChildren(k.colliders);
    for (engine::Collider* c : k.colliders) {
        // Cars are left out of the walls because they are handled below as entries that can move
        // to their bays.
        if (c->isTrigger || c->gameObject().GetComponentInParent<CarController>()) continue;
        const Rect e = Extent(*c);
        if (c->gameObject().layer() == engine::Layers::NameToLayer("Road")) {
            road = e;
            roadZ = c->transform().TransformPoint(c->center).z;
            continue;
        }
        walls.push_back(e);
    }
    {
        // The road's front face: where presses land.
        const auto probe = OnPlane(*cam, Vector2(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f), roadZ);
        // The collider's centre lies inside the road's thickness, so a ray through the middle of
        // the screen finds the surface instead. If it misses, the centre's depth is kept.
        const auto hit = probe ? engine::Physics::Raycast(cam->transform().position(),
                                                          glm::normalize(*probe - cam->transform().position()), 200.0f,
                                                          engine::Layers::GetMask({"Road"}))
                               : std::nullopt;
        if (hit) roadZ = hit->point.z;
    }
    const float w = float(cam->pixelWidth()), hgt = float(cam->pixelHeight());
    // Under a perspective camera the safe part of the screen can cover a trapezoid on the road.
    // Taking the larger of the left x values and the smaller of the right ones keeps the rectangle
    // inside it.
    const auto bl = OnPlane(*cam, {kSafeLeft * w, kSafeBottom * hgt}, roadZ);
    const auto br = OnPlane(*cam, {kSafeRight * w, kSafeBottom * hgt}, roadZ);
    const auto tl = OnPlane(*cam, {kSafeLeft * w, kSafeTop * hgt}, roadZ);
    const auto tr = OnPlane(*cam, {kSafeRight * w, kSafeTop * hgt}, roadZ);
    if (!bl || !br || !tl || !tr) return false;
    Rect bounds{{std::max({road.min.x, bl->x, tl->x}), std::max(road.min.y, bl->y)},
                {std::min({road.max.x, br->x, tr->x}), std::min(road.max.y, tl->y)}};
    if (bounds.max.x <= bounds.min.x || bounds.max.y <= bounds.min.y) return false;

    std::vector<Entry>& parked = k.parked;
    std::vector<Entry>& todo = k.todo;
    parked.clear();
    todo.clear();
    for (const auto& ref : lv.cars) {
        CarController* car = ref.get();
        if (!car) continue;
        CarParkingBay* bay = BayFor(lv, car->Id);
        // Starts as a single point at the car's position, so a car without solid colliders still
        // has a body to avoid.
        Rect body{Vector2(car->transform().position()), Vector2(car->transform().position())};
        car->gameObject().GetComponentsInChildren(k.carColliders);
        for (auto* c : k.carColliders)
            if (!c->isTrigger) {
                const Rect e = Extent(*c);
                body = {glm::min(body.min, e.min), glm::max(body.max, e.max)};
            }
        const Entry e{car, Vector2(car->transform().position()),
                      bay ? Vector2(bay->transform().TransformPoint(engine::Vector3(0))) : Vector2(0), body,
                      Reach(*car, k.carColliders)};
        // These cars stay where they are and only block the way: no bay to go to, already home, or
        // in the middle of a crash.
        if (!bay || IsHome(lv, *car) || (car->carCrashAnim && car->carCrashAnim->isCrashing))
            parked.push_back(e);
        else
            todo.push_back(e);
    }
    if (todo.empty()) return false;

    // Where the press on a car lands on the road, and the screen point to press.
    const auto pressFor = [&](const Entry& e, Vector2& screen, Vector2& road0) {
        // Tries 21 screen points, from 40 pixels below the car's centre to 40 above in steps of 4.
        // A point counts only if its ray meets this very car first and also the road; the one
        // landing on the road nearest the car's centre wins.
        CarDraw* draw = e.car->carDraw.get();
        if (!draw) return false;
        const Vector3 centre = Vector3(cam->WorldToScreenPoint(e.car->transform().position()));
        float best = 1e9f;
        for (int dy = -40; dy <= 40; dy += 4) {
            const Vector2 s(centre.x, centre.y + float(dy));
            const engine::Ray ray = cam->ScreenPointToRay(s);
            const auto onCar =
                engine::Physics::Raycast(ray.origin, ray.direction, CarDraw::RAY_LENGTH, draw->carLayerMask.bits);
            if (!onCar || !onCar->gameObject || onCar->gameObject->GetComponentInParent<CarController>() != e.car)
                continue;
            const auto onRoad =
                engine::Physics::Raycast(ray.origin, ray.direction, CarDraw::RAY_LENGTH, draw->roadLayerMask.bits);
            if (!onRoad) continue;
            const float off = glm::length(Vector2(onRoad->point) - e.at);
            if (off < best) {
                best = off;
                screen = s;
                road0 = Vector2(onRoad->point);
            }
        }
        return best < 1e8f;
    };

    // Try the orders of the cars left until every one of them has a route.
    std::vector<size_t>& order = k.order;
    order.resize(todo.size());
    // next_permutation visits all orders only when it starts from the sorted one. The count grows
    // as a factorial, 6 orders for 3 cars and 120 for 5, and all are tried when none works.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<Vector2>& firstPath = k.firstPath;
    firstPath.clear();
    Vector2 firstPress{0};
    bool found = false;
    do {
        bool ok = true;
        std::vector<Vector2>& path0 = k.path0;
        path0.clear();
        Vector2 press0{0};
        for (size_t n = 0; n < order.size() && ok; ++n) {
            const Entry& me = todo[order[n]];
            std::vector<Rect>& blocked = k.blocked;
            blocked.clear();
            for (const Rect& r : walls) blocked.push_back(Grow(r, me.reach + CLEARANCE));
            for (const Entry& p : parked)
                if (p.car != me.car) blocked.push_back(Grow(p.body, me.reach + CLEARANCE));
            for (size_t j = 0; j < order.size(); ++j) {
                if (j == n) continue;
                const Entry& other = todo[order[j]];
                // A car earlier in the order is assumed to stand in its bay: from (1, 2) to a bay
                // at (3, 0) its body moves by (2, -2). Cars later in the order still block at
                // their present place.
                const Vector2 shift = j < n ? other.bay - other.at : Vector2(0);  // already parked in this order
                blocked.push_back(Grow({other.body.min + shift, other.body.max + shift}, me.reach + CLEARANCE));
            }
            Vector2 screen{0}, start = me.at;
            // Only the first car is pressed in this plan, so its route starts where the press
            // lands on the road. The others are checked from their centres, just to prove that the
            // order can be completed.
            if (n == 0 && !pressFor(me, screen, start)) {
                ok = false;
                break;
            }
            std::vector<Vector2>& path = n == 0 ? path0 : k.path;
            PlanPath(bounds, blocked, start, me.bay, path);
            if (path.size() < 2) ok = false;
            if (n == 0) press0 = screen;
        }
        if (ok) {
            // Only the first car's route is kept; the rest are planned again once it has driven.
            // Swapping hands over the points without a copy and keeps both buffers' memory for
            // later plans.
            car_ = todo[order[0]].car;
            std::swap(firstPath, path0);
            firstPress = press0;
            found = true;
            break;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    if (!found) return false;

    // The finger: the press, then every road point lowered by the lift the
    // drawing adds, sampled a few pixels apart along straight screen lines.
    screenPath_.clear();
    screenPath_.push_back(firstPress);
    std::vector<Vector2>& corners = k.corners;
    corners.clear();
    for (const Vector2& p : firstPath) {
        const Vector3 s = cam->WorldToScreenPoint({p.x, p.y - CarDraw::POINT_LIFT, roadZ});
        corners.emplace_back(s.x, s.y);
    }
    Vector2 last = corners.front();
    screenPath_.push_back(last);
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector2 a = corners[i - 1], b = corners[i];
        const float len = glm::length(b - a);
        // Rounded to the nearest whole number of steps, so their length stays near DRAG_STEP: a
        // piece 1.5 times as long gets 2 steps of 0.75. Shorter pieces get a single step.
        const int steps = std::max(1, int(std::round(len / DRAG_STEP)));
        for (int s = 1; s <= steps; ++s) screenPath_.push_back(a + (b - a) * (float(s) / float(steps)));
    }
    // Each step must move more than the drawing's threshold, or it adds no point.
    std::vector<Vector2>& spaced = k.spaced;
    spaced.clear();
    for (const Vector2& p : screenPath_) {
        // A point too close replaces the last kept one instead of being skipped, so the route's
        // final point always survives, and the size check protects the press at index 0. The
        // distance is taken from the replaced point, so a run of steps of 8 pixels or less would
        // shrink to its end; DRAG_STEP must stay well above that.
        if (spaced.size() >= 2 && glm::length(p - spaced.back()) <= 8.0f)
            spaced.back() = p;
        else
            spaced.push_back(p);
    }
    std::swap(screenPath_, spaced);
    return true;
}

void CarDrawingBot::LateUpdate() {
    CarDrawingController* lv = level.get();
    // While the level is not playable, or is over or crashed, the whole machine stands still and
    // frames_ does not count either.
    if (!lv || !lv->isActiveAndEnabled() || lv->isCalledFinishLevel || lv->isCrashed || !lv->playable()) return;
    engine::InputQueue& input = engine::InputQueue::Current();
    ++frames_;
    switch (phase_) {
        case Phase::Choose: {
            for (const auto& car : lv->cars)
                if (car && car->isDriving()) return;  // one car on the road at a time
            if (frames_ < 5) return;                  // let the last one settle
            // Only a successful plan or Reset clears stuckFor_, so once past the limit the bot
            // stays idle until Play or Stop is called.
            if (stuckFor_ > GIVE_UP) return;          // no route to be found: the run moves on without us
            if (!PlanNext()) {
                stuckFor_ += 5 * engine::Time::unscaledDeltaTime();  // one try every five frames
                frames_ = 0;
                return;
            }
            stuckFor_ = 0;
            finger_ = screenPath_.front();
            input.Press(finger_);
            // Point 0 was used by the press, so the drag begins at point 1.
            pathIndex_ = 1;
            phase_ = Phase::Press;
            frames_ = 0;
            return;
        }
        case Phase::Press: {
            CarController* car = car_.get();
            CarDraw* draw = car ? car->carDraw.get() : nullptr;
            // The finger moves only after the car's drawing has accepted the press; points sent
            // earlier could be lost.
            if (draw && draw->canDrag) {
                phase_ = Phase::Drag;
                frames_ = 0;
                return;
            }
            if (frames_ < PRESS_PATIENCE) return;
            // Something on screen took the press: let go and try again a little later.
            input.Release(finger_);
            ++pressTries_;
            phase_ = Phase::Choose;
            // Counting from -10 makes Choose wait 15 frames instead of the usual 5 before the next
            // plan.
            frames_ = -10;
            return;
        }
        case Phase::Drag: {
            // The release gets a frame of its own after the last move, so the final point is not
            // sent in the same frame as the lift.
            if (pathIndex_ >= screenPath_.size()) {
                input.Release(finger_);
                ++routes_;
                phase_ = Phase::Watch;
                frames_ = 0;
                return;
            }
            finger_ = screenPath_[pathIndex_++];
            input.Move(finger_);
            return;
        }
        case Phase::Release:
        case Phase::Watch: {
            CarController* car = car_.get();
            if (car && car->isDriving()) {
                // Held at 1 while the car drives, so the third frame after it stops reaches 4 and
                // moves on. A car that never sets off is given up after four frames, and Choose
                // then plans again from the cars as they stand.
                frames_ = 1;  // counts from the end of the drive
                return;
            }
            if (frames_ < 4) return;
            phase_ = Phase::Choose;
            frames_ = 0;
            return;
        }
    }
}

}  // namespace bot

/*
 * Drives the cleaner to the dirt over a grid of cells, by dragging a finger whose movement sets
 * the cleaner's velocity. BuildMap records walls, booms and dirt once per Play, MarkTargets then
 * flags the cells from which remaining dirt can be touched, and NextWaypoint searches from the
 * cleaner's cell to the closest flagged one on each frame of play. LateUpdate runs them in that
 * order and turns the waypoint into a press or a move. The grid arrays share one cell index, row
 * times width plus column, and dirt_ keeps the same order as the mission's obstacles.
 */
#include "bot/CleanerBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "levels/cleaner/CleanerController.h"
#include "levels/cleaner/CleanerObstacle.h"
#include "levels/shared/BoomObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"

namespace bot {

namespace {

// Starts inside out, with min above max, so the first point added becomes both corners.
struct Box2 {
    engine::Vector3 min{std::numeric_limits<float>::max()};
    engine::Vector3 max{-std::numeric_limits<float>::max()};
    void Add(const engine::Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

// The world box of a collider (its shape's local box through its transform).
Box2 WorldBox(const engine::Collider& collider) {
    // Box dims are full sizes and get halved, while for the round shapes dims.x is the radius. A
    // capsule or cylinder is half its length dims.y along its axis, but not less than the radius:
    // radius 0.5 and length 0.6 give 0.5.
    const engine::ShapeDesc shape = collider.Describe();
    engine::Vector3 half(0.5f);
    switch (shape.kind) {
        case engine::ShapeDesc::Kind::Box:
            half = shape.dims * 0.5f;
            break;
        case engine::ShapeDesc::Kind::Sphere:
            half = engine::Vector3(shape.dims.x);
            break;
        case engine::ShapeDesc::Kind::Capsule:
        case engine::ShapeDesc::Kind::Cylinder:
            half = engine::Vector3(shape.dims.x);
            half[shape.direction] = std::max(shape.dims.x, shape.dims.y * 0.5f);
            break;
    }
    Box2 box;
    const engine::Transform& t = collider.transform();
    // The three low bits of i choose the sign on each axis, so i = 5 is +x, -y, +z. All eight
    // corners are needed because a rotated box can have its extremes at any of them.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        box.Add(t.TransformPoint(shape.center + corner));
    }
    return box;
}

// Half the larger side of the box in x and y, with depth ignored. It treats the object as a
// circle, which errs on the large side for long thin shapes. Only one collider is measured, and
// the fallback serves objects without one.
float RadiusOf(const engine::GameObject& object, float fallback) {
    const auto* collider = object.GetComponentInChildren<engine::Collider>(true);
    if (!collider) return fallback;
    const Box2 box = WorldBox(*collider);
    return 0.5f * std::max(box.max.x - box.min.x, box.max.y - box.min.y);
}

engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.y}; }

// Places near the middle of the screen to put the finger down, as shares of
// its width and height, tried in turn when a press is taken by the UI.
constexpr std::array<engine::Vector2, 4> kPressPoints{{{0.5f, 0.5f}, {0.5f, 0.62f}, {0.3f, 0.42f}, {0.7f, 0.42f}}};

}  // namespace

void CleanerBot::Play(LevelMission& mission) {
    level = dynamic_cast<CleanerController*>(&mission);
    // Forces a new map for this level. A hit count of -1 matches no real count, so the first frame
    // of play also marks the targets.
    mapped_ = false;
    hitSeen_ = -1;
    pressPoint_ = engine::Random::Range(0, static_cast<int>(kPressPoints.size()));
}

void CleanerBot::Stop() {
    Lift();
    level.reset();
}

void CleanerBot::Lift() {
    if (!pressed_) return;
    engine::InputQueue::Current().Release(finger_);
    pressed_ = false;
}

// Gives -1 for a point outside the grid, which callers must check before indexing. The floor
// matters: a plain cast would turn -0.3 into column 0 instead of -1.
int CleanerBot::CellOf(engine::Vector2 p) const {
    const int x = static_cast<int>(std::floor((p.x - origin_.x) / CELL));
    const int y = static_cast<int>(std::floor((p.y - origin_.y) / CELL));
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return y * width_ + x;
}

// The inverse of CellOf, for valid cells only. With a width of 50, cell 103 is column 3, row 2, so
// its centre lies 3.5 and 2.5 cells from the origin.
engine::Vector2 CleanerBot::CentreOf(int cell) const {
    return origin_ + engine::Vector2((cell % width_ + 0.5f) * CELL, (cell / width_ + 0.5f) * CELL);
}

// Returns false while there is no cleaner yet, and LateUpdate tries again on the next frame.
// Positions are taken as they are now and are not refreshed until the next Play.
bool CleanerBot::BuildMap() {
    CleanerController* mission = level.get();
    engine::Rigidbody* body = mission ? mission->cleaner.get() : nullptr;
    if (!body) return false;
    engine::GameObject& root = mission->gameObject();
    const engine::Vector3 at = body->transform().position();
    cleanerRadius_ = RadiusOf(body->gameObject(), 0.3f);

    // Walls: solid static colliders in the cleaner's plane (the floor lies behind it).
    // The lists are kept from map to map, so a level after the first builds
    // its map without a heap block once they have grown.
    thread_local std::vector<Box2> walls;
    thread_local std::vector<Disc> booms;
    thread_local std::vector<engine::Collider*> colliders;
    if (colliders.capacity() == 0) {  // the sizes a level reaches, at once instead of doubling there
        colliders.reserve(256);
        walls.reserve(256);
        booms.reserve(32);
    }
    walls.clear();
    booms.clear();
    Box2 bounds;
    bounds.Add(at);
    root.GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders) {
        // Triggers don't stop the cleaner, and colliders that belong to a rigidbody, such as the
        // cleaner's own, are not fixed walls.
        if (c->isTrigger || c->attachedRigidbody()) continue;
        const Box2 box = WorldBox(*c);
        if (box.max.z < at.z - cleanerRadius_ || box.min.z > at.z + cleanerRadius_) continue;
        walls.push_back(box);
        bounds.Add(box.min);
        bounds.Add(box.max);
    }
    for (const auto& boom : mission->booms)
        if (boom && boom->gameObject().activeInHierarchy())
            booms.push_back({Flat(boom->transform().position()), RadiusOf(boom->gameObject(), 0.3f)});
    dirt_.clear();
    for (const auto& dirt : mission->obstacles) {
        // A missing dirt still gets an entry, so indices keep matching the mission's list. The
        // radius of -1 tells MarkTargets to skip it.
        if (!dirt) {
            dirt_.push_back({{0, 0}, -1});
            continue;
        }
        dirt_.push_back({Flat(dirt->transform().position()), RadiusOf(dirt->gameObject(), 0.2f)});
        bounds.Add(dirt->transform().position());
    }
    // Leaves a margin of one unit on every side, hence the 2.0 added to both sizes below. The
    // limit of 400 cells per side bounds memory and search time; anything beyond it falls outside
    // the grid.
    origin_ = Flat(bounds.min) - engine::Vector2(1.0f);
    width_ = std::clamp(static_cast<int>((bounds.max.x - bounds.min.x + 2.0f) / CELL) + 1, 1, 400);
    height_ = std::clamp(static_cast<int>((bounds.max.y - bounds.min.y + 2.0f) / CELL) + 1, 1, 400);
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    blocked_.assign(cells, 0);
    targetOf_.assign(cells, 0);
    previous_.assign(cells, -1);
    // A cell enters the frontier or the path at most once per search, so room for every cell means
    // the searches in play never allocate.
    frontier_.clear();
    frontier_.reserve(cells);
    path_.clear();
    path_.reserve(cells);

    const float wallReach = cleanerRadius_ + WALL_CLEARANCE;
    for (int cell = 0; cell < static_cast<int>(cells); ++cell) {
        const engine::Vector2 p = CentreOf(cell);
        // On each axis the gap is zero when the point lies within the wall's span. For a wall from
        // (2, 0) to (3, 1) and a point at (1, 2), both gaps are 1 and the squared distance is 2.
        // Comparing squares saves a root for each cell and wall.
        for (const Box2& w : walls) {
            const float dx = std::max({w.min.x - p.x, 0.0f, p.x - w.max.x});
            const float dy = std::max({w.min.y - p.y, 0.0f, p.y - w.max.y});
            if (dx * dx + dy * dy < wallReach * wallReach) {
                blocked_[static_cast<size_t>(cell)] = 1;
                break;
            }
        }
        for (const Disc& b : booms) {
            const float reach = cleanerRadius_ + b.radius + BOOM_CLEARANCE;
            if (glm::length(p - b.centre) < reach) blocked_[static_cast<size_t>(cell)] = 1;
        }
    }
    mapped_ = true;
    return true;
}

// Each flagged cell holds the dirt's index plus one, leaving zero for "no target". Where the zones
// of two dirts overlap, the later one in the list wins. It must run after BuildMap and again
// whenever a dirt is hit, or the search would keep leading to dirt that is gone.
void CleanerBot::MarkTargets() {
    std::fill(targetOf_.begin(), targetOf_.end(), int16_t{0});
    CleanerController* mission = level.get();
    for (size_t i = 0; i < dirt_.size(); ++i) {
        const auto& ref = mission->obstacles[i];
        if (!ref || ref->isHited || dirt_[i].radius < 0) continue;
        // Close enough that the cleaner overlaps the dirt's zone with some room.
        const float reach = std::max(cleanerRadius_ + dirt_[i].radius - 0.08f, CELL);
        // Limits the distance test to a square of cells around the dirt. The extra cell makes up
        // for the fraction lost in the cast.
        const int span = static_cast<int>(reach / CELL) + 1;
        const int centre = CellOf(dirt_[i].centre);
        if (centre < 0) continue;
        const int cx = centre % width_, cy = centre / width_;
        for (int y = std::max(cy - span, 0); y <= std::min(cy + span, height_ - 1); ++y)
            for (int x = std::max(cx - span, 0); x <= std::min(cx + span, width_ - 1); ++x) {
                const int cell = y * width_ + x;
                // Blocked cells are never targets, so dirt close to a wall or boom is approached
                // from the free cells around it.
                if (blocked_[static_cast<size_t>(cell)] || glm::length(CentreOf(cell) - dirt_[i].centre) > reach)
                    continue;
                targetOf_[static_cast<size_t>(cell)] = static_cast<int16_t>(i + 1);
            }
    }
}

// A breadth-first search, so the first target cell taken from the frontier is the fewest steps
// away, with a diagonal counting as one step. Returns false when the start is off the grid or no
// target can be reached, and then leaves the waypoint unset.
bool CleanerBot::NextWaypoint(engine::Vector2 from, engine::Vector2& waypoint) {
    const int start = CellOf(from);
    if (start < 0) return false;
    std::fill(previous_.begin(), previous_.end(), -1);
    frontier_.clear();
    frontier_.push_back(start);
    // previous_ serves both as the visited mark and as the link back. The start points to itself
    // so that it counts as visited.
    previous_[static_cast<size_t>(start)] = start;
    int found = -1;
    constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (size_t head = 0; head < frontier_.size() && found < 0; ++head) {
        const int cell = frontier_[head];
        if (targetOf_[static_cast<size_t>(cell)]) {
            found = cell;
            break;
        }
        const int cx = cell % width_, cy = cell / width_;
        for (const auto& step : kSteps) {
            const int x = cx + step[0], y = cy + step[1];
            if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
            const int next = y * width_ + x;
            if (previous_[static_cast<size_t>(next)] >= 0) continue;
            // Off-limits cells are crossed only on the way out of them (the
            // cleaner drifted in), never entered from a free cell.
            const bool inside = blocked_[static_cast<size_t>(cell)] != 0;
            if (blocked_[static_cast<size_t>(next)] && !inside) continue;
            // No corner cutting past a blocked cell.
            if (!inside && step[0] && step[1] &&
                (blocked_[static_cast<size_t>(cy * width_ + x)] || blocked_[static_cast<size_t>(y * width_ + cx)]))
                continue;
            previous_[static_cast<size_t>(next)] = cell;
            frontier_.push_back(next);
        }
    }
    if (found < 0) return false;
    path_.clear();
    // The start cell is left out, so the path is empty when the cleaner already stands on a target
    // cell.
    for (int cell = found; cell != start; cell = previous_[static_cast<size_t>(cell)]) path_.push_back(cell);
    // path_ runs from the goal back to the start: look a few cells ahead.
    constexpr size_t kLookAhead = 3;
    // With three cells or fewer to go it aims at the dirt's own centre, because a target cell only
    // lies at the rim or inside of its zone. On a longer path, say 10 cells, it takes index 7, the
    // third cell from the start.
    if (path_.size() <= kLookAhead) {
        const int dirt = targetOf_[static_cast<size_t>(found)] - 1;
        waypoint = dirt_[static_cast<size_t>(dirt)].centre;
    } else {
        waypoint = CentreOf(path_[path_.size() - kLookAhead]);
    }
    return true;
}

void CleanerBot::LateUpdate() {
    CleanerController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || !mission->isPlaying || !mission->cleaner) {
        Lift();
        return;
    }
    if (!mapped_ && !BuildMap()) return;
    int hits = 0;
    // Missing dirt counts as hit, so the total changes both when a dirt is struck and when one
    // disappears.
    for (const auto& dirt : mission->obstacles) hits += !dirt || dirt->isHited;
    if (hits != hitSeen_) {
        hitSeen_ = hits;
        MarkTargets();
    }

    engine::Rigidbody& body = *mission->cleaner;
    const engine::Vector2 at = Flat(body.transform().position());
    engine::Vector2 waypoint;
    if (!NextWaypoint(at, waypoint)) {
        Lift();  // nothing left to reach: the last dirt is on its way in
        return;
    }
    engine::Vector2 direction = waypoint - at;
    const float distance = glm::length(direction);
    // Standing on the waypoint gives no direction and would divide by zero, so any unit vector
    // will do.
    direction = distance > 1e-4f ? direction / distance : engine::Vector2(0, 1);

    engine::InputQueue& queue = engine::InputQueue::Current();
    const engine::Vector2 screen(static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height()));
    // The press takes a frame of its own; the first move follows on the next one.
    if (!pressed_) {
        const engine::Vector2 share = kPressPoints[static_cast<size_t>(pressPoint_)];
        finger_ = share * screen;
        queue.Press(finger_);
        pressed_ = true;
        moved_ = false;
        ++presses_;
        return;
    }
    // The counter only goes up on frames where a move was already made and the cleaner still
    // stands, so the fourth such frame triggers the switch. The next press then uses the following
    // point in the list, wrapping round at the end.
    if (moved_ && glm::length(body.velocity) < 1e-4f && ++unanswered_ > 3) {
        // The moves reach no level: something on screen takes the press.
        unanswered_ = 0;
        pressPoint_ = (pressPoint_ + 1) % static_cast<int>(kPressPoints.size());
        Lift();
        return;
    }
    // Slows down near the waypoint: a distance of 0.25 allows at most 2.5, and the added 0.5 keeps
    // it from creeping to a halt. Dividing the speed by VELOCITY_PER_PIXEL gives the pixels to
    // move in this frame. The first move after a press has a fixed length instead.
    const float speed = std::min(SPEED, distance * 8.0f + 0.5f);
    // The cleaner's velocity is half the pixels of each update, whatever the frame rate.
    const engine::Vector2 step =
        direction * (moved_ ? speed / CleanerController::VELOCITY_PER_PIXEL : FIRST_MOVE_PIXELS);
    finger_ += step;
    queue.Move(finger_);
    if (moved_ && glm::length(body.velocity) >= 1e-4f) unanswered_ = 0;
    moved_ = true;
    // Lifted before it leaves the middle of the screen; put down again next frame.
    const engine::Vector2 share = finger_ / screen;
    // On a screen 1000 pixels wide the finger may roam from 150 to 850. All the press points lie
    // inside these limits, so a new press always has room to move.
    if (share.x < 0.15f || share.x > 0.85f || share.y < 0.3f || share.y > 0.75f) Lift();
}

}  // namespace bot

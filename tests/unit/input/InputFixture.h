#pragma once
// A runtime with an input manager and a fake camera: 100 screen pixels are one
// world unit at every depth (orthographic), and objects are pickable inside a
// screen rectangle registered for them. Enough to drive picking and gestures
// without the physics module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"

namespace input_test {

using namespace engine;

struct Pickable {
    Ref<GameObject> object;
    Vector2 min, max;  // screen rectangle
};

struct InputFixture : ::testing::Test {
    Runtime runtime;
    InputManager& input = InputManager::Current();
    Gestures& gestures = input.gestures();
    InputQueue& queue = input.queue();
    InputDriver driver{runtime};
    std::vector<Pickable> pickables;

    InputFixture() {
        input.SetWorldRaycast([this](Vector2 p, unsigned mask) -> std::optional<PickHit> {
            for (const auto& pk : pickables) {
                GameObject* o = pk.object.get();
                if (!o || !o->activeInHierarchy() || !(mask & (1u << o->layer()))) continue;
                if (p.x < pk.min.x || p.x > pk.max.x || p.y < pk.min.y || p.y > pk.max.y) continue;
                PickHit hit;
                hit.gameObject = o;
                hit.point = {p.x / 100.0f, p.y / 100.0f, o->transform().position().z};
                return hit;
            }
            return std::nullopt;
        });
        input.SetScreenToWorld(
            [](Vector2 p, const Vector3& depthOf) { return Vector3(p.x / 100.0f, p.y / 100.0f, depthOf.z); });
        input.SetWorldToScreen([](const Vector3& w) { return std::optional<Vector2>(Vector2(w.x, w.y) * 100.0f); });
    }

    // An object at world (x, y, z) that picks within `half` pixels of its screen point.
    GameObject* MakePickable(const std::string& name, Vector3 world, float half = 50.0f) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(world);
        const Vector2 s = Vector2(world.x, world.y) * 100.0f;
        pickables.push_back({o, s - Vector2(half), s + Vector2(half)});
        return o;
    }
};

// Every gesture event as "Kind:picked" lines, in order.
struct GestureLog {
    std::vector<std::string> lines;
    std::vector<Gesture> gestures;
    std::vector<Connection> connections;

    explicit GestureLog(Gestures& g) {
        Listen(g.onTouchStart, "TouchStart");
        Listen(g.onDragStart, "DragStart");
        Listen(g.onDrag, "Drag");
        Listen(g.onDragEnd, "DragEnd");
        Listen(g.onSwipeStart, "SwipeStart");
        Listen(g.onSwipe, "Swipe");
        Listen(g.onSwipeEnd, "SwipeEnd");
        Listen(g.onTap, "Tap");
        Listen(g.onTouchEnd, "TouchEnd");
    }
    void Listen(Event<const Gesture&>& event, std::string kind) {
        connections.push_back(event.Connect([this, kind](const Gesture& g) {
            lines.push_back(kind + ":" + (g.pickedObject ? g.pickedObject->name() : std::string("-")));
            gestures.push_back(g);
        }));
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    bool AnyStartsWith(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

}  // namespace input_test

#pragma once
// Sorting levels built in code the way their templates build them: a level
// root with the controller, slot objects, items with a box collider, a
// countdown text under a canvas, and a straight-on orthographic camera so a
// screen point maps to the same x and y at every depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Boot.h"
#include "levels/sortgroup/SortGroupController.h"
#include "levels/sortstuff/SortStuffController.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "levels/sortstuff/SortStuffTimer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace levels_test {

using namespace engine;

struct SortingFixture : ::testing::Test {
    Runtime runtime;
    PhysicsWorld& physics = runtime.Service<PhysicsWorld>();
    InputManager& input = InputManager::Current();
    InputDriver driver{runtime};
    std::vector<bool> results;
    int starts = 0;
    GameObject* root = nullptr;
    Camera* camera = nullptr;

    SortingFixture() {
        SettingsStore::OpenInMemory();
        Random::InitState(5);
        RegisterAllComponents();
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 8;
    }
    ~SortingFixture() override { SettingsStore::Close(); }

    // An inactive root carrying controller T, with a countdown; Activate() switches it on.
    template <typename T>
    T* Level(float timerDuration = 30) {
        root = GameObject::Create("Level", nullptr, false);
        GameObject* canvas = GameObject::Create("TimerCanvas", &root->transform());
        canvas->AddComponent<Canvas>();
        GameObject* timerObject = GameObject::Create("Timer", &canvas->transform());
        auto* text = timerObject->AddComponent<Text>();
        auto* timer = timerObject->AddComponent<SortStuffTimer>();
        timer->txtTimer = text;
        auto* level = root->AddComponent<T>();
        level->timer = timer;
        level->timerDuration = timerDuration;
        level->winAnimMoveDuration = 0.2f;
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
        return level;
    }

    GameObject* Slot(SortStuffController& level, const std::string& name, Vector3 position) {
        GameObject* slot = GameObject::Create(name, &root->transform());
        slot->transform().SetPosition(position);
        level.slots.emplace_back(slot);
        return slot;
    }

    SortStuffDragable* Item(const std::string& name, int kind, Vector3 position) {
        GameObject* o = GameObject::Create(name, &root->transform());
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = {1, 1, 1};
        auto* item = o->AddComponent<SortStuffDragable>();
        item->ItemId = kind;
        return item;
    }

    // Something pickable that is not an item (a shelf board).
    GameObject* Board(Vector3 position) {
        GameObject* o = GameObject::Create("Board", &root->transform());
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = {3, 0.3f, 1};
        return o;
    }

    void Activate() {
        root->SetActive(true);
        runtime.RunFrames(2);  // past the Starts
    }

    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // A finger drag from the item to the world point `to` (x, y).
    void DragTo(SortStuffDragable& item, Vector3 to) {
        driver.Drag(ScreenOf(item.transform().position()), ScreenOf(to), 8);
    }

    // The drop rule alone: the item let go at `at` (x, y), as a drag that ends there leaves it.
    static void ReleaseAt(SortStuffController& level, SortStuffDragable& item, Vector3 at) {
        item.startPosition = item.transform().position();
        item.transform().SetPosition({at.x, at.y, item.transform().position().z});
        level.HandleOn_ItemEndDrag(item);
    }

    // A release point over a slot as a finger leaves it: a little off the
    // centre. (Exactly on the centre the released item itself stands on the
    // slot, which then counts as taken.)
    static Vector3 Near(Vector3 slot) { return slot + Vector3(0.2f, -0.1f, 0); }

    static std::string TimerText(const SortStuffController& level) { return level.timer->txtTimer->text; }
};

}  // namespace levels_test

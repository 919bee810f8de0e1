#pragma once
// A runtime with physics, input and an in-memory settings store, and builders
// for Drop the bottle scenes made in code the way the level templates make
// them: a floor tagged "Floor", an optional table, kinematic bottles under a
// root that carries the level controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Boot.h"
#include "levels/dropthebottle/BottleController.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/SettingsStore.h"

namespace levels_test {

using namespace engine;

// Journals the floor contacts of a bottle with the frame they came in.
class FloorContacts : public Component {
public:
    std::vector<uint64_t> frames;
    void OnCollisionEnter(const Collision& c) override {
        if (c.gameObject && c.gameObject->CompareTag(Tags::Floor)) frames.push_back(Time::frameCount());
    }
};

struct LevelFixture : ::testing::Test {
    Runtime runtime;
    PhysicsWorld& physics = runtime.Service<PhysicsWorld>();
    InputManager& input = InputManager::Current();
    InputDriver driver{runtime};
    std::vector<bool> results;
    int starts = 0;

    static constexpr float kBottleY = 2.0f;  // bottom of a sliding bottle, above a floor at y = 0

    LevelFixture() {
        SettingsStore::OpenInMemory();
        Random::InitState(7);
        ::Layers::RegisterNames();
    }
    ~LevelFixture() override { SettingsStore::Close(); }

    static GameObject* Box(const std::string& name, Vector3 position, Vector3 size, Transform* parent,
                           std::string tag = "Untagged") {
        GameObject* o = GameObject::Create(name, parent);
        o->SetTag(std::move(tag));
        o->transform().SetLocalPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }

    static BottleController* Bottle(const std::string& name, Transform* parent, float x) {
        GameObject* o = GameObject::Create(name, parent);
        o->SetTag(std::string(Tags::Player));
        o->transform().SetLocalPosition({x, kBottleY + 0.5f, 0});
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = 10;
        body->isKinematic = true;
        o->AddComponent<BoxCollider>()->size = {0.4f, 1.0f, 0.4f};  // as in the level templates
        auto* bottle = o->AddComponent<BottleController>();
        bottle->rb = body;
        bottle->hitBottleParticle = Particle("Hit", o);
        bottle->bottleBrokenParticle = Particle("Broken", o);
        bottle->indicator = GameObject::Create("Indicator", &o->transform());
        o->AddComponent<FloorContacts>();
        return bottle;
    }

    static ParticleSystem* Particle(const std::string& name, GameObject* parent) {
        auto* p = GameObject::Create(name, &parent->transform())->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->looping = false;
        p->duration = 30;  // stays "playing" until stopped, so a test can see whether it was started
        return p;
    }

    // A level of `bottles` bottles over a floor; with a table when `tableWidth` > 0.
    DropTheBottleController* Level(int bottles, float tableWidth = 0, float margin = 1.5f, float moveSpeed = 2) {
        GameObject* root = GameObject::Create("DropTheBottle", nullptr, false);
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, &root->transform(), std::string(Tags::Floor));
        if (tableWidth > 0) Box("Table", {0, 0.5f, 0}, {tableWidth, 1, 2}, &root->transform());
        GameObject* holder = GameObject::Create("Bottles", &root->transform());
        for (int i = 0; i < bottles; ++i) Bottle("Bottle" + std::to_string(i + 1), &holder->transform(), 0);
        auto* level = root->AddComponent<DropTheBottleController>();
        level->margin = margin;
        level->moveSpeed = moveSpeed;
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
        root->SetActive(true);
        return level;
    }

    static BottleController& BottleAt(DropTheBottleController& level, int i) {
        return *level.bottles[static_cast<size_t>(i)];
    }

    void Tap() { driver.Tap({540, 960}); }
};

}  // namespace levels_test

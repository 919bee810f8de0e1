/*
 * Builds small physics scenes and logs the contact hooks their objects receive. A test creates
 * objects with the fixture's helpers, adds a Recorder to those it wants to listen on, and advances
 * time with Steps. During those steps the hooks append to the Recorder's entries, which the test
 * then reads raw or through the summarising methods. The log belongs to the component, so it must
 * be read while its object still exists.
 */
#pragma once
// A runtime whose every frame is exactly one 0.02 s fixed step, plus helpers
// to build floors, balls and a recorder of contact hooks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

using namespace engine;

// Journals every contact hook as "<hook> <other object>" with the step it came in.
class Recorder : public Component {
public:
    // Trigger hooks carry no contact data, so for them the fields from contacts down keep their
    // zero defaults.
    struct Entry {
        std::string text;
        uint64_t frame;
        int contacts = 0;
        Vector3 normal{0.0f};
        Vector3 relativeVelocity{0.0f};
        Vector3 point{0.0f};  // of the first contact
    };
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Add("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Add("TriggerExit", c); }

    // Journal with runs of repeated entries collapsed: "A, B x3, C".
    std::vector<std::string> Collapsed() const {
        std::vector<std::string> out;
        std::string last;
        int run = 0;
        auto flush = [&] {
            // The run is zero only before the first entry, so this guard keeps a blank line out of
            // the result.
            if (run) out.push_back(run == 1 ? last : last + " x" + std::to_string(run));
        };
        for (const Entry& e : entries) {
            if (e.text == last) {
                ++run;
                continue;
            }
            flush();
            last = e.text;
            run = 1;
        }
        flush();
        return out;
    }
    // Same, but runs of "Stay" shown without a count (their number depends on timing).
    std::vector<std::string> Phases() const {
        // Compares with the last text kept, so only adjacent repeats merge, whichever hook they
        // come from. Stay A, Stay A, Exit A gives two lines, but Stay A, Stay B, Stay A remains
        // three.
        std::vector<std::string> out;
        for (const Entry& e : entries)
            if (out.empty() || out.back() != e.text) out.push_back(e.text);
        return out;
    }
    int Count(const std::string& text) const {
        int n = 0;
        // Matches the whole text, hook and name together; each match adds one.
        for (const Entry& e : entries) n += e.text == text;
        return n;
    }
    std::vector<Entry> entries;

private:
    void Add(const char* hook, const Collision& c) {
        Entry e{std::string(hook) + " " + c.gameObject->name(),
                Time::frameCount(),
                c.contactCount(),
                {},
                c.relativeVelocity};
        // A collision may arrive without contact points, so the first one is read only if it
        // exists; otherwise normal and point stay zero.
        if (c.contactCount() > 0) {
            e.normal = c.GetContact(0).normal;
            e.point = c.GetContact(0).point;
        }
        entries.push_back(e);
    }
    void Add(const char* hook, Collider& c) {
        entries.push_back({std::string(hook) + " " + c.gameObject().name(), Time::frameCount()});
    }
};

struct PhysicsTest : ::testing::Test {
    // Must be declared before world, because members are initialised in order and world is fetched
    // from this runtime.
    Runtime runtime{std::make_unique<FixedStepClock>(0.02f)};
    PhysicsWorld& world = runtime.Service<PhysicsWorld>();

    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                    Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().SetPosition(position);
        // The size goes on the collider and the transform's scale is untouched. No Rigidbody is
        // added, so the box is static unless the test or a parent supplies one.
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // Centred at -0.5 and 1 thick, so its top is at y = 0 and a default ball rests with its centre
    // at 0.5.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
    GameObject* Ball(const std::string& name, const Vector3& position, float radius = 0.5f, float mass = 1) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->radius = radius;
        o->AddComponent<Rigidbody>()->mass = mass;
        return o;
    }
    void Steps(int n) { runtime.RunFrames(n); }
};

}  // namespace physics_test

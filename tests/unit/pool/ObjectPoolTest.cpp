/*
 * Drives the shared object pool with a factory that counts what it makes and a component that
 * writes its hook calls to a journal. Setup empties the journal and registers the factory before a
 * test body runs. An object goes from the factory to its taker, back to the idle store on return
 * and out again on a later take; pointers, idle counts, the made counter and the journal show
 * which of these steps took place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/pool/ObjectPool.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

class Coin : public Component {
public:
    void Awake() override { journal.push_back("Awake"); }
    void OnEnable() override { journal.push_back("OnEnable"); }
    void OnDisable() override { journal.push_back("OnDisable"); }
};

struct ObjectPoolTest : ::testing::Test {
    void SetUp() override {
        journal.clear();
        // The factory captures the fixture, so it is registered again for each test and counts
        // into that test's own counter.
        pool.Register("Coin", [this](Transform* parent) {
            ++made;
            GameObject* o = GameObject::Create("Coin", parent);
            o->AddComponent<Coin>();
            return o;
        });
    }
    Runtime runtime;
    ObjectPool& pool = ObjectPool::Instance();
    int made = 0;
};

}  // namespace

TEST_F(ObjectPoolTest, ReturnedObjectIsReusedNotRemade) {
    GameObject* parent = GameObject::Create("Hud");
    GameObject* first = pool.Take("Coin", {1, 2, 3}, math::Euler(0, 90, 0), &parent->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), &parent->transform());
    EXPECT_NEAR(first->transform().position().y, 2.0f, 1e-5f);
    EXPECT_TRUE(first->activeInHierarchy());

    pool.Return(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.IdleCount("Coin"), 1);
    // Dropping the hooks of the first take and return leaves a lone OnEnable to prove that reuse
    // does not run Awake again.
    journal.clear();

    GameObject* second = pool.Take("Coin", {5, 0, 0}, math::Identity());
    EXPECT_EQ(second, first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(second->transform().parent(), nullptr);
    EXPECT_NEAR(second->transform().position().x, 5.0f, 1e-5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnEnable"}));  // woken once, re-enabled on reuse
    EXPECT_EQ(pool.IdleCount("Coin"), 0);
}

TEST_F(ObjectPoolTest, PrewarmedObjectsWaitInactive) {
    pool.Prewarm("Coin", 3);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.IdleCount("Coin"), 3);
    EXPECT_TRUE(journal.empty());  // inactive from the start: no hooks ran yet
    GameObject* a = pool.Take("Coin");
    GameObject* b = pool.Take("Coin");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(made, 3);
}

TEST_F(ObjectPoolTest, BadUsesAreLoggedAndSafe) {
    LogCapture log;
    EXPECT_EQ(pool.Take("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("ObjectPool: no factory for 'Nope'"));

    pool.Register("Broken", [](Transform*) -> GameObject* { return nullptr; });
    EXPECT_EQ(pool.Take("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("made nothing"));

    GameObject* coin = pool.Take("Coin");
    pool.Return(coin);
    // A second idle entry for one object would let two takers share it, so the count must stay at
    // 1.
    pool.Return(coin);
    EXPECT_TRUE(log.Contains("returned twice"));
    EXPECT_EQ(pool.IdleCount("Coin"), 1);

    GameObject* stranger = GameObject::Create("Stranger");
    // The reference can still be asked after the object is gone, when the raw pointer must not be
    // used.
    Ref<GameObject> strangerRef(stranger);
    pool.Return(stranger);
    runtime.Tick();
    EXPECT_FALSE(strangerRef);  // not the pool's: destroyed

    // An idle object destroyed by someone else drops out; the pool makes a new one.
    GameObject::DestroyImmediate(pool.Take("Coin"));
    // The first take made one coin; with that one destroyed while out, the next take must call the
    // factory, so made goes from 1 to 2.
    EXPECT_EQ(pool.IdleCount("Coin"), 0);
    EXPECT_NE(pool.Take("Coin"), nullptr);
    EXPECT_EQ(made, 2);
}

// Ray casts: ordering, layer masks, triggers and compound children.
#include "unit/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// The colliders' near faces lie on the ray at z = 1.5, 3.5, 5.5 and 7.5. Wall is created before
// Hidden although it is farther away, so a nearest-first result can't come from creation order.
struct RaycastTest : PhysicsTest {
    void SetUp() override {
        // Along +z from the origin: a trigger, a decoration on its own layer, then the wall.
        GameObject* zone = Box("Zone", {0, 0, 2}, {1, 1, 1});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        GameObject* decor = GameObject::Create("Decor");
        decor->transform().SetPosition({0, 0, 4});
        decor->AddComponent<SphereCollider>()->radius = 0.5f;
        decor->SetLayer(kDecorLayer);
        Box("Wall", {0, 0, 8}, {4, 4, 1});
        GameObject* hidden = Box("Hidden", {0, 0, 6}, {1, 1, 1});
        hidden->SetLayer(Layers::kIgnoreRaycast);
    }
    static constexpr int kDecorLayer = 9;
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.gameObject->name());
        return out;
    }
};

TEST_F(RaycastTest, RaycastAllIsNearestFirstAndHonoursMasksAndTriggers) {
    const Vector3 origin(0, 0, 0), forward(0, 0, 1);
    auto all = Physics::RaycastAll(origin, forward);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Zone", "Decor", "Wall"}));
    ASSERT_EQ(all.size(), 3u);
    // Distances run to the surface, not the centre: 2 - 0.5 = 1.5 for the zone, 4 - 0.5 = 3.5 for
    // the sphere and 8 - 0.5 = 7.5 for the wall.
    EXPECT_NEAR(all[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(all[1].distance, 3.5f, 1e-3f);
    EXPECT_NEAR(all[2].distance, 7.5f, 1e-3f);
    EXPECT_NEAR(glm::length(all[2].point - Vector3(0, 0, 7.5f)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(all[2].normal - Vector3(0, 0, -1)), 0, 1e-3f);

    EXPECT_EQ(Names(Physics::RaycastAll(origin, forward, 100, Physics::kDefaultRaycastLayers,
                                        QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Decor", "Wall"}));
    // Only the full mask brings in Hidden, which the default layers leave out.
    EXPECT_EQ(Names(Physics::RaycastAll(origin, forward, 100, Layers::kEverything)),
              (std::vector<std::string>{"Zone", "Decor", "Hidden", "Wall"}));
    // The range of 5 ends before the wall's face at 7.5.
    EXPECT_EQ(Names(Physics::RaycastAll(origin, forward, 5)), (std::vector<std::string>{"Zone", "Decor"}));
}

TEST_F(RaycastTest, RaycastReturnsTheNearestObstacleAfterFiltering) {
    // Clearing bit 9 drops Decor, the default layers already omit Hidden, and ignoring triggers
    // drops Zone, which leaves only the wall.
    const unsigned obstacles = Physics::kDefaultRaycastLayers & ~(1u << kDecorLayer);
    // The direction has length 3 on purpose: the distance must still come back as 7.5 world units,
    // not 2.5 multiples of the direction.
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 3}, 100, obstacles, QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Wall");
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);

    hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Zone");

    // Changes what queries do when they pass no trigger setting of their own, so the same ray now
    // passes through Zone.
    world.queriesHitTriggers = false;
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1})->gameObject->name(), "Decor");
    // With Zone ignored, the nearest surface is Decor's at 3.5, just out of reach.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));  // no direction: no hit, no crash
}

TEST_F(RaycastTest, HitsNameTheChildColliderOfACompoundAndSeeMovedTransforms) {
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().SetPosition({10, 0, 0});
    for (float z : {-1.0f, 1.0f}) {
        GameObject* part = GameObject::Create(z < 0 ? "Rear" : "Front", &cart->transform());
        part->transform().SetLocalPosition({0, 0, z});
        // Each part is 0.5 deep, so the near faces are at z = -1.25 and 0.75. From z = -5 the
        // front one is 5.75 away.
        part->AddComponent<BoxCollider>()->size = {1, 1, 0.5f};
    }
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto hits = Physics::RaycastAll({10, 0, -5}, {0, 0, 1});
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Rear", "Front"}));
    // The hit names the child that owns the collider, while its rigidbody is the one on the
    // parent.
    EXPECT_EQ(hits[0].rigidbody.get(), rb);
    EXPECT_NEAR(hits[1].distance, 5.75f, 1e-3f);

    // A move between steps is seen by the next query.
    cart->transform().SetPosition({20, 0, 0});
    // No step runs after the move, so both checks matter: the old place must be empty and the new
    // one occupied.
    EXPECT_FALSE(Physics::Raycast({10, 0, -5}, {0, 0, 1}));
    EXPECT_EQ(Physics::Raycast({20, 0, -5}, {0, 0, 1})->gameObject->name(), "Rear");
}

}  // namespace

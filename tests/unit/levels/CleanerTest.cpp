/*
 * Checks a level in which a dragged cleaner gathers dirt and loses to booms. Touch moves become
 * the velocity of the cleaner's body, physics triggers report what it meets, and the controller's
 * callbacks record starts and the final result. Dirt and booms are placed under the inactive root
 * before Begin activates it, so the level finds them when it starts. Build throws the whole level
 * away and makes another, which lets one test run several cases but leaves earlier pointers into
 * the level dangling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Boot.h"
#include "levels/cleaner/CleanerController.h"
#include "levels/cleaner/CleanerKey.h"
#include "levels/cleaner/CleanerObstacle.h"
#include "levels/shared/BoomObstacle.h"
#include "levels/shared/Tags.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Gestures.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;

namespace {

// A floor seen straight on by a camera at z = -10: the cleaner at the origin,
// dirt and booms placed by each test. Nothing but the cleaner, the dirt and
// the booms can be picked, so the screen's corners are empty.
struct CleanerTest : ::testing::Test {
    Runtime runtime;
    InputDriver driver{runtime};
    GameObject* root = nullptr;
    CleanerController* level = nullptr;
    Rigidbody* body = nullptr;
    GameObject* model = nullptr;
    std::vector<bool> results;
    int starts = 0;

    CleanerTest() {
        SettingsStore::OpenInMemory();
        ResetEngineForTests();
        InstallEngineServices({.openAudioDevice = false});
        RegisterAllComponents();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
        Build();
    }
    ~CleanerTest() override { SettingsStore::Close(); }

    // A fresh, not yet active level (the previous one, if any, is gone).
    void Build() {
        // Immediate, so no collider or controller of the old level is left when the new one is
        // made.
        if (root) GameObject::DestroyImmediate(root);
        results.clear();
        starts = 0;
        root = GameObject::Create("Cleaner", nullptr, false);
        GameObject* cleaner = GameObject::Create("Robot", &root->transform());
        // Both names are written in full because the using directive makes a bare Layers ambiguous
        // between the engine's and the game's.
        cleaner->SetLayer(engine::Layers::NameToLayer(::Layers::Player));
        cleaner->AddComponent<SphereCollider>()->radius = 0.3f;
        body = cleaner->AddComponent<Rigidbody>();
        // Without gravity the body moves as it is steered instead of falling down the screen.
        body->useGravity = false;
        // Keeps the body on the plane z = 0, where dirt and booms lie, and stops contacts from
        // turning it. The facing is shown by the child model instead.
        body->constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation;
        model = GameObject::Create("Model", &cleaner->transform());
        level = root->AddComponent<CleanerController>();
        level->cleaner = body;
        level->cleanerChild = &model->transform();
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
    }

    CleanerObstacle* Dirt(Vector3 at) {
        GameObject* o = GameObject::Create("Dirt", &root->transform());
        o->transform().SetLocalPosition(at);
        auto* zone = o->AddComponent<SphereCollider>();
        // With the cleaner's radius of 0.3, dirt is touched once the centres are closer than 0.5;
        // for a boom, with 0.25, the distance is 0.55.
        zone->radius = 0.2f;
        zone->isTrigger = true;
        return o->AddComponent<CleanerObstacle>();
    }
    BoomObstacle* Boom(Vector3 at) {
        GameObject* o = GameObject::Create("Boom", &root->transform());
        o->transform().SetLocalPosition(at);
        auto* zone = o->AddComponent<SphereCollider>();
        zone->radius = 0.25f;
        zone->isTrigger = true;
        auto* boom = o->AddComponent<BoomObstacle>();
        auto* particle = GameObject::Create("Explosion", &o->transform())->AddComponent<ParticleSystem>();
        particle->playOnAwake = false;
        // Long enough for the explosion to be still playing when a test looks at it.
        particle->duration = 30;
        boom->explosionParticle = particle;
        return boom;
    }
    void Begin() {
        root->SetActive(true);
        runtime.Tick();
    }
    // A finger: pressed somewhere, moved a number of pixels a frame, lifted.
    Vector2 finger{0, 0};
    void Press(Vector2 at) {
        finger = at;
        InputManager::Current().queue().Press(at);
        runtime.Tick();
    }
    void Move(Vector2 step, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            finger += step;
            InputManager::Current().queue().Move(finger);
            runtime.Tick();
        }
    }
    void Release() {
        InputManager::Current().queue().Release(finger);
        runtime.Tick();
    }
    // Press at `from`, move past the drag threshold in the direction of `step`, then `frames` moves of `step`.
    void Steer(Vector2 from, Vector2 step, int frames) {
        Press(from);
        // Scales the first move to 12 pixels along the same direction: a step of (8, 8) is about
        // 11.3 long and becomes roughly (8.5, 8.5). The step must not be zero, as its length is
        // the divisor.
        Move(step * (12.0f / glm::length(step)));
        Move(step, frames);
        Release();
    }
    Vector3 position() const { return body->transform().position(); }
};

TEST_F(CleanerTest, DragFromAnEmptyCornerOrFromTheCleanerSteersIt) {
    // Far from the cleaner's path, so the level has dirt to count but is not won during the test.
    Dirt({3, 3, 0});
    Begin();
    struct Case {
        const char* name;
        Vector2 from;
    };
    const Vector2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    for (const Case c : {Case{"empty corner", {40, 40}}, Case{"on the cleaner", centre}}) {
        SCOPED_TRACE(c.name);
        // Confirms that the two cases differ as meant: the corner's ray meets nothing pickable,
        // while the centre's meets the cleaner.
        const bool picksNothing = !InputManager::Current().Raycast(c.from, Gestures::Current().pickableLayers);
        EXPECT_EQ(picksNothing, std::string(c.name) == "empty corner");
        const float x0 = position().x;
        const int startsBefore = starts;
        Press(c.from);
        Move({12, 0});
        Move({6, 0}, 10);
        // The last move was 6 pixels, so the speed is 3. At 1/60 s a frame, ten frames then cover
        // 0.5 units, comfortably above the 0.3 asked for.
        EXPECT_FLOAT_EQ(body->velocity.x, 3.0f) << "half the last move's pixels";
        EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
        EXPECT_GT(position().x, x0 + 0.3f);
        EXPECT_EQ(starts, startsBefore + 1);
        // A finger held still keeps the cleaner going; lifting it stops it.
        const float x1 = position().x;
        runtime.RunFrames(10);
        EXPECT_FLOAT_EQ(body->velocity.x, 3.0f);
        EXPECT_GT(position().x, x1 + 0.3f);
        Release();
        EXPECT_EQ(body->velocity, Vector3(0, 0, 0));
        // The second case presses the screen centre, so the cleaner has to be back at the origin
        // to be under the finger.
        body->transform().SetPosition({0, 0, 0});
        runtime.Tick();
    }
    EXPECT_TRUE(results.empty());
}

// A drag of (1, 8) is about 7 degrees off up and must leave the model alone. The two upward cases
// start at 35 degrees rather than 0 because a model turned to face up would otherwise look the
// same as one left alone.
TEST_F(CleanerTest, ModelTurnsToFaceTheDragExceptWithinTenDegreesOfUp) {
    Dirt({3, 3, 0});
    Begin();
    struct Case {
        const char* name;
        Vector2 step;
        float before, after;  // model's z angle, degrees
    };
    for (const Case c :
         {Case{"right", {8, 0}, 0, -90}, Case{"left", {-8, 0}, 0, 90}, Case{"down", {0, -8}, 0, 180},
          Case{"up", {0, 8}, 35, 35}, Case{"nearly up", {1, 8}, 35, 35}, Case{"up and right", {8, 8}, 0, -45}}) {
        SCOPED_TRACE(c.name);
        model->transform().SetLocalEulerAngles({0, 0, c.before});
        Steer({40, 40}, c.step, 8);
        runtime.RunFor(0.2f);
        const Quaternion expected = math::Euler({0, 0, c.after});
        // A quaternion and its negative are the same rotation, hence the absolute value; it also
        // makes 180 and -180 degrees agree. The dot is the cosine of half the angle between them,
        // so 0.9995 allows about 3.6 degrees.
        const float dot = std::abs(glm::dot(model->transform().localRotation(), expected));
        EXPECT_GT(dot, 0.9995f) << "model at " << model->transform().localEulerAngles().z;
        body->transform().SetPosition({0, 0, 0});
        runtime.Tick();
    }
    // The table behind it: screen up is 0, right is negative.
    EXPECT_FLOAT_EQ(CleanerController::SignedTurn({1, 0}), -90.0f);
    EXPECT_FLOAT_EQ(CleanerController::SignedTurn({-1, 0}), 90.0f);
    EXPECT_FLOAT_EQ(CleanerController::SignedTurn({0, -1}), 180.0f);
    EXPECT_FLOAT_EQ(CleanerController::SignedTurn({0, 1}), 0.0f);
}

// The two near dirt objects lie 0.05 above and below the cleaner's straight path, so it comes
// within reach of both in one physics step, at about x = 0.5. The third keeps the level open until
// it is collected too.
TEST_F(CleanerTest, TwoDirtObjectsAtOnceBothCountAndTheLastOneWins) {
    // Held by Ref because collected dirt is destroyed; the handle then reads false instead of
    // dangling.
    Ref<CleanerObstacle> a(Dirt({1, 0.05f, 0}));
    Ref<CleanerObstacle> b(Dirt({1, -0.05f, 0}));
    CleanerObstacle* far = Dirt({-2, 2, 0});
    Begin();
    ASSERT_EQ(level->obstacleCount(), 3);
    Press({40, 40});
    Move({12, 0});
    // Stops at the first hit on either object, so the check below can tell whether both were hit
    // together. The frame limit ends the loop if none is reached.
    for (int frame = 0; frame < 120 && !a->isHited && !b->isHited; ++frame) Move({4, 0});
    Release();
    // Fatal if either object is already gone, since both are dereferenced on the next line.
    ASSERT_TRUE(a && b) << "still on their way in";
    EXPECT_TRUE(a->isHited && b->isHited) << "both in the same step";
    runtime.RunFor(CleanerObstacle::SUCK_TIME + 0.1f);
    EXPECT_FALSE(a || b);
    EXPECT_EQ(level->collectedObstacles, 2);
    EXPECT_TRUE(results.empty());

    Ref<GameObject> farObject(&far->gameObject());
    // Placed straight onto the last dirt object, so no steering is needed to reach it.
    body->transform().SetPosition({-2, 2, 0});
    runtime.RunFor(CleanerObstacle::SUCK_TIME + 0.1f);
    EXPECT_FALSE(farObject) << "a collected dirt object is destroyed";
    EXPECT_EQ(level->collectedObstacles, 3);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(level->isPlaying);
}

// Visits dirt and boom in both orders. The first contact decides the result and the second must
// not add another, though it still has its effect on the object it meets.
TEST_F(CleanerTest, ABoomLosesOnlyWhileTheLevelIsPlaying) {
    struct Case {
        const char* name;
        bool dirtFirst;
        std::vector<bool> results;
    };
    for (const Case& c : {Case{"boom after the last dirt", true, {true}}, Case{"boom first", false, {false}}}) {
        SCOPED_TRACE(c.name);
        Ref<CleanerObstacle> dirt(Dirt({1.5f, 0, 0}));
        BoomObstacle* boom = Boom({-1.5f, 0, 0});
        root->SetActive(true);
        runtime.Tick();
        for (int visit = 0; visit < 2; ++visit) {
            // With dirtFirst true the visits go to dirt, then boom; with it false the comparison
            // flips and the boom comes first.
            const bool toDirt = (visit == 0) == c.dirtFirst;
            body->transform().SetPosition({toDirt ? 1.5f : -1.5f, 0, 0});
            runtime.RunFor(0.5f);
        }
        EXPECT_EQ(results, c.results);
        // Collected dirt may already be destroyed, so an empty handle counts as collected and
        // isHited is read only otherwise.
        EXPECT_TRUE(!dirt || dirt->isHited) << "collected either way";
        EXPECT_FALSE(boom->gameObject().activeSelf()) << "the boom explodes either way";
        EXPECT_TRUE(boom->explosionParticle->isPlaying());
        EXPECT_EQ(boom->explosionParticle->transform().parent(), &body->transform()) << "it rides on the cleaner";

        // Once decided, drags start nothing new and no longer move the cleaner.
        const Vector3 at = position();
        Steer({40, 40}, {6, 0}, 10);
        EXPECT_EQ(position(), at);
        EXPECT_EQ(results, c.results);
        // Replaces the decided level and clears the recorded results for the next case.
        Build();
    }
}

TEST_F(CleanerTest, ALevelWithoutDirtSaysSoAndOnlyABoomEndsIt) {
    Boom({1, 0, 0});
    // Set up before Begin, because activating the level is what brings out the message.
    LogCapture log;
    Begin();
    EXPECT_EQ(log.Count("no CleanerObstacle"), 1);
    // Six pixels a move give a speed of 3, so thirty frames of 1/60 s could cover 1.5 units. The
    // boom at x = 1 is touched from about x = 0.45.
    Steer({40, 40}, {6, 0}, 30);
    runtime.RunFor(0.3f);
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(CleanerTest, APutAwayLevelIgnoresDrags) {
    Dirt({3, 3, 0});
    Begin();
    // Switched off after it has started, so the level has to stop listening to drags and not
    // merely wait for its first frame.
    root->SetActive(false);
    Steer({40, 40}, {6, 0}, 10);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(body->velocity, Vector3(0, 0, 0));
}

// The key stands outside the level's root, which stays inactive here, so the outcome rests on the
// key and its visitor. The two visitors differ only in their layer.
TEST_F(CleanerTest, KeyGoesToTheCleanerOnly) {
    struct Case {
        bool onPlayerLayer;
        bool picked;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.onPlayerLayer ? "player layer" : "default layer");
        GameObject* keyObject = GameObject::Create("Key");
        keyObject->transform().SetPosition({5, 0, 0});
        auto* zone = keyObject->AddComponent<BoxCollider>();
        zone->isTrigger = true;
        auto* key = keyObject->AddComponent<CleanerKey>();
        GameObject* visitor = GameObject::Create("Visitor");
        visitor->transform().SetPosition({5, 3, 0});
        if (c.onPlayerLayer) visitor->SetLayer(engine::Layers::NameToLayer(::Layers::Player));
        visitor->AddComponent<SphereCollider>()->radius = 0.2f;
        // Its default gravity drops the visitor from y = 3 onto the key, and as the key is a
        // trigger it passes through.
        visitor->AddComponent<Rigidbody>();  // falls through the key
        runtime.RunFor(1.5f);
        EXPECT_EQ(key->isHited, c.picked);
        // Both go at once, so that the next case's visitor meets its own key and nothing left
        // over.
        GameObject::DestroyImmediate(keyObject);
        GameObject::DestroyImmediate(visitor);
    }
}

}  // namespace

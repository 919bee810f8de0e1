/*
 * Builds a small window-cleaning level in code and plays its two stages by touch: spraying with
 * the bottle, then wiping with the mop. The helpers queue touches and tick the runtime, the drags
 * move the held object, and the controller turns its position into splashes, the change of stage
 * and the win. Build wires the controller under an inactive root and activates it last, so its
 * fields are set before the level starts. The fixture's `finger` carries the touch position from
 * one helper to the next, so a press has to come before moves and a release. Callbacks collect
 * starts and results for the tests to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Boot.h"
#include "levels/cleanglass/CleanGlassController.h"
#include "levels/cleanglass/CleanGlassDrag.h"
#include "levels/cleanglass/CleanGlassMop.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;

namespace {

// A window seen straight on from z = -10: glass cells at z = 0, the bottle
// in front of them with its nozzle pointing at the glass, the mop hidden at
// the lower left. Splashes are made from a template of bubbles in a row.
struct CleanGlassTest : ::testing::Test {
    Runtime runtime;
    // Built from runtime, so it has to be declared after it.
    InputDriver driver{runtime};
    GameObject* root = nullptr;
    CleanGlassController* level = nullptr;
    GameObject* cells = nullptr;
    GameObject* bottle = nullptr;
    GameObject* mop = nullptr;
    SpriteRenderer* dust = nullptr;
    std::vector<bool> results;
    int starts = 0;
    Vector2 finger{0, 0};

    static constexpr float kBubbleSpacing = 0.3f;

    CleanGlassTest() {
        SettingsStore::OpenInMemory();
        ResetEngineForTests();
        InstallEngineServices({.openAudioDevice = false});
        RegisterAllComponents();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
    }
    ~CleanGlassTest() override { SettingsStore::Close(); }

    // With playOnAwake off, isPlaying tells that the level started the effect. The 30 second
    // duration keeps it playing long enough for the tests to see it.
    static ParticleSystem* Particle(const std::string& name, Transform* parent) {
        auto* p = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->looping = false;
        p->duration = 30;
        return p;
    }

    // `cellCount` cells in rows of 8 from (-1.75, 1.75), 0.5 apart; `bubbles` in a row per splash.
    void Build(int cellCount, int bubbles) {
        // Created inactive, so components can be added and wired in any order before
        // SetActive(true) below wakes them together.
        root = GameObject::Create("CleanGlass", nullptr, false);
        cells = GameObject::Create("Cells", &root->transform());
        for (int i = 0; i < cellCount; ++i) {
            GameObject* cell = GameObject::Create("Cell" + std::to_string(i), &cells->transform());
            // Remainder and whole-number division by 8 give column and row: cell 9 is column 1,
            // row 1, at (-1.25, 1.25). Cells are as wide as their spacing, so a full row has no
            // gaps for the nozzle's ray to slip through.
            cell->transform().SetLocalPosition({-1.75f + 0.5f * (i % 8), 1.75f - 0.5f * (i / 8), 0});
            cell->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.2f};
        }
        dust = GameObject::Create("Dust", &root->transform())->AddComponent<SpriteRenderer>();
        dust->size = {4, 4};

        bottle = GameObject::Create("Bottle", &root->transform());
        bottle->transform().SetLocalPosition({3, 0, -1});
        // The collider is what a touch picks, so Grab depends on it.
        bottle->AddComponent<BoxCollider>()->size = {0.6f, 1.0f, 0.4f};
        auto* sprayer = bottle->AddComponent<CleanGlassDrag>();
        GameObject* nozzle = GameObject::Create("Nozzle", &bottle->transform());
        nozzle->transform().SetLocalPosition({0, 0.4f, 0.3f});

        mop = GameObject::Create("Mop", &root->transform(), false);
        mop->transform().SetLocalPosition({-3, -3, -0.3f});
        mop->AddComponent<Rigidbody>()->isKinematic = true;
        auto* sponge = mop->AddComponent<BoxCollider>();
        // One unit deep around z = -0.3, the sponge reaches from -0.8 to 0.2 and so covers the
        // bubbles at z = -0.1, although it is dragged in front of them.
        sponge->size = {0.4f, 0.4f, 1.0f};
        sponge->isTrigger = true;
        auto* mopDrag = mop->AddComponent<CleanGlassDrag>();
        mop->AddComponent<CleanGlassMop>();

        std::string json = R"({"name": "Splash", "position": [0, 0, -0.1], "children": [)";
        for (int i = 0; i < bubbles; ++i) {
            // Centres the row on the splash: five bubbles sit at -0.6, -0.3, 0, 0.3 and 0.6. They
            // run from left to right, an order the mop tests rely on.
            const float x = (i - (bubbles - 1) * 0.5f) * kBubbleSpacing;
            // The comma goes before each bubble except the first, which keeps the JSON valid, also
            // for a single bubble.
            json += (i ? "," : "") + std::string(R"({"name": "SoapBubble", "position": [)") + std::to_string(x) +
                    R"(, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.08}]})";
        }
        json += "]}";
        splash = Template::Parse(json, "test/Splash");

        level = root->AddComponent<CleanGlassController>();
        level->spriteDust = dust;
        level->sprayer = sprayer;
        level->fireRaycastPos = &nozzle->transform();
        level->mop = mopDrag;
        level->hitCells = &cells->transform();
        level->soapBubbleTemplate = splash;
        level->addSoapBubbleParticle = Particle("AddSoap", &root->transform());
        level->enableMopParticle = Particle("EnableMop", &root->transform());
        level->finishParticle = Particle("Finish", &root->transform());
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
        root->SetActive(true);
        runtime.Tick();
    }
    std::shared_ptr<const Template> splash;

    // The projection is dereferenced unchecked, so `world` must be a point the driver can place on
    // the screen.
    Vector2 ScreenOf(const Vector3& world) const { return *driver.ScreenPointOf(world); }
    void Press(Vector2 at) {
        finger = at;
        InputManager::Current().queue().Press(at);
        runtime.Tick();
    }
    void MoveTo(Vector2 to, int frames = 1) {
        // Kept apart because `finger` changes inside the loop; reading it there would make the
        // steps uneven.
        const Vector2 from = finger;
        for (int i = 1; i <= frames; ++i) {
            finger = from + (to - from) * (float(i) / float(frames));
            InputManager::Current().queue().Move(finger);
            runtime.Tick();
        }
    }
    void Release() {
        InputManager::Current().queue().Release(finger);
        runtime.Tick();
    }
    // Grabs `object` (a move past the drag threshold) and keeps holding it.
    void Grab(GameObject* object) {
        Press(ScreenOf(object->transform().position()));
        // The finger ends up 12 pixels beside the point it pressed. Bring moves by differences, so
        // this offset does no harm.
        MoveTo(finger + Vector2(12, 0));
    }
    // Moves the held object so that its point `handle` comes over world (x, y).
    void Bring(const Transform& held, const Transform& handle, Vector2 world, int frames) {
        const Vector3 at = held.position();
        const Vector3 target = at + Vector3(world.x, world.y, handle.position().z) - handle.position();
        MoveTo(finger + ScreenOf(target) - ScreenOf(at), frames);
    }
    void BringNozzle(Vector2 world, int frames) { Bring(bottle->transform(), *level->fireRaycastPos, world, frames); }
    void BringMop(Vector2 world, int frames) { Bring(mop->transform(), mop->transform(), world, frames); }
    // One splash is stored per sprayed cell, so the list's size counts the sprays.
    int sprays() const { return static_cast<int>(level->soapBubbles.size()); }
    // Sprays one cell and lets go: the nozzle over the first cell.
    void SprayFirstCell() {
        Grab(bottle);
        BringNozzle({-1.75f, 1.75f}, 10);
        runtime.RunUntil([&] { return sprays() >= 1; }, 1.0f);
        Release();
    }
};

// Follows one bottle through idle ticks, regular sprays, a release and a second grab. The glass
// covers x = -2 to 2 and the bottle starts at x = 3, which is why the first half second sprays
// nothing.
TEST_F(CleanGlassTest, BottleSpraysAtOnceAndEveryThreeTenthsWhileHeldAndNothingOffTheGlass) {
    Build(40, 5);
    const Transform& nozzle = *level->fireRaycastPos;
    Grab(bottle);  // beside the glass: every tick finds no cell
    EXPECT_EQ(starts, 1);
    runtime.RunFor(0.5f);
    EXPECT_EQ(sprays(), 0);
    EXPECT_TRUE(level->addSoapRoutine.running()) << "it keeps ticking over nothing";

    BringNozzle({-1.75f, 1.75f}, 1);  // between two ticks: sprayed at the next one
    // The limit is just over one 0.3 s interval, so a missed tick fails here.
    runtime.RunUntil([&] { return sprays() == 1; }, 0.31f);
    ASSERT_EQ(sprays(), 1);
    const Vector3 first = level->soapBubbles[0]->transform().position();
    EXPECT_NEAR(first.x, nozzle.position().x, 1e-3f) << "where the nozzle's ray met the glass";
    EXPECT_NEAR(first.y, nozzle.position().y, 1e-3f);
    EXPECT_FLOAT_EQ(first.z, -0.1f) << "a splash keeps its own depth";
    EXPECT_TRUE(level->addSoapBubbleParticle->isPlaying());

    // Along the top row, the nozzle always over a fresh cell: one cell per 0.3 s tick.
    std::vector<double> times{Time::time()};
    for (int tick = 2; tick <= 4; ++tick) {
        // Ticks 2, 3 and 4 aim at x = -1.25, -0.75 and -0.25, one column further each time.
        BringNozzle({-1.75f + 0.5f * (tick - 1), 1.75f}, 1);
        runtime.RunUntil([&] { return sprays() == tick; }, 0.5f);
        ASSERT_EQ(sprays(), tick);
        times.push_back(Time::time());
        // Sprays can be seen only at frame ends, hence a tolerance of one frame of 1/60 s.
        EXPECT_NEAR(times[tick - 1] - times[tick - 2], CleanGlassController::SPRAY_INTERVAL, 1.0 / 60 + 1e-4);
    }
    // Each spray takes its cell off the glass: 40 - 4 = 36.
    EXPECT_EQ(cells->transform().childCount(), 36);

    BringNozzle({0.25f, 1.75f}, 1);  // over a fresh cell, let go before the next tick
    Release();
    runtime.RunFor(1.0f);
    EXPECT_EQ(sprays(), 4);
    EXPECT_FALSE(level->addSoapRoutine.running());
    EXPECT_NEAR(bottle->transform().localEulerAngles().y, 315.0f, 0.5f) << "turned away once let go";

    Grab(bottle);  // held again: that cell at once
    EXPECT_EQ(sprays(), 5);
    runtime.RunFor(0.35f);
    EXPECT_NEAR(bottle->transform().localEulerAngles().y, 0.0f, 0.5f) << "faces the glass while held";
    // Five sprays leave 35 cells, still above the limit of 24.
    EXPECT_FALSE(level->inMopStage());
    EXPECT_EQ(starts, 2);
    Release();
}

// The limit applies to the count before the spray takes its cell away. With 25 cells one spray
// leaves 24 and the stage goes on; with 24 the same spray ends it.
TEST_F(CleanGlassTest, SprayingEndsWhenTheGlassHeld24CellsOrFewer) {
    struct Case {
        int cells;
        bool ends;
    };
    for (const Case c : {Case{25, false}, Case{24, true}}) {
        SCOPED_TRACE(std::to_string(c.cells) + " cells");
        Build(c.cells, 5);
        SprayFirstCell();
        EXPECT_EQ(level->inMopStage(), c.ends);
        EXPECT_EQ(bottle->activeSelf(), !c.ends);
        EXPECT_EQ(mop->activeSelf(), c.ends);
        EXPECT_EQ(level->enableMopParticle->isPlaying(), c.ends);
        // Waits out the fade, after which the dust must be both transparent and switched off.
        runtime.RunFor(CleanGlassController::DUST_FADE_TIME + 0.05f);
        EXPECT_EQ(dust->gameObject().activeSelf(), !c.ends);
        EXPECT_FLOAT_EQ(dust->activeMaterial().color.a, c.ends ? 0.0f : 1.0f);
        if (c.ends) {
            // The bottle is gone: its drags do nothing, also one that grabbed it before.
            const Vector3 at = bottle->transform().position();
            // `starts` is not reset between cases, so only its change is compared.
            const int startsBefore = starts;
            Press(ScreenOf(at));
            MoveTo(finger + Vector2(40, 40), 5);
            Release();
            EXPECT_EQ(bottle->transform().position(), at);
            EXPECT_EQ(starts, startsBefore);
            EXPECT_EQ(sprays(), 1);
        }
        // The next case builds a new root under the same names, so the old level has to be gone at
        // once.
        GameObject::DestroyImmediate(root);
    }
}

// The splash lies near x = -1.75, so its eight bubbles run from -2.8 to -0.7. The mop's right edge
// stops at -1.85; with a radius of 0.08, bubbles left of -1.77 are touched, which are those at
// -2.8, -2.5, -2.2 and -1.9.
TEST_F(CleanGlassTest, TheMopPopsOnlyTheBubblesItSweeps) {
    Build(24, 8);
    SprayFirstCell();
    ASSERT_TRUE(level->inMopStage());
    GameObject* splashObject = level->soapBubbles[0].get();
    // Popped bubbles are destroyed during the test, so they are held by Ref, and their x is noted
    // while they still exist.
    std::vector<Ref<GameObject>> bubbles;
    std::vector<float> bubbleX;
    for (int i = 0; i < splashObject->transform().childCount(); ++i) {
        bubbles.emplace_back(&splashObject->transform().GetChild(i)->gameObject());
        bubbleX.push_back(bubbles.back()->transform().position().x);
    }
    runtime.Tick();  // the mop's first frame

    // Up beside the splash, then along it until the mop's right edge is at x = -1.75 - 0.1.
    const Vector2 splashAt(splashObject->transform().position());
    Grab(mop);
    // At x = -3.5 the mop's right edge is at -3.3, clear of the leftmost bubble, so the way up
    // pops nothing.
    BringMop({-3.5f, splashAt.y}, 30);
    // Forty frames make steps of about 0.04, less than a bubble's radius, so the mop cannot jump
    // over one.
    BringMop({splashAt.x - 0.3f, splashAt.y}, 40);
    const float mopRight = mop->transform().position().x + 0.2f;
    runtime.RunFor(0.05f);
    int popped = 0;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        const bool swept = bubbleX[i] - 0.08f < mopRight;
        popped += swept;
        // A popped bubble is renamed at once and gone 0.3 s later.
        const bool hit = !bubbles[i] || bubbles[i]->name() == "SoapBubbleHitted";
        EXPECT_EQ(hit, swept) << "bubble at x = " << bubbleX[i];
        if (!swept) {
            EXPECT_EQ(bubbles[i]->transform().localScale(), Vector3(1));
        }
    }
    EXPECT_EQ(popped, 4);
    // The sponge is deep enough to overlap the cells as well, so this checks that it leaves their
    // names alone.
    for (int i = 0; i < cells->transform().childCount(); ++i)
        EXPECT_NE(cells->transform().GetChild(i)->gameObject().name().find("Cell"), std::string::npos);

    runtime.RunFor(CleanGlassMop::POP_TIME);
    for (size_t i = 0; i < bubbles.size(); ++i) EXPECT_EQ(static_cast<bool>(bubbles[i]), i >= 4) << i;
    EXPECT_EQ(splashObject->transform().childCount(), 4);
    // Four bubbles are left, one more than a wiped splash may hold, so no win follows.
    EXPECT_TRUE(results.empty());
    Release();
}

// A splash counts as wiped with three bubbles or fewer, and that is checked on drag updates only.
// Three bubbles therefore satisfy the first update, made by Grab itself, while five need a sweep
// first.
TEST_F(CleanGlassTest, WinComesOneSecondAfterTheMopDragThatFindsEverySplashWiped) {
    struct Case {
        int bubbles;
        bool sweep;  // the first drag update finds more than three otherwise
    };
    for (const Case c : {Case{3, false}, Case{5, true}}) {
        SCOPED_TRACE(std::to_string(c.bubbles) + " bubbles");
        Build(24, c.bubbles);
        SprayFirstCell();
        runtime.Tick();
        GameObject* splashObject = level->soapBubbles[0].get();
        const Vector2 splashAt(splashObject->transform().position());
        Grab(mop);
        if (c.sweep) {
            EXPECT_TRUE(splashObject->activeSelf());
            // Pops the two leftmost bubbles, then the finger rests: no drag update, no win.
            BringMop({-3.5f, splashAt.y}, 30);
            // The right edge stops at about -1.9, which reaches the bubbles at -2.35 and -2.05 and
            // spares the one at -1.75.
            BringMop({splashAt.x - 0.35f, splashAt.y}, 40);
            runtime.RunFor(2.0f);
            EXPECT_EQ(splashObject->transform().childCount(), 3);
            EXPECT_TRUE(splashObject->activeSelf()) << "wiped only at the next drag update";
            EXPECT_TRUE(results.empty());
            // Three pixels are enough, as the drag is already under way and any move brings an
            // update.
            MoveTo(finger + Vector2(0, -3));
        }
        EXPECT_FALSE(splashObject->activeSelf());
        EXPECT_FALSE(mop->activeSelf());
        EXPECT_TRUE(level->finishParticle->isPlaying());
        runtime.RunFor(CleanGlassController::FINISH_DELAY - 0.05f);
        EXPECT_TRUE(results.empty());
        runtime.RunFor(0.1f);
        EXPECT_EQ(results, std::vector<bool>{true});
        // The finger is still down, so further moves and the release must not bring a second win.
        MoveTo(finger + Vector2(0, -30), 5);
        Release();
        runtime.RunFor(1.5f);
        EXPECT_EQ(results, std::vector<bool>{true});
        results.clear();
        GameObject::DestroyImmediate(root);
    }
}

TEST_F(CleanGlassTest, AWindowWithoutCellsSaysSo) {
    // Has to exist before Build, which activates the level and so brings out the message.
    LogCapture log;
    Build(0, 3);
    EXPECT_EQ(log.Count("holds no cell"), 1);
    Grab(bottle);
    runtime.RunFor(1.0f);
    EXPECT_EQ(sprays(), 0);
    Release();
}

}  // namespace

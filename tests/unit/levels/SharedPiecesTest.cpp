/*
 * Checks small pieces that levels are put together from, such as coins, obstacles, keys, event
 * relays, ripples and draggable objects, each in a little scene of its own. The physics tests put
 * a trigger box from Zone under a body from Ball and let it fall in, so the event comes from the
 * physics step and not from a direct call. Where a piece needs its fields at startup, its object
 * is created inactive and switched on once they are set. Dragging runs on the input fixture
 * instead of the level one, and the last test loads pieces from template text.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "game/GameController.h"
#include "levels/dropthebottle/DropTheBottleKey.h"
#include "levels/shared/BoomObstacle.h"
#include "levels/shared/ClickBubble.h"
#include "levels/shared/CoinController.h"
#include "levels/shared/ColliderTrigger.h"
#include "levels/shared/DragObject.h"
#include "levels/shared/Effect.h"
#include "levels/shared/Emoji.h"
#include "platform/core/Layers.h"
#include "platform/resources/Template.h"
#include "platform/ui/Image.h"
#include "unit/input/InputFixture.h"

using namespace engine;
using namespace levels_test;

namespace {

using SharedPiecesTest = LevelFixture;

// Bodies fall through the box while it reports them. The object has no parent, so a test that
// loops over cases has to destroy it before the next one.
GameObject* Zone(const std::string& name, Vector3 position, Vector3 size) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return o;
}

// Gravity is left on, so the body falls as soon as time runs. Layer and tag are separate arguments
// because the pieces look at different ones: the coin and the boom obstacle go by layer, the
// bottle key by tag.
GameObject* Ball(const std::string& name, Vector3 position, std::string_view layer = {}, std::string tag = "Untagged") {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    o->SetTag(std::move(tag));
    // Both the engine and the game have a Layers, and with the using directive the bare name would
    // be ambiguous, so each use is qualified.
    if (!layer.empty()) o->SetLayer(engine::Layers::NameToLayer(layer));
    o->AddComponent<SphereCollider>()->radius = 0.2f;
    o->AddComponent<Rigidbody>();
    return o;
}

// The balls are 0.6 apart and 0.4 is where they would touch, so they fall side by side from the
// same height and enter the zone together. Without a guard in the coin each would add a gem.
TEST_F(SharedPiecesTest, CoinTouchedByTwoPlayerBodiesInOneStepIsCreditedOnce) {
    GameObject* coin = Zone("Coin", {0, 1, 0}, {1.5f, 0.5f, 1});
    GameObject* mesh = GameObject::Create("Mesh", &coin->transform());
    auto* controller = coin->AddComponent<CoinController>();
    controller->coinMeshGo = mesh;
    Ball("Left", {-0.3f, 4, 0}, ::Layers::Player);
    Ball("Right", {0.3f, 4, 0}, ::Layers::Player);
    // Tests compare with the count read here, so they don't depend on how many gems there were.
    const int before = GameController::Gem();

    // The balls have 2.55 to fall, from 3.8 at their lower edge to the zone's top at 1.25, so at
    // 0.5 s the coin is still untouched and has turned 180 * 0.5 = 90 degrees.
    runtime.RunFor(0.5f);
    const float spun = coin->transform().localEulerAngles().y;
    runtime.RunUntil([&] { return controller->isCollected; }, 2.0f);
    ASSERT_TRUE(controller->isCollected);
    EXPECT_NEAR(spun, 90.0f, 3.0f) << "spins 180 degrees a second until collected";
    EXPECT_EQ(GameController::Gem(), before + 1);

    // The coin destroys itself at the end of its flight. A Ref then tests as false, where a raw
    // pointer would dangle.
    Ref<GameObject> flying(coin);
    runtime.RunFor(CoinController::FLY_TIME + 0.1f);
    EXPECT_FALSE(flying) << "destroyed once it reached the counter";
    // The gem is credited at the touch; arriving at the counter must not add another.
    EXPECT_EQ(GameController::Gem(), before + 1);
}

TEST_F(SharedPiecesTest, CoinIgnoresBodiesOffThePlayerLayer) {
    GameObject* coin = Zone("Coin", {0, 1, 0}, {1, 0.5f, 1});
    auto* controller = coin->AddComponent<CoinController>();
    // No layer is given, so the ball falls through the zone without being on the player layer.
    Ball("Stone", {0, 2, 0});
    const int before = GameController::Gem();
    runtime.RunFor(1.5f);
    EXPECT_FALSE(controller->isCollected);
    EXPECT_EQ(GameController::Gem(), before);
}

TEST_F(SharedPiecesTest, BoomObstacleExplodesOnPlayerBodiesOnly) {
    struct Case {
        std::string_view layer;
        bool explodes;
    };
    for (const Case c : {Case{::Layers::Player, true}, Case{"Default", false}}) {
        SCOPED_TRACE(std::string(c.layer));
        GameObject* obstacle = Zone("Boom", {0, 1, 0}, {1, 0.5f, 1});
        auto* boom = obstacle->AddComponent<BoomObstacle>();
        auto* particle = GameObject::Create("Explosion", &obstacle->transform())->AddComponent<ParticleSystem>();
        // Stopped so that isPlaying further down can only be true if the explosion started it.
        particle->Stop(true);  // it played on awake
        boom->explosionParticle = particle;
        int hits = 0;
        boom->OnHitedBoom = [&] { ++hits; };
        GameObject* ball = Ball("Ball", {0, 2, 0}, c.layer);

        runtime.RunFor(1.0f);
        EXPECT_EQ(hits, c.explodes ? 1 : 0);
        EXPECT_EQ(obstacle->activeSelf(), !c.explodes);
        EXPECT_EQ(particle->isPlaying(), c.explodes);
        // The obstacle switches itself off when hit, which would hide a particle still parented to
        // it. The explosion therefore moves over to the ball, and is destroyed with it at the end
        // of the case.
        EXPECT_EQ(particle->transform().parent(), c.explodes ? &ball->transform() : &obstacle->transform())
            << "the explosion rides along with the body that set it off";
        GameObject::DestroyImmediate(obstacle);
        GameObject::DestroyImmediate(ball);
    }
}

TEST_F(SharedPiecesTest, DropTheBottleKeyIsSpentByPlayerTaggedBodiesOnly) {
    struct Case {
        std::string tag;
        bool picked;
    };
    // Both bodies have the same layer, so the tag alone decides. A body tagged Ball leaves this
    // key alone, unlike the key of the pin level, which a ball does pick up.
    for (const Case& c : {Case{"Player", true}, Case{"Ball", false}}) {
        SCOPED_TRACE(c.tag);
        GameObject* keyObject = Zone("Key", {0, 1, 0}, {1, 0.5f, 1});
        auto* key = keyObject->AddComponent<DropTheBottleKey>();
        GameObject* body = Ball("Body", {0, 2, 0}, {}, c.tag);
        runtime.RunFor(1.0f);
        EXPECT_EQ(key->isHited, c.picked);
        // No free HUD slot here: a spent key stays where it is, as it was.
        EXPECT_EQ(keyObject->transform().localScale(), Vector3(1.0f));
        EXPECT_TRUE(keyObject->activeSelf());
        GameObject::DestroyImmediate(keyObject);
        GameObject::DestroyImmediate(body);
    }
}

// The zone spans y 1.25 to 1.75 and the floor's top is at 0. A ball of radius 0.2 has its upper
// edge at 0.4 when it lands, so it has left the zone before the contact, and the order of the
// three events is fixed.
TEST_F(SharedPiecesTest, ColliderTriggerRelaysZoneAndContactEvents) {
    GameObject* zone = Zone("Zone", {0, 1.5f, 0}, {1, 0.5f, 1});
    auto* relay = zone->AddComponent<ColliderTrigger>();
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, nullptr);
    auto* floorRelay = floor->AddComponent<ColliderTrigger>();
    floorRelay->OnZoneEnterEvent = [](Collider&) { ADD_FAILURE() << "the floor is no zone"; };
    std::vector<std::string> events;
    relay->OnZoneEnterEvent = [&](Collider& c) { events.push_back("enter " + c.gameObject().name()); };
    relay->OnZoneExitEvent = [&](Collider& c) { events.push_back("exit " + c.gameObject().name()); };
    floorRelay->OnContactEnterEvent = [&](const Collision& c) { events.push_back("contact " + c.gameObject->name()); };
    Ball("Ball", {0, 2.5f, 0});

    runtime.RunFor(1.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"enter Ball", "exit Ball", "contact Ball"}));
}

TEST_F(SharedPiecesTest, EmojiPopsTheRequestedEmojiAtItsFullSizeThenHidesIt) {
    GameObject* character = GameObject::Create("Character", nullptr, false);
    GameObject* smile = GameObject::Create("Smile", &character->transform());
    smile->transform().SetLocalScale(Vector3(2.0f));
    GameObject* angry = GameObject::Create("Angry", &character->transform());
    auto* emoji = character->AddComponent<Emoji>();
    // The first entry sets the size for all: Angry is made at scale 1 and must come out at 2.
    emoji->emojies = {{EmojiType::Smile, smile}, {EmojiType::Angry, angry}};
    character->SetActive(true);
    runtime.Tick();
    EXPECT_FALSE(smile->activeSelf());
    EXPECT_FALSE(angry->activeSelf());
    EXPECT_EQ(angry->transform().localScale(), Vector3(2.0f)) << "every emoji takes the first one's size";

    // A type without an entry shows nothing and leaves the others hidden.
    emoji->Show(EmojiType::Cry);  // no entry for it
    runtime.RunFor(0.1f);
    EXPECT_FALSE(smile->activeSelf());
    EXPECT_FALSE(angry->activeSelf());

    emoji->Show(EmojiType::Smile);
    EXPECT_TRUE(smile->activeSelf());
    // The emoji is switched on at scale 0 and grows from there, reaching 2 within half a second.
    EXPECT_EQ(smile->transform().localScale(), Vector3(0.0f));
    runtime.RunFor(0.5f);
    EXPECT_NEAR(smile->transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_FALSE(angry->activeSelf());
    runtime.RunFor(1.0f);
    EXPECT_FALSE(smile->activeSelf());
    // It is hidden by being switched off, and its scale stands at full size again afterwards.
    EXPECT_EQ(smile->transform().localScale(), Vector3(2.0f));
}

// Particle and Install start inactive, so seeing one active means the effect turned it on. Key A
// shows the particle at once; the install waits for INSTALL_DELAY and then grows to scale 1 over
// INSTALL_TIME.
TEST_F(SharedPiecesTest, EffectShowsTheParticleOnKeyAAndTheInstallASecondLater) {
    GameObject* holder = GameObject::Create("Effect", nullptr, false);
    GameObject* particle = GameObject::Create("Particle", &holder->transform(), false);
    GameObject* install = GameObject::Create("Install", &holder->transform(), false);
    auto* effect = holder->AddComponent<Effect>();
    effect->particle = particle;
    effect->install = install;
    holder->SetActive(true);

    driver.PressKey(KeyCode::B);
    EXPECT_FALSE(particle->activeSelf());
    driver.PressKey(KeyCode::A);
    EXPECT_TRUE(particle->activeSelf());
    EXPECT_FALSE(install->activeSelf());
    runtime.RunFor(Effect::INSTALL_DELAY);
    EXPECT_TRUE(install->activeSelf());
    runtime.RunFor(Effect::INSTALL_TIME + 0.1f);
    EXPECT_NEAR(install->transform().localScale().x, 1.0f, 1e-4f);
}

// A ripple takes its place from the pointer when it starts and keeps it. At 0.2 s the first is
// still at (100, 200) though the pointer has moved; by 0.45 s it has ended and, with the pointer
// still held, the next has begun at (300, 400).
TEST_F(SharedPiecesTest, HeldPointerStartsARippleAtItsCurrentPlaceEachTimeOneEnds) {
    GameObject* overlay = GameObject::Create("Overlay", nullptr, false);
    auto* bubble = GameObject::Create("Bubble", &overlay->transform())->AddComponent<Image>();
    auto* ripple = overlay->AddComponent<ClickBubble>();
    ripple->bubble = bubble;
    overlay->SetActive(true);
    EXPECT_EQ(bubble->transform().localScale(), Vector3(0.0f));
    EXPECT_EQ(bubble->color.a, 0.0f);

    auto& queue = input.queue();
    queue.Press(100, 200);
    runtime.Tick();
    EXPECT_FALSE(ripple->canClick);
    EXPECT_EQ(Vector2(bubble->transform().position()), Vector2(100, 200));
    queue.Move(300, 400);
    runtime.RunFor(0.2f);
    EXPECT_EQ(Vector2(bubble->transform().position()), Vector2(100, 200)) << "one ripple at a time";
    EXPECT_NEAR(bubble->color.a, ClickBubble::FADE_ALPHA, 0.02f);
    runtime.RunFor(0.25f);
    EXPECT_EQ(Vector2(bubble->transform().position()), Vector2(300, 400));

    queue.Release(300, 400);
    // Long enough for the second ripple to run out. With the pointer released no third one starts,
    // so canClick is true again and the bubble is back at scale 0.
    runtime.RunFor(0.5f);
    EXPECT_TRUE(ripple->canClick);
    EXPECT_EQ(bubble->transform().localScale(), Vector3(0.0f));
}

using DragObjectTest = input_test::InputFixture;

// Here 100 pixels make one world unit, so the crate at (3, 3) is hit at (300, 300) and the other
// object at (600, 300). What the press hits decides the whole drag: passing over the crate later
// doesn't take hold of it.
TEST_F(DragObjectTest, OnlyADragThatBeganOnTheObjectMovesIt) {
    GameObject* crate = MakePickable("Crate", {3, 3, 2});
    crate->AddComponent<DragObject>();
    MakePickable("Other", {6, 3, 0});
    runtime.Tick();

    driver.Drag({600, 300}, {300, 300}, 6);  // from the other object, right across the crate
    driver.Drag({100, 800}, {300, 300}, 6);  // from nothing
    EXPECT_EQ(crate->transform().position(), Vector3(3, 3, 2));

    // The press is at x 3.2 and the release at 5.2, so keeping the 0.2 offset puts the centre at
    // 5.0. Depth stays at 2, as a drag moves the object only in x and y.
    driver.Drag({320, 300}, {520, 400}, 6);  // grabbed 0.2 right of its centre
    EXPECT_NEAR(crate->transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(crate->transform().position().y, 4.0f, 1e-4f);
    EXPECT_EQ(crate->transform().position().z, 2.0f);
}

TEST_F(SharedPiecesTest, TemplatesSetLevelFieldsAndEmojiPairs) {
    // Component types are looked up by name when a template is read, so they have to be registered
    // before the first Parse.
    RegisterLevelComponents();
    auto good = Template::Parse(R"({"name": "Level", "components": [
            {"type": "DropTheBottleController", "margin": 2.5, "moveSpeed": 3, "LevelQuestion": "Drop them all!",
             "CameraColor": "#336699"},
            {"type": "Emoji", "emojies": [{"Type": "Cry", "Go": "@Face/Cry"}, {"Type": "Power"}]}],
        "children": [{"name": "Face", "children": [{"name": "Cry"}]}]})",
                                "Levels/Prefabs/Test");
    ASSERT_NE(good, nullptr);
    GameObject* root = Instantiate(*good);
    ASSERT_NE(root, nullptr);
    auto* level = root->GetComponent<DropTheBottleController>();
    EXPECT_EQ(level->margin, 2.5f);
    EXPECT_EQ(level->moveSpeed, 3.0f);
    EXPECT_EQ(level->LevelQuestion, "Drop them all!");
    // The last two hex digits are the blue part: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(level->CameraColor.b, 0x99 / 255.0f, 1e-4f);
    auto* emoji = root->GetComponent<Emoji>();
    ASSERT_EQ(emoji->emojies.size(), 2u);
    EXPECT_EQ(emoji->emojies[0].Type, EmojiType::Cry);
    // "@Face/Cry" is a path from the template's root and ends up as the object of this instance.
    // The Power entry names no object, which is allowed and leaves its Go empty.
    EXPECT_TRUE(emoji->emojies[0].Go == root->transform().Find("Face/Cry")->gameObject());
    EXPECT_EQ(emoji->emojies[1].Type, EmojiType::Power);
    EXPECT_FALSE(emoji->emojies[1].Go);

    // One mistake each: an unknown enum name, an unknown key, a path that leads nowhere and text
    // where a number belongs. Any of them makes Parse refuse the whole template with null.
    for (const char* bad : {R"({"name": "L", "components": [{"type": "Emoji", "emojies": [{"Type": "Laugh"}]}]})",
                            R"({"name": "L", "components": [{"type": "Emoji", "emojies": [{"Kind": "Cry"}]}]})",
                            R"({"name": "L", "components": [{"type": "Emoji", "emojies": [{"Go": "@Nowhere"}]}]})",
                            R"({"name": "L", "components": [{"type": "DropTheBottleController", "margin": "wide"}]})"})
        EXPECT_EQ(Template::Parse(bad, "Levels/Prefabs/Bad"), nullptr) << bad;
}

}  // namespace

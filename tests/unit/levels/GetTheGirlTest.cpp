/*
 * Plays small side-view scenes in which players and enemies walk, turn at walls and meet, and pins
 * slide away when tapped. Each test adds characters, walls or pins under an inactive root, then
 * calls Start, which switches it on and runs one frame. Two players touching wins and an enemy
 * touching a player loses; the level marks the call as finished at once and reports it through
 * OnFinishLevel a second later. The fixture gathers reports in results and counts touches in
 * starts.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "levels/getthegirl/GetTheGirlBot.h"
#include "levels/getthegirl/GetTheGirlController.h"
#include "levels/getthegirl/GetTheGirlPin.h"
#include "levels/getthegirl/GetTheGirlPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

// Side-view scenes made in code as the templates make them: a floor at y = 0,
// characters standing on it (capsules 1.2 tall, centre at 0.6), walls tagged
// "Obstacle", under a root carrying the controller.
struct GetTheGirlTest : LevelFixture {
    // Members are initialised in the order they are declared, so root has to stay above level,
    // which is added to it. The root is inactive, so the controller does not run until Start.
    GameObject* root = GameObject::Create("GetTheGirl", nullptr, false);
    GetTheGirlController* level = root->AddComponent<GetTheGirlController>();

    GetTheGirlTest() {
        RegisterEngineComponents();  // presses pick colliders through the main camera
        GameObject* camera = GameObject::Create("Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetPosition({0, 1, -10});
        camera->AddComponent<Camera>();
        Fill();
    }

    // Shared by the constructor and Reset. The floor box is 0.5 thick with its centre at -0.25,
    // which puts its top at y = 0.
    void Fill() {
        Box("Floor", {0, -0.25f, 0}, {30, 0.5f, 2}, &root->transform());
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
    }

    // A new, empty level in place of this one.
    void Reset() {
        // The old floor, walls and characters have to go at once, or the next case would still
        // meet their colliders. Note that results is cleared here while starts keeps counting.
        GameObject::DestroyImmediate(root);
        root = GameObject::Create("GetTheGirl", nullptr, false);
        level = root->AddComponent<GetTheGirlController>();
        results.clear();
        Fill();
    }

    // The condition of each state is the parameter of the same name, and Player and Enemy hand
    // these very strings to the characters, so the two must be changed together. Attack is a
    // trigger, so tests look at the current state for it instead of reading a bool.
    static Animator* Poses(GameObject* o) {
        auto* a = o->AddComponent<Animator>();
        a->parameters = {{"Walk"}, {"Win"}, {"Lose"}, {"Dead"}, {"Attack", AnimatorParameterType::Trigger}};
        a->states = {{.name = "Idle"},
                     {.name = "Walk", .when = "Walk"},
                     {.name = "Win", .when = "Win"},
                     {.name = "Lose", .when = "Lose"},
                     {.name = "Dead", .when = "Dead"},
                     {.name = "Attack", .when = "Attack"}};
        return a;
    }

    static GameObject* Body(const std::string& name, float x, Transform* parent) {
        GameObject* o = GameObject::Create(name, parent);
        // Half of 1.2 is 0.6, so at 0.61 the capsule starts 0.01 above the floor instead of
        // touching it.
        o->transform().SetLocalPosition({x, 0.61f, 0});
        // Without these the capsule could tip over or drift out of the plane in which all the
        // characters meet.
        o->AddComponent<Rigidbody>()->constraints =
            RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ;
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->radius = 0.28f;
        capsule->height = 1.2f;
        return o;
    }

    // A speed of 0 gives a player that stays put but still looks ahead and turns. The win icon
    // gets a scale of its own, 0.7, so a test can tell that popping up returns to that size.
    GetTheGirlPlayer* Player(const std::string& name, float x, int direction, float speed) {
        GameObject* o = Body(name, x, &root->transform());
        o->SetTag(std::string(Tags::Player));
        auto* p = o->AddComponent<GetTheGirlPlayer>();
        p->animator = Poses(o);
        p->playerDirection = direction;
        p->moveSpeed = speed;
        p->normalState = "Walk";
        p->winState = "Win";
        p->loseState = "Lose";
        p->deadState = "Dead";
        p->iconWin = GameObject::Create("IconWin", &o->transform());
        p->iconWin->transform().SetLocalScale(Vector3(0.7f));
        p->iconLose = GameObject::Create("IconLose", &o->transform());
        return p;
    }

    GetTheGirlBot* Enemy(const std::string& name, float x, int direction, float speed) {
        GameObject* o = Body(name, x, &root->transform());
        auto* b = o->AddComponent<GetTheGirlBot>();
        b->animator = Poses(o);
        b->playerDirection = direction;
        b->moveSpeed = speed;
        b->normalState = "Walk";
        b->deadState = "Dead";
        b->attackState = "Attack";
        return b;
    }

    // A wall whose near face is at x.
    GameObject* Wall(float x) { return Box("Wall", {x + 0.1f, 1, 0}, {0.2f, 2, 1}, &root->transform(), "Obstacle"); }

    // The extra frame lets the components start before a test reads or replaces anything on them.
    void Start() {
        root->SetActive(true);
        runtime.Tick();
    }
    // Frames of real time, whatever the time scale.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Tick();
    }
};

TEST_F(GetTheGirlTest, LookAheadTurnsPlayersAtHalfAUnitAndEnemiesAtSixTenths) {
    struct Case {
        bool enemy;
        float wallAhead;
        bool turns;
    };
    // The walkers have speed 0, so the distance to the wall stays as given. A player sees 0.5
    // ahead, so 0.4 turns it and 0.55 does not; an enemy sees 0.6, so 0.55 turns it and 0.65 does
    // not.
    for (const Case c :
         {Case{false, 0.4f, true}, Case{false, 0.55f, false}, Case{true, 0.55f, true}, Case{true, 0.65f, false}}) {
        SCOPED_TRACE(std::string(c.enemy ? "enemy" : "player") + ", wall " + std::to_string(c.wallAhead) + " ahead");
        Reset();
        // The two pointer types do not convert to each other, so one branch is cast to the shared
        // base to give the conditional a type.
        GetTheGirlCharacter* walker =
            c.enemy ? static_cast<GetTheGirlCharacter*>(Enemy("Walker", 0, 1, 0)) : Player("Walker", 0, 1, 0);
        Wall(c.wallAhead);
        Start();
        runtime.RunFor(0.6f);
        EXPECT_EQ(walker->playerDirection, c.turns ? -1 : 1);
    }
}

TEST_F(GetTheGirlTest, ANearerColliderHidesTheWallBehindIt) {
    GetTheGirlPlayer* hero = Player("Hero", 0, 1, 0);
    GameObject* post = GameObject::Create("Post", &root->transform());
    // The post's near side is at 0.38 - 0.05 = 0.33, just clear of the hero's radius of 0.28 and
    // in front of the wall at 0.45. The wall alone would be close enough to turn the hero, but the
    // look ahead stops at the first collider, which is no obstacle.
    post->transform().SetLocalPosition({0.38f, 0.61f, 0});
    post->AddComponent<SphereCollider>()->radius = 0.05f;
    Wall(0.45f);
    Start();
    runtime.RunFor(0.6f);
    EXPECT_EQ(hero->playerDirection, 1);
    ASSERT_TRUE(hero->hit);
    EXPECT_EQ(hero->hit->gameObject->name(), "Post");
}

TEST_F(GetTheGirlTest, ACharacterStandsStillWhileItTurns) {
    GetTheGirlPlayer* hero = Player("Hero", 0, 1, 2.0f);
    Wall(1.5f);
    Start();
    const float x0 = hero->transform().position().x;
    runtime.RunFor(0.25f);
    EXPECT_NEAR(hero->transform().position().x, x0, 1e-4f) << "facing its way at creation is a turn too";
    runtime.RunUntil([&] { return hero->playerDirection == -1; }, 3.0f);
    ASSERT_EQ(hero->playerDirection, -1);
    const float atTurn = hero->transform().position().x;
    // The wall is at 1.5 and the look ahead is 0.5, so the turn is due at about x = 1. The 0.05
    // allows for a frame of walking, 2 / 60 = 0.033.
    EXPECT_GT(atTurn, 1.5f - 0.5f - 0.05f);
    runtime.RunFor(0.25f);
    EXPECT_NEAR(hero->transform().position().x, atTurn, 1e-4f);
    // By now 0.55 s have passed since the turn began. Covering 0.2 at speed 2 takes 0.1 s, so the
    // turn must last between 0.25 and 0.45 s.
    runtime.RunFor(0.3f);
    EXPECT_LT(hero->transform().position().x, atTurn - 0.2f) << "walks back once turned";
}

TEST_F(GetTheGirlTest, TwoPlayersMeetingWinOnceOneRealSecondLater) {
    GetTheGirlPlayer* hero = Player("Hero", -1.5f, 1, 2.0f);
    GetTheGirlPlayer* girl = Player("Girl", 1.5f, -1, 2.0f);  // both walk: both report the contact
    int reports = 0;
    Start();
    for (auto& p : level->players) {
        // Wraps the callbacks that are in place after Start, so each report is counted and still
        // reaches the level. The count shows that the single win below comes from more than one
        // report.
        auto forward = std::move(p->OnHitedPlayer);
        p->OnHitedPlayer = [&reports, forward] {
            ++reports;
            forward();
        };
    }
    runtime.RunUntil([&] { return level->isCallFinished; }, 5.0f);
    ASSERT_TRUE(level->isCallFinished);
    EXPECT_GE(reports, 2);
    // Slows game time to a quarter to show that the delay runs on real time: 63 frames are 1.05 s
    // of real time but only about 0.26 s of game time.
    Time::SetTimeScale(0.25f);
    Frames(57);  // 0.95 s of real time
    EXPECT_TRUE(results.empty());
    Frames(6);
    // Restored before the checks, so the later RunFor runs at normal speed.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
    for (GetTheGirlPlayer* p : {hero, girl}) {
        EXPECT_FALSE(p->canMove);
        EXPECT_TRUE(p->animator->GetBool("Win"));
        EXPECT_FALSE(p->animator->GetBool("Walk"));
        EXPECT_TRUE(p->iconWin->activeSelf());
        EXPECT_GT(p->iconWin->transform().localScale().x, 0.5f) << "popped up to its size";
        EXPECT_FALSE(p->iconLose->activeSelf());
    }
    runtime.RunFor(3.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
}

// Both players stand still and only the robber walks, so it meets the hero at -1 first. The one it
// touches dies and loses its collider; the girl, four units left of the origin, gets the losing
// pose and icon instead.
TEST_F(GetTheGirlTest, AnEnemyReachingAPlayerLosesTheLevel) {
    GetTheGirlPlayer* hero = Player("Hero", -1.0f, 1, 0.0f);
    GetTheGirlPlayer* girl = Player("Girl", -4.0f, 1, 0.0f);
    GetTheGirlBot* robber = Enemy("Robber", 1.0f, -1, 2.0f);
    Start();
    runtime.RunUntil([&] { return level->isCallFinished; }, 5.0f);
    ASSERT_TRUE(level->isCallFinished);
    EXPECT_EQ(robber->animator->currentState(), "Attack");
    EXPECT_TRUE(hero->animator->GetBool("Dead"));
    EXPECT_FALSE(hero->gameObject().GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(girl->animator->GetBool("Lose"));
    EXPECT_TRUE(girl->iconLose->activeSelf());
    runtime.RunFor(1.1f);
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(GetTheGirlTest, ABallKillsAnEnemyAndADeadEnemyHarmsNobody) {
    GetTheGirlBot* robber = Enemy("Robber", 0, 1, 0);
    GetTheGirlPlayer* hero = Player("Hero", -3.0f, 1, 1.5f);
    // Gives the level its second player, since having only one is logged as an error, and stands
    // far enough away not to meet the hero during the test.
    Player("Girl", 8.0f, -1, 0);
    GameObject* ball = GameObject::Create("Rock", &root->transform());
    ball->SetTag(std::string(Tags::Ball));
    ball->transform().SetLocalPosition({0, 2.5f, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    Start();
    runtime.RunUntil([&] { return robber->isDead; }, 3.0f);
    ASSERT_TRUE(robber->isDead);
    EXPECT_FALSE(robber->canMove);
    EXPECT_TRUE(robber->animator->GetBool("Dead"));
    EXPECT_FALSE(robber->animator->GetBool("Walk"));
    EXPECT_FALSE(robber->gameObject().GetComponent<CapsuleCollider>()->enabled());
    // The collider goes off at once, but the Rigidbody is only gone after another frame.
    runtime.Tick();
    EXPECT_EQ(robber->gameObject().GetComponent<Rigidbody>(), nullptr) << "out of the physics world";

    // The hero walks on through where it lies.
    runtime.RunUntil([&] { return hero->transform().position().x > 1.0f; }, 5.0f);
    // Reaching 1 from -3 means passing the robber at 0, so any contact that still counted would
    // have finished the level.
    EXPECT_GT(hero->transform().position().x, 1.0f);
    EXPECT_FALSE(level->isCallFinished);
    EXPECT_NE(robber->animator->currentState(), "Attack");
}

TEST_F(GetTheGirlTest, LockedAndSlidPinsIgnoreTapsAndAPinCanUnlockAnother) {
    // Pins start at y = 1 and slide by {0, 2} in half a second, so they end at 3. They differ only
    // in place and in whether they may move yet.
    auto makePin = [this](const std::string& name, float x, bool canMove) {
        GameObject* o = Box(name, {x, 1, 0}, {0.3f, 1.5f, 1}, &root->transform(), "Obstacle");
        auto* pin = o->AddComponent<GetTheGirlPin>();
        pin->canMove = canMove;
        pin->direction = {0, 2};
        pin->moveDuration = 0.5f;
        pin->arrowRed = GameObject::Create("ArrowRed", &o->transform());
        pin->arrowGreen = GameObject::Create("ArrowGreen", &o->transform());
        return pin;
    };
    GetTheGirlPin* key = makePin("Key", -2, true);
    GetTheGirlPin* gate = makePin("Gate", 2, false);
    std::vector<float> gateYWhenFired;
    // Despite its name, gateYWhenFired stores the height of the key, not of the gate. A value of
    // 1.0 shows that the trigger fired before the key had moved.
    key->movedTrigger.AddListener([&] {
        gateYWhenFired.push_back(key->transform().localPosition().y);
        gate->CanMove(true);
    });
    Start();
    // Works out the pin's screen position at each call, so a tap after a slide lands where the pin
    // is now.
    auto screen = [](GetTheGirlPin* pin) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(pin->transform().position());
        return Vector2(s.x, s.y);
    };
    EXPECT_TRUE(gate->arrowRed->activeSelf());
    EXPECT_FALSE(gate->arrowGreen->activeSelf());

    // The gate is still locked: the touch counts as a start, but the pin must stay at y = 1.
    driver.Tap(screen(gate));
    runtime.RunFor(0.6f);
    EXPECT_FALSE(gate->isAnimation);
    EXPECT_NEAR(gate->transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(starts, 1) << "any touch starts the level";

    driver.Tap(screen(key));
    ASSERT_EQ(gateYWhenFired.size(), 1u);
    EXPECT_NEAR(gateYWhenFired[0], 1.0f, 1e-5f) << "fired as the slide starts";
    runtime.RunFor(0.25f);
    // Half of the slide's time has passed, so the key should be near 2; the range of 1.6 to 2.4
    // leaves room for the frames the tap itself took.
    EXPECT_GT(key->transform().localPosition().y, 1.6f);
    EXPECT_LT(key->transform().localPosition().y, 2.4f);
    runtime.RunFor(0.35f);
    EXPECT_NEAR(key->transform().localPosition().y, 3.0f, 1e-4f);
    // A pin that has slid shows neither arrow, while the gate has changed from red to green
    // because the key's trigger unlocked it.
    EXPECT_FALSE(key->arrowGreen->activeSelf());
    EXPECT_FALSE(key->arrowRed->activeSelf());
    EXPECT_TRUE(gate->arrowGreen->activeSelf());

    // Tapped again where it now is: a pin slides once.
    driver.Tap(screen(key));
    runtime.RunFor(0.6f);
    EXPECT_NEAR(key->transform().localPosition().y, 3.0f, 1e-4f);
    EXPECT_EQ(gateYWhenFired.size(), 1u);

    driver.Tap(screen(gate));
    runtime.RunFor(0.6f);
    EXPECT_NEAR(gate->transform().localPosition().y, 3.0f, 1e-4f);
}

TEST_F(GetTheGirlTest, ALevelWithOnePlayerSaysSoOnceAndRuns) {
    Player("Hero", 0, 1, 1);
    std::vector<std::string> errors;
    // The sink is added before Start so that errors logged while the level starts are caught too.
    const int sink = Log::AddSink([&](LogLevel l, const std::string& line) {
        if (l == LogLevel::Error) errors.push_back(line);
    });
    Start();
    runtime.RunFor(1.0f);
    // Removed before the assertions: a failing ASSERT leaves the test early, and a sink left
    // behind would write into a vector that no longer exists.
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'players'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("GetTheGirl"), std::string::npos) << errors[0];
}

}  // namespace

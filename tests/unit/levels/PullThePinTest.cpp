/*
 * Builds a small pin level in code and checks how balls in the mug are counted, when that wins or
 * loses, and how pins and the key react. Fill makes an inactive root with its references wired, a
 * test adds balls to the coloured or grey container, and Start switches the root on. From then on
 * IntoMug feeds the mug's zone event, and the outcome is read from the percent text, results and
 * ballsHitMug. The constructor already calls Fill, so Reset is needed only by a test that plays
 * several rounds.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "levels/pullthepin/PullThePinBall.h"
#include "levels/pullthepin/PullThePinController.h"
#include "levels/pullthepin/PullThePinDragable.h"
#include "levels/pullthepin/PullThePinKey.h"
#include "levels/shared/ColliderTrigger.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "screens/GameScene.h"

using namespace engine;
using namespace levels_test;

namespace {

// A mug zone, coloured and grey balls parked in their containers away from
// it, and the controller on the root. Balls are counted by handing their
// colliders to the mug's zone the way the physics would.
struct PullThePinTest : LevelFixture {
    // These pointers lead into the scene under root. Reset destroys that scene and Fill sets them
    // anew, so a ball or pointer kept from an earlier round is dead.
    GameObject* root = nullptr;
    GameObject* colored = nullptr;
    GameObject* grey = nullptr;
    ColliderTrigger* mug = nullptr;
    TextMesh* text = nullptr;
    PullThePinController* level = nullptr;
    // The materials outlive a round and are compared by pointer, so a test checks which material a
    // ball has, not merely an equal colour.
    std::shared_ptr<Material> red = std::make_shared<Material>(Color{1, 0, 0, 1});
    std::shared_ptr<Material> blue = std::make_shared<Material>(Color{0, 0, 1, 1});
    std::shared_ptr<Material> greyMat = std::make_shared<Material>(Color{0.5f, 0.5f, 0.5f, 1});
    // Not set back by Reset, so each ball gets a new name and a new parking spot for the whole
    // test.
    int made = 0;

    PullThePinTest() { Fill(); }

    // A new level in place of the one there was.
    void Reset() {
        GameObject::DestroyImmediate(root);
        // Each round compares the whole vector, so results of the round before must not remain in
        // it.
        results.clear();
        Fill();
    }

    // The root stays inactive until Start, which lets a test still change fields such as
    // ballColors or add pins and keys.
    void Fill() {
        root = GameObject::Create("PullThePin", nullptr, false);
        colored = GameObject::Create("ColoredBalls", &root->transform());
        grey = GameObject::Create("GreyBalls", &root->transform());
        GameObject* zone = Box("Mug", {0, -5, 0}, {2, 1, 2}, &root->transform());
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        mug = zone->AddComponent<ColliderTrigger>();
        text = GameObject::Create("Percent", &root->transform())->AddComponent<TextMesh>();
        level = root->AddComponent<PullThePinController>();
        level->txtPercent = text;
        level->triggerBalls = mug;
        level->coloredBallsContainer = colored;
        level->emptyBallsContainer = grey;
        level->ballColors = {red, blue};
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
    }

    // A resting ball (no gravity) in its own spot, so balls touch only where a test puts them.
    PullThePinBall* Ball(GameObject* container, Vector3 at = {100, 100, 0}) {
        GameObject* o = GameObject::Create("Ball" + std::to_string(++made), &container->transform());
        o->SetTag(std::string(Tags::Ball));
        // An x of 100 stands for "no place given", so a test can't ask for that x itself. The
        // third ball then goes to (30, 50, 0). Spots 10 apart are far beyond the 0.4 at which two
        // balls of radius 0.2 touch.
        o->transform().SetLocalPosition(at.x == 100 ? Vector3(10.0f * made, 50, 0) : at);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        // Depth is frozen until the ball is counted in the mug, where the constraint is lifted.
        rb->constraints = RigidbodyConstraints::FreezePositionZ;
        auto* cl = o->AddComponent<SphereCollider>();
        cl->radius = 0.2f;
        auto* renderer = o->AddComponent<MeshRenderer>();
        // Coloured balls all start red, whatever ballColors holds; that list matters for grey
        // balls that turn.
        renderer->sharedMaterial = container == grey ? greyMat : red;
        auto* ball = o->AddComponent<PullThePinBall>();
        ball->CL = cl;
        ball->rb = rb;
        ball->renderer = renderer;
        return ball;
    }
    std::vector<PullThePinBall*> Balls(GameObject* container, int n) {
        std::vector<PullThePinBall*> out;
        for (int i = 0; i < n; ++i) out.push_back(Ball(container));
        return out;
    }
    void Start() {
        root->SetActive(true);
        runtime.Tick();
    }
    // No test sets this handler itself: it comes from the level, so Start has to run first.
    void IntoMug(PullThePinBall* ball) { mug->OnZoneEnterEvent(*ball->CL); }
};

// The win needs strictly more than 95 percent, while the text is rounded. 19 of 20 is exactly 95
// and doesn't win; 29 of 30 is 96.67, shown as 97%, and wins with a ball still outside; 28 of 30
// is 93.33 and falls short.
TEST_F(PullThePinTest, MoreThanNinetyFivePercentWins) {
    struct Case {
        int balls, inMug;
        const char* shown;
        bool wins;
    };
    for (const Case c : {Case{20, 19, "95%", false}, Case{20, 20, "100%", true}, Case{30, 29, "97%", true},
                         Case{30, 28, "93%", false}, Case{3, 1, "33%", false}}) {
        SCOPED_TRACE(std::to_string(c.inMug) + " of " + std::to_string(c.balls));
        Reset();
        auto balls = Balls(colored, c.balls);
        Start();
        EXPECT_EQ(text->text, "0%");
        for (int i = 0; i < c.inMug; ++i) IntoMug(balls[static_cast<size_t>(i)]);
        EXPECT_EQ(text->text, c.shown);
        EXPECT_EQ(results, c.wins ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(level->ballsHitMug, c.inMug);
    }
}

// Counting is tied to the ball and not to the zone event, so the second entry leaves 1 of 4, or
// 25%. Being counted also frees the ball in depth and shifts its z by no more than MUG_SPREAD to
// either side.
TEST_F(PullThePinTest, ABallIsCountedOnceAndReleasedAndSpreadInDepth) {
    auto balls = Balls(colored, 4);
    Start();
    const float z = balls[0]->transform().position().z;
    IntoMug(balls[0]);
    IntoMug(balls[0]);  // out and in again
    EXPECT_EQ(level->ballsHitMug, 1);
    EXPECT_EQ(text->text, "25%");
    EXPECT_EQ(balls[0]->rb->constraints, RigidbodyConstraints::None);
    EXPECT_LE(std::abs(balls[0]->transform().position().z - z), PullThePinBall::MUG_SPREAD);
}

// In each pair the centres are 0.5 apart, which leaves a gap of 0.1 after two radii of 0.2. At
// speed 3 that closes in about 0.03 s, well within the 0.3 s run.
TEST_F(PullThePinTest, AGreyBallTouchingAColouredOneTurnsColouredAndCounts) {
    PullThePinBall* red1 = Ball(colored, {0, 0, 0});
    PullThePinBall* grey1 = Ball(grey, {0.5f, 0, 0});
    PullThePinBall* grey2 = Ball(grey, {5, 0, 0});
    PullThePinBall* grey3 = Ball(grey, {5.5f, 0, 0});  // touches only another grey one
    Start();
    EXPECT_FALSE(grey1->IsColored);

    // Pushed together: contagion on contact, and the colours in turn.
    grey1->rb->velocity = {-3, 0, 0};
    grey2->rb->velocity = {3, 0, 0};
    runtime.RunFor(0.3f);
    EXPECT_TRUE(grey1->IsColored);
    // Red is first in ballColors, so the first ball to turn gets it. The ball also moves under the
    // coloured container and into coloredBallsDic, which is why red1 alone is then 1 of 2, or 50%.
    EXPECT_EQ(grey1->Mat(), red);
    EXPECT_EQ(&grey1->transform().parent()->gameObject(), colored);
    EXPECT_FALSE(grey2->IsColored);
    EXPECT_FALSE(grey3->IsColored) << "grey on grey colours nothing";
    EXPECT_EQ(level->coloredBallsDic.size(), 2u);
    IntoMug(red1);
    EXPECT_EQ(text->text, "50%");
    EXPECT_TRUE(results.empty());
}

TEST_F(PullThePinTest, ABallTurningColouredRaisesTheDenominator) {
    auto reds = Balls(colored, 2);
    PullThePinBall* g = Ball(grey);
    // Blue comes first here, so the colour handed out can't be confused with the red the other
    // balls have.
    level->ballColors = {blue, red};
    Start();
    IntoMug(reds[0]);
    EXPECT_EQ(text->text, "50%");
    // The total grows from 2 to 3, so the next ball makes 2 of 3, or 66.67 shown as 67%. Without
    // the new ball it would have been 2 of 2 and a win.
    g->ColorMe(*g);  // as its contact with a coloured ball would
    EXPECT_EQ(g->Mat(), blue);
    IntoMug(reds[1]);
    EXPECT_EQ(text->text, "67%") << "2 of 3, down from what 2 of 2 would show";
    EXPECT_TRUE(results.empty());
}

TEST_F(PullThePinTest, AGreyBallInTheMugLosesUnlessTheLevelIsDecided) {
    auto reds = Balls(colored, 20);
    PullThePinBall* g1 = Ball(grey);
    PullThePinBall* g2 = Ball(grey);
    Start();
    // 19 of 20 is 95%, one ball short of a win, so the level is still open when the grey ball
    // falls in.
    for (int i = 0; i < 19; ++i) IntoMug(reds[static_cast<size_t>(i)]);
    IntoMug(g1);
    EXPECT_EQ(results, std::vector<bool>{false});
    // The first decision stands. The count and the text still go on to 100%, but neither a win nor
    // a second loss is reported.
    IntoMug(reds[19]);  // would have won
    IntoMug(g2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(text->text, "100%");
}

TEST_F(PullThePinTest, AGreyBallAfterAWinChangesNothing) {
    auto reds = Balls(colored, 2);
    PullThePinBall* g = Ball(grey);
    Start();
    IntoMug(reds[0]);
    IntoMug(reds[1]);
    IntoMug(g);
    GameObject* crate = Box("Crate", {50, 50, 0}, {1, 1, 1}, &root->transform());
    // The handler gets whatever collider enters the zone, so one without a ball component must
    // leave the result alone.
    mug->OnZoneEnterEvent(*crate->GetComponent<BoxCollider>());  // not a ball at all
    EXPECT_EQ(results, std::vector<bool>{true});
}

// A component of 1 lets the pin move up from its start on that axis and -1 down from it, while 0
// holds it at the start: from x = 1 with axis -1, a wish for 2 gives 1 and a wish for -3 gives -3.
// Depth passes through as asked. The axis {2, 0.5, 0} sets no limit, so x may go from 1 to -2.
TEST_F(PullThePinTest, DragAxisKeepsThePinOnItsWayOut) {
    struct Case {
        Vector3 axis, to, expected;
    };
    const Vector3 start{1, 2, 3};
    for (const Case& c : {Case{{1, 0, 0}, {4, 5, 9}, {4, 2, 9}}, Case{{1, 0, 0}, {-1, -5, 0}, {1, 2, 0}},
                          Case{{-1, 0, 0}, {-3, 2.5f, 3}, {-3, 2, 3}}, Case{{-1, 0, 0}, {2, 0, 3}, {1, 2, 3}},
                          Case{{0, 1, 0}, {7, 1, 3}, {1, 2, 3}}, Case{{0, -1, 0}, {7, -1, 3}, {1, -1, 3}},
                          Case{{2, 0.5f, 0}, {-2, 9, 3}, {-2, 9, 3}}, Case{{0, 0, 1}, {5, 5, 5}, {1, 2, 5}}}) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis.x << "," << c.axis.y << " to " << c.to.x << "," << c.to.y);
        const Vector3 got = PullThePinDragable::Constrain(c.to, start, c.axis);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-6f);
    }
}

TEST_F(PullThePinTest, AFingerDragsAPinOnlyRightOfItsStart) {
    RegisterEngineComponents();  // presses pick colliders through the main camera
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    GameObject* pinObject = Box("Pin", {0, 0, 0}, {2, 0.3f, 0.5f}, &root->transform());
    auto* pin = pinObject->AddComponent<PullThePinDragable>();
    pin->dragAxis = {1, 0, 0};
    Start();
    runtime.Tick();
    auto screen = [](Vector3 world) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    };
    driver.Drag(screen({0.5f, 0, 0}), screen({2.0f, 1.0f, 0}), 8);  // grabbed right of centre, up and right
    // The finger took hold 0.5 right of the centre and that offset is kept, so a finger at 2.0
    // puts the pin at 1.5. The upward part is lost because dragAxis has no y.
    EXPECT_NEAR(pinObject->transform().position().x, 1.5f, 0.02f);
    EXPECT_NEAR(pinObject->transform().position().y, 0.0f, 1e-5f);
    // The pin, 2 wide, now spans 0.5 to 2.5, so a press at 2.0 still hits it. With the 0.5 offset
    // the finger at -2 asks for -2.5, and the limit stops the pin at 0.
    driver.Drag(screen({2.0f, 0, 0}), screen({-2.0f, -1.0f, 0}), 8);  // pushed back past its start
    EXPECT_NEAR(pinObject->transform().position().x, 0.0f, 1e-5f);
    driver.Drag(screen({-3, 3, 0}), screen({3, 3, 0}), 8);  // a drag that began elsewhere
    EXPECT_NEAR(pinObject->transform().position().x, 0.0f, 1e-5f);
    EXPECT_EQ(starts, 3) << "every touch starts the level";
}

TEST_F(PullThePinTest, TheKeyIsPickedUpByABallOnly) {
    GameObject* keyObject = Box("Key", {0, 0, 0}, {1, 1, 1}, &root->transform());
    keyObject->GetComponent<BoxCollider>()->isTrigger = true;
    auto* key = keyObject->AddComponent<PullThePinKey>();
    GameObject* player = GameObject::Create("Player", &root->transform());
    player->SetTag(std::string(Tags::Player));
    player->AddComponent<SphereCollider>();
    Ball(colored, {0, 0, 0});
    Start();
    // Handed in directly and checked before more time runs, because the ball on the same spot will
    // set the flag once the physics reports it.
    key->OnTriggerEnter(*player->GetComponent<SphereCollider>());
    EXPECT_FALSE(key->isHited);
    runtime.RunFor(0.1f);
    EXPECT_TRUE(key->isHited) << "the ball inside its zone";
}

TEST_F(PullThePinTest, MissingPiecesAreOneClearErrorEachAndNothingBreaks) {
    level->triggerBalls.reset();
    level->txtPercent.reset();
    Ball(colored);
    Ball(grey);
    level->ballColors.clear();
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](LogLevel l, const std::string& line) {
        if (l == LogLevel::Error) errors.push_back(line);
    });
    Start();
    // Running on for several frames shows that each gap is reported once and not again on each
    // update.
    runtime.RunFor(0.2f);
    // The sink writes to a local vector, so it has to go before the ASSERT below, which leaves the
    // function when it fails.
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("'triggerBalls'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'txtPercent'"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("'ballColors'"), std::string::npos) << errors[2];
    PullThePinBall* g = level->emptyBallsContainer->GetComponentInChildren<PullThePinBall>();
    g->ColorMe(*g);  // no colours to hand out: it counts, keeping its look
    EXPECT_EQ(level->coloredBallsDic.size(), 2u);
    EXPECT_EQ(g->Mat(), greyMat);
}

}  // namespace

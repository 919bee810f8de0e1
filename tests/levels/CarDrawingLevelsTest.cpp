// The shipped Car drawing templates: each one loads, names a bay for every
// car and is won by its bot; the level's rule (every car home wins, a crash
// loses a second later, a car parked wrong can go again) on real templates;
// and templates that cannot be played give one error and no crash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelsFixture.h"
#include "bot/CarDrawingBot.h"
#include "levels/car/CarController.h"
#include "levels/car/CarCrashAnim.h"
#include "levels/car/CarDraw.h"
#include "levels/car/CarDrawingController.h"
#include "levels/car/CarParkingBay.h"
#include "platform/core/Log.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace engine;
using namespace levels_test;

namespace {

// Plays real level templates in a headless runtime, with either a bot or a simulated finger
// drawing the routes. Placing a template fills this record with its root and its controller, and
// hooks the controller's finish callback so that each reported win or loss is added to the
// results. The tests then advance the runtime and judge the level by those results and by the
// state of its cars. Touches are aimed through the camera that the fixture creates, so camera,
// level and input have to share one runtime. The last test edits a template's JSON first and
// expects a single error and a level that ignores touches.
struct PlacedCarLevel {
    GameObject* root = nullptr;
    CarDrawingController* mission = nullptr;
    std::vector<bool> results;
};

// The game camera's pose, which the levels are laid out for.
Camera* GameCamera() {
    GameObject* o = GameObject::Create("GameCamera");
    o->SetTag("MainCamera");
    auto* camera = o->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 200;
    o->transform().SetPosition({0, 4, -10});
    o->transform().SetEulerAngles({15, 0, 0});
    return camera;
}

// Returns void because the ASSERT macros leave the function with a plain return. They end only
// this function, so callers that need a placed level wrap the call in ASSERT_NO_FATAL_FAILURE.
void PlaceTemplate(const std::shared_ptr<const Template>& level, PlacedCarLevel& out) {
    ASSERT_NE(level, nullptr);
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<CarDrawingController>();
    ASSERT_NE(out.mission, nullptr) << "no CarDrawingController at the root";
    // Every report is kept, not just the last, so a second one shows up as a wrong count. The
    // callback holds a reference to the record, which must stay in place while the level runs.
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

void Place(const std::string& name, PlacedCarLevel& out) {
    ASSERT_NO_FATAL_FAILURE(PlaceTemplate(Resources::Load<Template>("Levels/Prefabs/" + name), out));
}

struct CarLevels : LevelsFixture {
    Camera* camera = nullptr;
    // Made in the constructor so that the camera exists before a template is placed or a touch is
    // aimed.
    CarLevels() { camera = GameCamera(); }
    Vector2 ScreenOf(Vector3 world) const { return Vector2(camera->WorldToScreenPoint(world)); }
    // Tests name road points by x and y only; the depth is fixed at 0.5 here.
    Vector2 RoadPoint(float x, float y) const { return ScreenOf({x, y, 0.5f}); }
    // Gives null for an Id that no car has, so tests assert on the result before they use it.
    CarController* Car(const PlacedCarLevel& level, int id) const {
        for (const auto& car : level.mission->cars)
            if (car->Id == id) return car.get();
        return nullptr;
    }
    // A finger from the car straight to (x, y) on the road (where the car will stop), then let go.
    void Drive(CarController* car, float x, float y) { Drive(car, {{x, y}}); }
    // The same through road points in turn.
    void Drive(CarController* car, const std::vector<Vector2>& stops) {
        InputQueue& q = InputQueue::Current();
        // The car's position is read afresh on each call, so a second drive starts wherever the
        // first one left the car.
        Vector2 from = ScreenOf(car->transform().position());
        q.Press(from);
        runtime.Tick();
        for (const Vector2& stop : stops) {
            // Aims lower by POINT_LIFT to cancel the lift added to drawn points, so that the car
            // stops at the point the test named.
            const Vector2 to = RoadPoint(stop.x, stop.y - CarDraw::POINT_LIFT);
            // Thirty moves with a tick after each make a drag rather than a jump. Counting starts
            // at 1 because the finger is already at the start: step 15 is halfway and step 30 is
            // exactly the target.
            for (int i = 1; i <= 30; ++i) {
                q.Move(from + (to - from) * (float(i) / 30.0f));
                runtime.Tick();
            }
            // The next stretch begins where this one ended, and after the last stop this is also
            // where the finger is released.
            from = to;
        }
        q.Release(from);
        // Lets the level act on the release. Tests that next wait for isDriving() to turn false
        // need the car to have set off by now, or the wait would end at once.
        runtime.Tick();
    }
};

class ShippedCarLevel : public CarLevels, public ::testing::WithParamInterface<std::string> {};

// Checks the template's set-up on one copy, then lets the bot play five fresh copies.
TEST_P(ShippedCarLevel, LoadsAndItsBotWinsIt) {
    PlacedCarLevel level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    // The level gets a frame to start up before its state is read.
    runtime.Tick();
    CarDrawingController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    ASSERT_TRUE(mission.playable());
    ASSERT_GE(mission.cars.size(), 1u);
    EXPECT_LE(mission.cars.size(), 3u);
    for (const auto& car : mission.cars) {
        CarParkingBay* bay = mission.BayOf(car->Id);
        ASSERT_NE(bay, nullptr);
        EXPECT_FALSE(bay->Contains(car->transform().position())) << car->gameObject().Path() << " starts parked";
        // The bay wears the car's colour.
        auto* paint = bay->gameObject().GetComponentInChildren<Renderer>();
        ASSERT_NE(paint, nullptr);
        EXPECT_NEAR(paint->activeMaterial().color.r, car->LineColor.r, 1e-3f);
        EXPECT_NEAR(paint->activeMaterial().color.b, car->LineColor.b, 1e-3f);
    }
    // Removed so that the bot's runs do not share the scene with this copy.
    GameObject::DestroyImmediate(level.root);

    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeded before the template is placed, so that random choices made while placing it
        // repeat as well.
        Random::InitState(seed);
        PlacedCarLevel run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::CarDrawingBot>();
        player->level = run.mission;
        // Stops at the first result or after 120 seconds; the size check below tells the two
        // apart.
        runtime.RunUntil([&] { return !run.results.empty(); }, 120.0f);
        ASSERT_EQ(run.results.size(), 1u)
            << GetParam() << ": no result after 120 s, " << run.mission->carsHome() << " cars home";
        EXPECT_TRUE(run.results.front()) << GetParam() << " lost after " << player->routesDrawn() << " routes";
        EXPECT_EQ(run.mission->carsHome(), int(run.mission->cars.size()));
        for (const auto& car : run.mission->cars) EXPECT_FALSE(car->carCrashAnim->isCrashing);
        // A crash is reported one second after it happens, so 1.5 seconds is long enough for a
        // late loss to appear as a second result.
        runtime.RunFor(1.5f);
        EXPECT_EQ(run.results.size(), 1u) << "one result only";
        GameObject::DestroyImmediate(run.root);
        // The bot points at the mission just destroyed. No tick runs between the two calls, so it
        // cannot act on it.
        GameObject::DestroyImmediate(botObject);
    }
}

// A new template with this prefix is tested without a change here. Its name is used as the test
// name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CarDrawing, ShippedCarLevel, ::testing::ValuesIn(LevelsFixture::TemplatesNamed("CarDrawing_")),
                         [](const auto& info) { return info.param; });

using CarLevelRules = CarLevels;

TEST_F(CarLevels, TheBotSendsTheCarThroughTheGapBeforeTheOneThatParksInIt) {
    PlacedCarLevel level;
    ASSERT_NO_FATAL_FAILURE(Place("CarDrawing_05", level));
    auto* player = GameObject::Create("Bot")->AddComponent<bot::CarDrawingBot>();
    player->level = level.mission;
    std::vector<int> arrivals;
    runtime.RunUntil(
        [&] {
            // The condition also records the order of arrival, each Id once. Arrivals are noted
            // before the result is looked at, so the car whose arrival ends the level is still
            // included.
            for (const auto& car : level.mission->cars)
                if (car->IsGetGoal && std::find(arrivals.begin(), arrivals.end(), car->Id) == arrivals.end())
                    arrivals.push_back(car->Id);
            return !level.results.empty();
        },
        120.0f);
    ASSERT_EQ(level.results, std::vector<bool>{true});
    EXPECT_EQ(arrivals, (std::vector<int>{2, 1})) << "blue through the gap, then red into the bay below it";
    // Two routes for two cars: neither needed a second try.
    EXPECT_EQ(player->routesDrawn(), 2);
}

TEST_F(CarLevelRules, SixTemplatesFromOneCarToThree) {
    const auto names = TemplatesNamed("CarDrawing_");
    // A lower bound, so templates can be added; the limits of one and three cars below hold for
    // them too.
    ASSERT_GE(names.size(), 6u);
    // The smallest count starts above any expected number of cars, so the first template replaces
    // it.
    size_t most = 0, fewest = 99;
    for (const auto& name : names) {
        PlacedCarLevel level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        most = std::max(most, level.mission->cars.size());
        fewest = std::min(fewest, level.mission->cars.size());
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_EQ(fewest, 1u);
    EXPECT_EQ(most, 3u);
}

TEST_F(CarLevelRules, ACarParkedOutsideItsBayCanGoAgainAndTheLastCarHomeWins) {
    PlacedCarLevel level;
    ASSERT_NO_FATAL_FAILURE(Place("CarDrawing_01", level));
    runtime.Tick();
    CarController* car = Car(level, 1);
    ASSERT_NE(car, nullptr);
    const Vector3 bay = level.mission->BayOf(1)->transform().position();
    const Vector3 start = car->transform().position();
    // Halfway: the car stops on the road, not home.
    Drive(car, start.x, 0.0f);
    // Waits for the car to stop, since whether it is home can only be judged then.
    runtime.RunUntil([&] { return !car->isDriving(); }, 10.0f);
    EXPECT_FALSE(car->IsGetGoal);
    EXPECT_TRUE(level.results.empty());
    Drive(car, bay.x, bay.y);
    runtime.RunUntil([&] { return !level.results.empty(); }, 10.0f);
    EXPECT_TRUE(car->IsGetGoal);
    ASSERT_EQ(level.results, std::vector<bool>{true});
}

TEST_F(CarLevelRules, AnotherCarsBayDoesNotCount) {
    PlacedCarLevel level;
    ASSERT_NO_FATAL_FAILURE(Place("CarDrawing_04", level));
    runtime.Tick();
    CarController* red = Car(level, 1);
    ASSERT_NE(red, nullptr);
    // Red goes up its own side, past the planter and the post, into blue's bay.
    const Vector3 blueBay = level.mission->BayOf(2)->transform().position();
    // The stops between lead around the obstacles; a straight line to blue's bay could end in a
    // crash.
    Drive(red, {{-0.9f, 0.0f}, {-0.9f, 2.4f}, {blueBay.x, blueBay.y}});
    runtime.RunUntil([&] { return !red->isDriving(); }, 10.0f);
    // A crash would also leave the car not home, so it is ruled out first. With the car then shown
    // to be inside blue's bay, only the wrong owner can explain why it does not count.
    ASSERT_FALSE(red->carCrashAnim->isCrashing);
    EXPECT_TRUE(level.mission->BayOf(2)->Contains(red->transform().position()));
    EXPECT_FALSE(red->IsGetGoal);
    EXPECT_EQ(level.mission->carsHome(), 0);
    EXPECT_TRUE(level.results.empty());
}

TEST_F(CarLevelRules, ACrashLosesOneSecondLater) {
    PlacedCarLevel level;
    ASSERT_NO_FATAL_FAILURE(Place("CarDrawing_02", level));
    runtime.Tick();
    CarController* car = Car(level, 1);
    ASSERT_NE(car, nullptr);
    // Straight up into the wall.
    const Vector3 start = car->transform().position();
    Drive(car, start.x, 2.5f);
    runtime.RunUntil([&] { return car->carCrashAnim->isCrashing; }, 10.0f);
    ASSERT_TRUE(car->carCrashAnim->isCrashing);
    // The two waits bracket the one-second delay: nothing is reported after 0.9 seconds, and the
    // loss is there after 1.1.
    runtime.RunFor(0.9f);
    EXPECT_TRUE(level.results.empty()) << "the knock-back is seen first";
    runtime.RunFor(0.2f);
    ASSERT_EQ(level.results, std::vector<bool>{false});
    // The car is still free to be sent on; nothing more is reported.
    const Vector3 bay = level.mission->BayOf(1)->transform().position();
    Drive(car, bay.x, bay.y);
    // Long enough for the car to reach its bay, which must not add a win to the loss already
    // reported.
    runtime.RunFor(5.0f);
    EXPECT_EQ(level.results.size(), 1u);
}

TEST_F(CarLevelRules, BrokenTemplatesGiveOneErrorAndNoLevelToPlay) {
    const auto text = Resources::LoadText("Levels/Prefabs/CarDrawing_03");
    ASSERT_TRUE(text);
    // Each case has a label, a change to the parsed template and a piece of text that the error
    // must contain.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    };
    // The return type is spelled out so that a reference comes back; a plain lambda would return a
    // copy and the edits would be lost. Without a "Cars" child it gives the whole document.
    const auto cars = [](nlohmann::json& j) -> nlohmann::json& {
        for (auto& child : j["children"])
            if (child["name"] == "Cars") return child["children"];
        return j;
    };
    const std::vector<Case> cases{
        {"a car without its bay",
         [&](nlohmann::json& j) {
             auto& kids = j["children"];
             for (size_t i = 0; i < kids.size(); ++i)
                 if (kids[i]["name"] == "BayBlue") kids.erase(i);
         },
         "has no CarParkingBay"},
        {"two cars with one Id",
         [&](nlohmann::json& j) {
             // The whole component list is replaced by one controller, giving the second car an Id
             // that is already taken.
             cars(j)[1]["components"] = nlohmann::json::array({{{"type", "CarController"}, {"Id", 1}}});
         },
         "is used by another car"},
        {"a car that cannot move",
         [&](nlohmann::json& j) {
             cars(j)[0]["components"] = nlohmann::json::array({{{"type", "CarController"}, {"moveSpeed", 0}}});
         },
         "'moveSpeed'"},
        {"no cars at all", [&](nlohmann::json& j) { cars(j) = nlohmann::json::array(); }, "no car"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed anew for each case, so that the edits do not add up.
        nlohmann::json j = nlohmann::json::parse(*text);
        c.edit(j);
        std::vector<std::string> errors;
        // Installed before the template is parsed and kept for three frames, so errors from
        // parsing, placing and starting are all counted. It writes to a list local to this pass
        // and must be removed before that list is gone.
        const int sink = Log::AddSink([&](LogLevel l, const std::string& line) {
            if (l == LogLevel::Error) errors.push_back(line);
        });
        PlacedCarLevel level;
        PlaceTemplate(Template::Parse(j.dump(), "Levels/Prefabs/CarDrawing_Broken"), level);
        runtime.RunFrames(3);
        Log::RemoveSink(sink);
        ASSERT_EQ(errors.size(), 1u);
        // The edited text still carries its own name, so the error says CarDrawing_03 and not the
        // path given to Parse.
        EXPECT_NE(errors[0].find("CarDrawing_03"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_FALSE(level.mission->playable());
        // Touches go nowhere and nothing is reported.
        if (!level.mission->cars.empty()) {
            CarController* car = level.mission->cars[0].get();
            // A car that would otherwise drive off is dragged here, to show that an unplayable
            // level ignores touches. The case without cars has nothing to drag and skips this.
            Drive(car, car->transform().position().x, 2.0f);
            runtime.RunFor(3.0f);
            EXPECT_FALSE(car->isDriving());
        }
        EXPECT_TRUE(level.results.empty());
        GameObject::DestroyImmediate(level.root);
    }
}

}  // namespace

// The supermarket till on the shipped first template (changed per test where
// a case needs more goods or broken data), played through the input queue:
// drags of the goods, taps on the keypad's keys at their screen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/Boot.h"
#include "levels/supermarket/SuperMarketButton.h"
#include "levels/supermarket/SuperMarketController.h"
#include "levels/supermarket/SuperMarketItem.h"
#include "levels/supermarket/SuperMarketNumber.h"
#include "levels/supermarket/SuperMarketPeople.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/CameraController.h"

using namespace engine;

namespace {

// Builds tills from the shipped template, edited as JSON where a test needs it, and plays them in
// the order the till demands: the good reaches the counter, is dragged to the scanner, its code is
// typed and entered, the customer nods, and the good goes to the cart. Helpers cover stretches of
// that path, Scan up to the shown code and ReadyForCart up to the nod, and they advance the
// runtime themselves. Callbacks and error lines are gathered in members, which tests read
// afterwards or clear between cases.
class SupermarketTest : public ::testing::Test {
protected:
    // Declared first because the members below are initialised from it or refer to it. It is also
    // destroyed after them.
    Runtime runtime;
    PhysicsWorld& physics = runtime.Service<PhysicsWorld>();
    InputManager& input = InputManager::Current();
    InputDriver driver{runtime};
    std::vector<bool> results;
    int starts = 0;
    std::vector<std::string> errors;
    int sink = -1;

    SupermarketTest() {
        SettingsStore::OpenInMemory();
        // A fixed seed makes the random choices repeat from run to run.
        Random::InitState(5);
        RegisterAllComponents();
        GameObject* camera = GameObject::Create("Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>()->fieldOfView = 60;
        camera->AddComponent<CameraController>();
        // The sink writes into this object, so the destructor has to remove it before the errors
        // list goes away. Lines below error level are dropped, which lets tests count refusals
        // exactly.
        sink = Log::AddSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    ~SupermarketTest() override {
        Log::RemoveSink(sink);
        SettingsStore::Close();
    }

    static Json Shipped(const std::string& name = "SuperMarket_01") {
        const auto text = Resources::LoadText("Levels/Prefabs/" + name);
        EXPECT_TRUE(text) << name;
        // A missing file is recorded as a failure and yields an empty object, so the caller still
        // gets valid JSON to work with.
        return text ? Json::parse(*text) : Json::object();
    }
    // Returns a reference into the caller's document, so assignments through it change the level
    // that is built afterwards. It relies on the controller being the first component of the root.
    static Json& Controller(Json& level) { return level["components"][0]; }

    // Gives null when the template is refused or its root has no controller, so tests of broken
    // data can expect null and the others must check before use. Callbacks are attached before the
    // first tick, so a report made during that frame is counted too.
    SuperMarketController* Build(const Json& level) {
        const auto compiled = Template::Parse(level.dump(), "Levels/Prefabs/SupermarketTest");
        if (!compiled) return nullptr;
        GameObject* root = Instantiate(*compiled);
        auto* mission = root ? root->GetComponent<SuperMarketController>() : nullptr;
        if (!mission) return nullptr;
        mission->OnFinishLevel = [this](bool win) { results.push_back(win); };
        mission->OnStartLevel = [this] { ++starts; };
        runtime.Tick();
        return mission;
    }
    SuperMarketController* Build(int goods) {
        Json level = Shipped();
        Controller(level)["numberOfItems"] = goods;
        return Build(level);
    }

    // A point off the screen records a failure and returns (0, 0), so the gesture still runs and
    // the test goes on with the failure noted.
    Vector2 ScreenOf(const Vector3& world) const {
        const auto p = driver.ScreenPointOf(world);
        EXPECT_TRUE(p) << "off screen";
        return p ? *p : Vector2(0);
    }
    // The finger has to hit the collider, whose centre may lie away from the object's origin.
    // Without a box the origin itself is used.
    static Vector3 Middle(const SuperMarketItem& item) {
        const auto* box = item.gameObject().GetComponent<BoxCollider>();
        return box ? item.transform().TransformPoint(box->center) : item.transform().position();
    }
    // A finger drag of the good so that its middle ends over `world` (x, y).
    void DragTo(const SuperMarketItem& item, const Vector3& world) {
        const Vector3 from = Middle(item);
        // Adding this offset to the target makes the good's origin arrive at `world` while the
        // finger holds its middle. With an offset of (0, 0.5) and a target of (2, 1) the finger
        // lets go at (2, 1.5).
        const Vector3 offset = from - item.transform().position();
        // The end point keeps the depth of the start, because under a perspective camera the same
        // x and y at another depth fall on a different screen point.
        driver.Drag(ScreenOf(from), ScreenOf({world.x + offset.x, world.y + offset.y, from.z}), 10);
    }
    SuperMarketButton* Key(SuperMarketController& level, const std::string& value) {
        for (auto& key : level.buttons)
            if (key->btnValue == value) return key.get();
        // This failure does not stop the test, so callers have to cope with the null that follows,
        // as TapKey does.
        ADD_FAILURE() << "no key " << value;
        return nullptr;
    }
    void TapKey(SuperMarketController& level, const std::string& value) {
        if (auto* key = Key(level, value)) driver.Tap(ScreenOf(key->transform().position()));
    }
    void Type(SuperMarketController& level, const std::string& digits) {
        for (char d : digits) {
            TapKey(level, std::string(1, d));
            // Without the pause a code with a repeated digit, such as 77, would lose its second
            // press to the lock of the key.
            runtime.RunFor(0.2f);  // past the key's lock
        }
    }
    // The current good from the counter to the scanner, until its code shows.
    void Scan(SuperMarketController& level) {
        runtime.RunFor(1.05f);  // the good reaches the counter spot
        DragTo(*level.CurrentItem(), level.checkPos->position());
        // The scan takes 0.3 seconds of delay and two sweeps of 0.4, 1.1 in all, so the code is
        // showing when this returns.
        runtime.RunFor(1.2f);
    }
    // Scanned, typed right and nodded through: the good may go to the cart.
    void ReadyForCart(SuperMarketController& level) {
        Scan(level);
        ASSERT_EQ(level.itemState, ItemState::WaitToEnterNumber);
        Type(level, level.CurrentItem()->TaskString);
        TapKey(level, "enter");
        // Leaves time for the customer's nod, after which the good becomes draggable again.
        runtime.RunFor(1.3f);
        ASSERT_EQ(level.itemState, ItemState::WaitToMoveToCart);
        ASSERT_TRUE(level.CurrentItem()->canDrag);
    }
    // Drops the current good with its position set exactly (from the level root, which sits at the origin).
    static void DropAt(SuperMarketController& level, const Vector3& world) {
        SuperMarketItem& item = *level.CurrentItem();
        // A tween still running could move the good away from the exact spot in a later frame.
        item.tween.Kill();
        item.transform().SetParent(&level.transform(), false);
        item.transform().SetLocalPosition(world);
        // Calling the handler directly avoids the rounding of a screen point, which matters for
        // drops placed exactly on an edge.
        level.HandleOn_ItemDroped(item);
    }
    static std::string Shown(const std::vector<Ref<SuperMarketNumber>>& displays) {
        std::string s;
        // Hidden displays add nothing, so an empty string means that no digit is visible, even if
        // old text is still stored in them.
        for (const auto& d : displays)
            if (d->gameObject().activeSelf()) s += d->txtMesh->text;
        return s;
    }
};

TEST_F(SupermarketTest, PricesUseTheFloatsGeneralFormat) {
    // Seven significant digits are kept. 1234567 just fits, while 12345678 has eight and turns
    // into 1.234568e+07, and trailing zeros are dropped, so 3.0 reads "3".
    const std::pair<float, const char*> cases[] = {{2.5f, "2.5"},
                                                   {3.0f, "3"},
                                                   {0.99f, "0.99"},
                                                   {1.25f, "1.25"},
                                                   {0.1f, "0.1"},
                                                   {1234567.0f, "1234567"},
                                                   {12345678.0f, "1.234568e+07"},
                                                   {0.0f, "0"},
                                                   {10.5f + 2.25f, "12.75"}};
    for (const auto& [price, text] : cases) EXPECT_EQ(SuperMarketController::PriceText(price), text) << price;
}

TEST_F(SupermarketTest, ScannerAndCartTakeDropsUpToTheirEdgesIncluded) {
    struct Case {
        Vector2 offset;
        bool taken;
    };
    // The corner (1.5, -1.5) is about 2.12 from the centre and is still taken, so the reach is
    // measured per axis and not as a circle.
    const Case scanner[] = {{{1.5f, 0}, true},     {{-1.5f, 0}, true},  {{0, 1.5f}, true},   {{0, -1.5f}, true},
                            {{1.5f, -1.5f}, true}, {{1.52f, 0}, false}, {{0, -1.52f}, false}};
    for (const Case& c : scanner) {
        SCOPED_TRACE("scanner offset " + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        SuperMarketController* level = Build(1);
        ASSERT_NE(level, nullptr);
        runtime.RunFor(1.05f);
        const Vector3 check = level->checkPos->position();
        DropAt(*level, check + Vector3(c.offset, 0));
        runtime.RunFor(1.2f);  // 0.3 s delay and two 0.4 s sweeps of the bar
        // A refused drop leaves the till waiting at the counter with no code shown, while an
        // accepted one has finished its scan by now.
        EXPECT_EQ(level->itemState, c.taken ? ItemState::WaitToEnterNumber : ItemState::StayOnTheTable);
        EXPECT_EQ(Shown(level->requestNumbers), c.taken ? level->CurrentItem()->TaskString : "");
        if (c.taken) {
            const Vector3 p = level->CurrentItem()->transform().position();
            // The good is centred on the scanner in x and y but keeps its own depth, so z is
            // compared with defaultZ and not with the scanner's z.
            EXPECT_NEAR(p.x, check.x, 1e-4f);
            EXPECT_NEAR(p.y, check.y, 1e-4f);
            EXPECT_NEAR(p.z, level->CurrentItem()->defaultZ, 1e-4f);
        }
        GameObject::DestroyImmediate(&level->gameObject());
    }
    const Case cart[] = {{{2.5f, 0}, true},  {{-2.5f, 0}, true},  {{0, 2.5f}, true},
                         {{0, -2.5f}, true}, {{2.55f, 0}, false}, {{0, 2.55f}, false}};
    for (const Case& c : cart) {
        SCOPED_TRACE("cart offset " + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        SuperMarketController* level = Build(1);
        ASSERT_NE(level, nullptr);
        // The cart is tried after the nod, so each case first plays the whole way through scanning
        // and typing.
        ASSERT_NO_FATAL_FAILURE(ReadyForCart(*level));
        DropAt(*level, level->dropToCartPos->position() + Vector3(c.offset, 0));
        // The state changes within the drop call itself, so no time has to pass before it is read.
        EXPECT_EQ(level->itemState, c.taken ? ItemState::FinishItem : ItemState::WaitToMoveToCart);
        GameObject::DestroyImmediate(&level->gameObject());
    }
}

TEST_F(SupermarketTest, GoodDroppedElsewhereSlidesBackAndLiftsWhileHeld) {
    SuperMarketController* level = Build(1);
    ASSERT_NE(level, nullptr);
    runtime.RunFor(1.05f);
    SuperMarketItem& item = *level->CurrentItem();
    const Vector3 start = item.transform().localPosition();
    const Vector3 from = Middle(item);
    // Held still after the move: the good rises one unit toward the camera.
    input.queue().Press(ScreenOf(from));
    runtime.Tick();
    for (int i = 1; i <= 10; ++i) {
        // Ten steps of 0.25 carry the finger 2.5 units down, the same point at which it is
        // released below.
        input.queue().Move(ScreenOf(from + Vector3(0, -0.25f * i, 0)));
        runtime.Tick();
    }
    runtime.RunFor(0.4f);
    EXPECT_NEAR(item.transform().position().z, item.defaultZ - 1, 0.05f);
    input.queue().Release(ScreenOf(from + Vector3(0, -2.5f, 0)));
    runtime.Tick();
    EXPECT_EQ(level->itemState, ItemState::StayOnTheTable);
    // The slide back takes less than this 0.35 seconds, and it must restore the depth as well as x
    // and y.
    runtime.RunFor(0.35f);
    const Vector3 back = item.transform().localPosition();
    EXPECT_NEAR(back.x, start.x, 1e-3f);
    EXPECT_NEAR(back.y, start.y, 1e-3f);
    EXPECT_NEAR(back.z, start.z, 1e-3f);
    EXPECT_EQ(starts, 1) << "the first drag starts the level";
}

TEST_F(SupermarketTest, KeypadTakesDigitsOnlyWhileTheCodeIsShown) {
    SuperMarketController* level = Build(1);
    ASSERT_NE(level, nullptr);
    runtime.RunFor(1.05f);
    TapKey(*level, "1");  // the good is still on the counter
    runtime.RunFor(0.2f);
    EXPECT_EQ(level->userInput, "");
    DragTo(*level->CurrentItem(), level->checkPos->position());
    // The drop has just happened and the scan needs 1.1 seconds, so the next tap falls in the
    // middle of it.
    runtime.RunFor(0.3f);
    TapKey(*level, "2");  // the scan is running
    runtime.RunFor(1.0f);
    ASSERT_EQ(level->itemState, ItemState::WaitToEnterNumber);
    EXPECT_EQ(level->userInput, "");
    TapKey(*level, "enter");  // no digits yet
    runtime.RunFor(0.2f);
    EXPECT_EQ(level->itemState, ItemState::WaitToEnterNumber);

    // The same key twice within its lock: one digit. Again after the lock: a second one.
    const std::string code = level->CurrentItem()->TaskString;
    // The typed digit is 9, or 8 if the code begins with 9. Its first digit therefore never
    // matches, and the entry can't turn out right by chance.
    const std::string wrong(1, code[0] == '9' ? '8' : '9');
    SuperMarketButton* key = Key(*level, wrong);
    ASSERT_NE(key, nullptr);
    // Kept before the first press, as the dip is measured against the scale at rest.
    const Vector3 scale = key->transform().localScale();
    TapKey(*level, wrong);
    runtime.RunFor(0.05f);
    EXPECT_LT(key->transform().localScale().z, scale.z) << "the key dips";
    TapKey(*level, wrong);  // 0.1 s after the first press
    EXPECT_EQ(level->userInput, wrong);
    runtime.RunFor(0.2f);
    EXPECT_NEAR(key->transform().localScale().z, scale.z, 1e-4f) << "and comes back";
    TapKey(*level, wrong);
    // The digit is now accepted because the key was left alone for longer than its lock, which
    // shows that the lock refuses quick repeats and not equal digits.
    EXPECT_EQ(level->userInput, wrong + wrong);
    runtime.RunFor(0.2f);
    TapKey(*level, "enter");  // two digits
    runtime.RunFor(0.2f);
    // Enter is ignored until three digits are in, and the digits typed so far stay.
    EXPECT_EQ(level->itemState, ItemState::WaitToEnterNumber);
    Type(*level, "4");
    EXPECT_EQ(level->itemState, ItemState::WaitToPressEnter);
    Type(*level, "5");  // a fourth digit
    EXPECT_EQ(level->userInput, wrong + wrong + "4");
    EXPECT_EQ(Shown(level->answerNumbers), level->userInput);
    // Each typed digit wears its own look.
    for (size_t k = 0; k < 3; ++k) {
        const int d = level->userInput[k] - '0';
        // Keys run from 1 to 9 and the looks are stored from index 0, so digit 1 wears look 0 and
        // digit 9 wears look 8.
        EXPECT_EQ(level->answerNumbers[k]->renderer->activeMaterial().color,
                  level->numberMaterials[static_cast<size_t>(d - 1)].color);
    }
    EXPECT_TRUE(level->helpPressEnter->activeSelf());
    EXPECT_FALSE(level->helpEnterCode->activeSelf());
}

TEST_F(SupermarketTest, RightCodesFillTheCartAndTheBillEndsTheLevelOnce) {
    SuperMarketController* level = Build(3);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->items.size(), 3u);
    std::set<std::string> goods;
    // The set merges equal descriptions, so a repeated good would make it smaller than the batch.
    for (const auto& item : level->items) goods.insert(item->Description);
    EXPECT_EQ(goods.size(), 3u) << "a batch holds distinct goods";
    const Vector3 base = level->stayInCartPos->position();
    std::vector<Vector3> slots;
    // Places are recorded before any good is finished, as the reference for how far the queue has
    // moved on.
    for (const auto& item : level->items) slots.push_back(item->transform().position());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("good " + std::to_string(i));
        ASSERT_EQ(level->itemIndex, i);
        SuperMarketItem* item = level->CurrentItem();
        ASSERT_NO_FATAL_FAILURE(ReadyForCart(*level));
        // Each new good moves the queue up by one place.
        for (size_t j = static_cast<size_t>(i) + 1; j < 3; ++j) {
            const Vector3 p = level->items[j]->transform().position();
            EXPECT_NEAR(glm::length(p - slots[j - static_cast<size_t>(i)]), 0, 1e-3f) << "good " << j;
        }
        // Subtracting the depth difference leaves zero when the good sits at the scanner's x and y
        // and at its own defaultZ.
        EXPECT_NEAR(glm::length(item->transform().position() - level->checkPos->position() -
                                Vector3(0, 0, item->defaultZ - level->checkPos->position().z)),
                    0, 1e-3f);
        EXPECT_TRUE(level->moneyGroup->activeSelf());
        EXPECT_FALSE(level->enterNumberGroup->activeSelf());
        EXPECT_EQ(level->txtPrice->text, "$" + SuperMarketController::PriceText(item->Price));
        EXPECT_EQ(level->txtDescription->text, item->Description);
        DragTo(*item, level->dropToCartPos->position());
        EXPECT_EQ(level->itemState, ItemState::FinishItem);
        runtime.RunFor(0.72f);
        const Vector3 rest = item->transform().position();
        // Goods are stacked in the cart from side to side, one unit higher each time: the first at
        // (+0.4, 0) from the base, the second at (-0.4, 1), the third at (+0.4, 2).
        EXPECT_NEAR(rest.x, base.x + (i % 2 == 0 ? 0.4f : -0.4f), 1e-3f);
        EXPECT_NEAR(rest.y, base.y + static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(rest.z, base.z, 1e-3f);
    }
    runtime.RunFor(0.3f + 1.0f);
    RectTransform& bill = *level->billRTransform;
    EXPECT_TRUE(bill.gameObject().activeSelf());
    EXPECT_NEAR(bill.anchoredPosition.y, 0, 1e-3f);
    std::string names, prices;
    float total = 0;
    // Lines follow the order of the batch, and the last one ends with a line break too. The prices
    // are summed as floats in that same order, since the rounding of the sum could show in the
    // text.
    for (const auto& item : level->items) {
        names += "<color=black>" + item->Description + "</color>\r\n";
        prices += "<color=black>$" + SuperMarketController::PriceText(item->Price) + "</color>\r\n";
        total += item->Price;
    }
    EXPECT_EQ(level->txtItems->text, names);
    EXPECT_EQ(level->txtPrices->text, prices);
    EXPECT_EQ(level->txtTotalPrice->text, "$" + SuperMarketController::PriceText(total));
    EXPECT_TRUE(results.empty()) << "the bill is still up";
    runtime.RunFor(2.6f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_NEAR(bill.anchoredPosition.y, SuperMarketController::BILL_HIDDEN_Y, 1e-3f);
    // Runs on well after the bill has gone, so a second report of the win would be caught.
    runtime.RunFor(5.0f);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(SupermarketTest, OneGoodBillShowsOneLineAndItsPrice) {
    SuperMarketController* level = Build(1);
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadyForCart(*level));
    const SuperMarketItem& item = *level->CurrentItem();
    DragTo(item, level->dropToCartPos->position());
    runtime.RunFor(1.5f);
    EXPECT_EQ(level->txtItems->text, "<color=black>" + item.Description + "</color>\r\n");
    EXPECT_EQ(level->txtTotalPrice->text, "$" + SuperMarketController::PriceText(item.Price));
}

TEST_F(SupermarketTest, WrongCodeThrowsTheBatchAwayAndStartsAfresh) {
    SuperMarketController* level = Build(3);
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadyForCart(*level));
    // The controller fills its list with a new batch, so the old references are copied to see
    // afterwards that those goods were destroyed.
    std::vector<Ref<SuperMarketItem>> old = level->items;
    DragTo(*level->CurrentItem(), level->dropToCartPos->position());
    runtime.RunFor(0.35f);
    // The first good is already in the cart, so the wrong code has to undo finished work as well
    // as the current good.
    ASSERT_EQ(level->itemIndex, 1);
    Scan(*level);
    std::string code = level->CurrentItem()->TaskString;
    // Changes the last digit only, to 1 or, if it was 1, to 2. Two right digits followed by a
    // wrong one must be refused, and both replacements exist as keys.
    code[2] = code[2] == '1' ? '2' : '1';
    Type(*level, code);
    TapKey(*level, "enter");
    EXPECT_EQ(level->itemState, ItemState::Wrong);
    EXPECT_TRUE(level->wrongCodeGroup->activeSelf());
    runtime.RunFor(0.55f);
    // After 0.55 seconds the good is merely inactive. The batch is replaced later, once the
    // customer has finished shaking the head at 1.5 seconds.
    EXPECT_FALSE(old[1]->gameObject().activeSelf()) << "the refused good went away";
    EXPECT_TRUE(results.empty());
    runtime.RunFor(1.0f);  // the customer shakes the head twice (1.5 s in all)
    for (const auto& item : old) EXPECT_FALSE(item) << "every good of the batch, the one in the cart too";
    ASSERT_EQ(level->items.size(), 3u);
    for (const auto& item : level->items) ASSERT_TRUE(item);
    EXPECT_EQ(level->itemIndex, 0);
    EXPECT_EQ(level->itemState, ItemState::StayOnTheTable);
    EXPECT_EQ(level->userInput, "");
    EXPECT_FALSE(level->wrongCodeGroup->activeSelf());
    EXPECT_TRUE(level->enterNumberGroup->activeSelf());
    EXPECT_TRUE(level->helpMoveToCheck->activeSelf());
    // The fresh batch plays on from its first good.
    ASSERT_NO_FATAL_FAILURE(ReadyForCart(*level));
    EXPECT_TRUE(results.empty()) << "a wrong code never ends the level";
}

TEST_F(SupermarketTest, CustomerNodsAndShakesThenComesBackToRest) {
    SuperMarketController* level = Build(1);
    ASSERT_NE(level, nullptr);
    SuperMarketPeople& people = *level->people;
    Transform& neck = *people.neckTF;
    int yes = 0, no = 0;
    people.YesAnimation([&] { ++yes; });
    runtime.RunFor(0.3f);
    // Angles are read back in the range of 0 to 360, so 320 is a tilt of 40 degrees to the
    // negative side.
    EXPECT_NEAR(neck.localEulerAngles().z, 320.0f, 4.0f);
    runtime.RunFor(0.95f);
    EXPECT_EQ(yes, 1);
    EXPECT_NEAR(glm::length(neck.localEulerAngles() - Vector3(0)), 0.0f, 0.05f);

    people.NoAnimation([&] { ++no; });
    runtime.RunFor(1.45f);
    // The shake lasts 0.3 + 4 * 0.3 = 1.5 seconds. The callback must be absent at 1.45 and present
    // at 1.6.
    EXPECT_EQ(no, 0);
    runtime.RunFor(0.15f);  // 0.3 s to one side, four 0.3 s swings
    EXPECT_EQ(no, 1) << "called at once, before the head is back";
    runtime.RunFor(0.35f);
    EXPECT_NEAR(glm::length(neck.localEulerAngles() - Vector3(0)), 0.0f, 0.05f);
    EXPECT_EQ(no, 1);
}

TEST_F(SupermarketTest, DragHintComesBackAfterThreeIdleSeconds) {
    SuperMarketController* level = Build(1);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->helpMoveToCheck->activeSelf());
    // The tap hides the hint and starts the idle time afresh. The checks at about 2.9 and 3.1
    // seconds then enclose the moment it returns.
    driver.Tap({20, 1000});
    EXPECT_FALSE(level->helpMoveToCheck->activeSelf());
    runtime.RunFor(2.9f);
    EXPECT_FALSE(level->helpMoveToCheck->activeSelf());
    runtime.RunFor(0.2f);
    EXPECT_TRUE(level->helpMoveToCheck->activeSelf());
}

TEST_F(SupermarketTest, BrokenTillDataIsRefusedAtLoadNamingTheField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* field;
    };
    const auto keyValue = [](const char* value) {
        // The lambda keeps only the pointer, which is fine for the string literals passed below,
        // as they live as long as the program.
        return [value](Json& level) {
            for (auto& part : level["children"])
                if (part.value("name", "") == "Keypad") part["children"][1]["components"][0]["btnValue"] = value;
        };
    };
    const Case cases[] = {
        {"key 0", keyValue("0"), "btnValue"},
        {"key 10", keyValue("10"), "btnValue"},
        {"key Enter", keyValue("Enter"), "btnValue"},
        {"key empty", keyValue(""), "btnValue"},
        {"no goods", [](Json& l) { Controller(l)["numberOfItems"] = 0; }, "numberOfItems"},
        {"15 goods", [](Json& l) { Controller(l)["numberOfItems"] = 15; }, "numberOfItems"},
        {"two answer displays", [](Json& l) { Controller(l)["answerNumbers"].erase(2); }, "answerNumbers"},
        {"two code displays", [](Json& l) { Controller(l)["requestNumbers"].erase(2); }, "requestNumbers"},
        {"eight digit looks", [](Json& l) { Controller(l)["numberMaterials"].erase(8); }, "numberMaterials"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json level = Shipped();
        c.spoil(level);
        errors.clear();
        EXPECT_EQ(Build(level), nullptr);
        // One error is expected for one spoiled field, so a fault must not set off further
        // messages about the same level.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("field '") + c.field + "'"), std::string::npos) << errors[0];
    }
    // The codes are too short, too long, contain a 0 that has no key, contain a letter, or are
    // empty. All of them would leave a good whose code could not be typed.
    for (const char* code : {"12", "1234", "120", "1a3", ""}) {
        SCOPED_TRACE(std::string("code \"") + code + "\"");
        Json good = Json::parse(*Resources::LoadText("Levels/Prefabs/supermarket/items/0"));
        good["components"][0]["TaskString"] = code;
        errors.clear();
        // The good is parsed by itself, so the refusal comes from loading its template, before any
        // till makes use of it.
        EXPECT_EQ(Template::Parse(good.dump(), "Levels/Prefabs/supermarket/items/0"), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("field 'TaskString'"), std::string::npos) << errors[0];
    }
}

TEST_F(SupermarketTest, TillWithoutItsPartsSaysSoOnceAndStaysStill) {
    Json level = Shipped();
    // Null references pass loading, unlike the bad values of the previous test, so the level is
    // built and has to find the gaps itself. Both names must appear in a single message.
    Controller(level)["stayPos"] = nullptr;
    Controller(level)["people"] = nullptr;
    errors.clear();
    SuperMarketController* mission = Build(level);
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stayPos"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("people"), std::string::npos) << errors[0];
    EXPECT_FALSE(mission->playable());
    EXPECT_TRUE(mission->items.empty());
    // Input is sent to the counter area and to all the keys to show that a till that is not
    // playable ignores it, without new errors or a result.
    driver.Drag({540, 900}, {540, 500}, 8);
    for (const auto& key : mission->buttons) driver.Tap(ScreenOf(key->transform().position()));
    runtime.RunFor(5.0f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace

// The rating and feedback popups, the flying coins with their counter, and
// the bonus strip.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameController.h"
#include "integration/rewards/RewardScreens.h"
#include "integration/rewards/RewardsFixture.h"
#include "platform/app/Application.h"
#include "platform/pool/ObjectPool.h"
#include "platform/resources/Template.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "rewards/FeedbackPopupManager.h"
#include "rewards/RatePopup.h"
#include "rewards/popups/PopupAnimation.h"
#include "screens/BonusProgress.h"
#include "screens/MoneyRunningAnimation.h"
#include "screens/NextItem.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own data folder, so the feedback.jsonl of one test is not seen by the next.
// The persistent data path is static and outlives the fixture, so it is saved in SetUp and put
// back in TearDown.
struct RatingTest : RewardsFixture {
    RatePopup* rate = nullptr;
    FeedbackPopupManager* feedback = nullptr;
    fs::path dataDir, previousDataDir;

    void SetUp() override {
        RewardsFixture::SetUp();
        previousDataDir = engine::Application::persistentDataPath();
        dataDir = fs::temp_directory_path() /
                  ("lc_rating_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that stopped before TearDown may have left; old lines in
        // feedback.jsonl would upset the counts below. A missing folder is no error here.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        rate = rewards_test::BuildRatePopup();
        feedback = rewards_test::BuildFeedbackPopup();
        runtime.RunFrames(1);
    }
    void TearDown() override {
        engine::Application::SetPersistentDataPath(previousDataDir);
        fs::remove_all(dataDir);
        RewardsFixture::TearDown();
    }
    // Goes by whether the panel is active, so a popup still closing counts as open. That is why
    // the tests let 0.35 s pass before they ask.
    bool Open(const PopupAnimation& anim) const { return Shown(anim.popupPanel.get()); }
    // Parses each line as a JSON document of its own. A missing file gives an empty list, since
    // the first getline fails, and a malformed line throws, which fails the test.
    std::vector<nlohmann::json> FeedbackLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir / "feedback.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Reaches the form as a player does, through the sad button of the rating popup. Each wait
    // lets one popup animation finish, because the tap must land on a button that is already shown
    // and uncovered.
    void OpenFeedback() {
        rate->Show();
        runtime.RunFor(0.35f);
        ASSERT_TRUE(Tap(rate->BtnSad.get()));
        runtime.RunFor(0.35f);
        ASSERT_TRUE(Open(*feedback->PopupAnimation));
    }
};

}  // namespace

TEST_F(RatingTest, SmileIsRememberedForThisVersionOnly) {
    const std::string version = engine::Application::version();
    EXPECT_FALSE(RatePopup::IsRateForThisVersion());
    rate->Show();
    runtime.RunFor(0.35f);
    ASSERT_TRUE(Open(*rate->PopupAnim));
    ASSERT_TRUE(Tap(rate->BtnSmile.get()));
    runtime.RunFor(0.35f);
    EXPECT_FALSE(Open(*rate->PopupAnim));
    EXPECT_TRUE(RatePopup::IsRateForThisVersion());
    // Spells out the stored form, so a renamed key or another value is noticed: for a version
    // "1.2" the key would be GAME_IS_RATE_FOR_VERSION1.2 and the value the text TRUE.
    EXPECT_EQ(engine::SettingsStore::GetString("GAME_IS_RATE_FOR_VERSION" + version), "TRUE");
    // An update starts unrated.
    EXPECT_FALSE(RatePopup::IsRateForVersion(version + ".1"));
    EXPECT_FALSE(Open(*feedback->PopupAnimation));
}

TEST_F(RatingTest, CloseLeavesTheFlagAndSadOpensTheForm) {
    rate->Show();
    runtime.RunFor(0.35f);
    ASSERT_TRUE(Tap(rate->BtnClose.get()));
    runtime.RunFor(0.35f);
    EXPECT_FALSE(Open(*rate->PopupAnim));
    EXPECT_FALSE(Open(*feedback->PopupAnimation));
    EXPECT_FALSE(RatePopup::IsRateForThisVersion());
    // The rating popup was closed once already, so this also checks that it can be shown again.
    OpenFeedback();
    EXPECT_FALSE(RatePopup::IsRateForThisVersion());
}

TEST_F(RatingTest, SendingAppendsTheTextWithTheVersionAndCloses) {
    // The second text has quotes, a line break and non-ASCII letters. The break must be escaped in
    // the file, or getline would cut the record in two and the count of 2 would not hold.
    for (const std::string text : {"The pipes level is too hard", "Ünïcode \"quotes\"\nand a second line"}) {
        OpenFeedback();
        // On the second pass this shows that the text sent before was cleared.
        EXPECT_TRUE(feedback->TxtContent->text.empty());
        EXPECT_FALSE(Shown(feedback->Spiner.get()));
        feedback->TxtContent->text = text;
        ASSERT_TRUE(Tap(feedback->BtnSend.get()));
        runtime.RunFor(0.35f);
        EXPECT_FALSE(Open(*feedback->PopupAnimation));
    }
    const auto lines = FeedbackLines();
    // Must stop the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "The pipes level is too hard");
    EXPECT_EQ(lines[1]["text"], "Ünïcode \"quotes\"\nand a second line");
    EXPECT_EQ(lines[1]["version"], engine::Application::version());
    EXPECT_TRUE(lines[1]["time"].is_string());
}

TEST_F(RatingTest, CancelAndBlankTextSendNothing) {
    OpenFeedback();
    // Not an empty string, so a plain empty() check in the form would let it through.
    feedback->TxtContent->text = "   \n";
    ASSERT_TRUE(Tap(feedback->BtnSend.get()));
    runtime.RunFor(0.35f);
    EXPECT_TRUE(Open(*feedback->PopupAnimation));  // nothing to send: the form stays
    feedback->TxtContent->text = "never mind";
    ASSERT_TRUE(Tap(feedback->BtnCancel.get()));
    runtime.RunFor(0.35f);
    EXPECT_FALSE(Open(*feedback->PopupAnimation));
    EXPECT_FALSE(fs::exists(dataDir / "feedback.jsonl"));
}

TEST_F(RatingTest, AnUnwritableFileKeepsTheFormAndItsText) {
    // Opening a folder for writing fails whatever rights the user has, which changed file
    // permissions would not ensure for an administrator.
    fs::create_directories(dataDir / "feedback.jsonl");  // a folder where the file should be
    OpenFeedback();
    feedback->TxtContent->text = "keep me";
    ASSERT_TRUE(Tap(feedback->BtnSend.get()));
    runtime.RunFor(0.35f);
    EXPECT_TRUE(Open(*feedback->PopupAnimation));
    EXPECT_EQ(feedback->TxtContent->text, "keep me");
    EXPECT_TRUE(log.Contains("feedback.jsonl"));
    EXPECT_TRUE(Shown(feedback->BtnCancel.get()));
}

namespace {

// A counter label and a coin run that ends at it, starting from a balance of 1000 gems. The bonus
// strip and item row tests use only the fixture around them.
struct CountersTest : RewardsFixture {
    MoneyRunningAnimation* money = nullptr;
    engine::Text* counter = nullptr;

    void SetUp() override {
        RewardsFixture::SetUp();
        auto* canvas = rewards_test::MakeCanvas("Hud", 0);
        counter = engine::ui::CreateText(canvas->transform(), "TxtGem", "", {0.5f, 1}, {0, -100}, {400, 100});
        auto* go = engine::GameObject::Create("MoneyRun", &canvas->transform(), false);
        go->AddComponent<engine::RectTransform>();
        money = go->AddComponent<MoneyRunningAnimation>();
        money->txtMoney = counter;
        money->MoneyRunEndPos = &counter->transform();
        go->SetActive(true);
        GameController::SharedInstance()->SetGem(1000);
    }
    // The run advances only as the runtime does, so the tests choose the moment at which they
    // look. With fake set, only the label counts up and the balance stays.
    void Play(int amount, bool fake, int coins) {
        money->StartRoutine(money->Play(amount, {540, 600, 0}, fake, 0.7f, coins));
    }
};

}  // namespace

TEST_F(CountersTest, ShownOnlyRewardLeavesTheBalanceAndCoinsGoBackToThePool) {
    auto& pool = engine::ObjectPool::Instance();
    Play(200, true, 20);
    runtime.RunFor(0.75f);
    EXPECT_EQ(counter->text, "");  // counting starts at 0.8 s
    // Now 1.15 s into the run, with the count under way but not done. If it had not started, stoi
    // would throw on the empty text.
    runtime.RunFor(0.4f);
    const int midway = std::stoi(counter->text);
    EXPECT_GT(midway, 1000);
    EXPECT_LT(midway, 1200);
    runtime.RunFor(0.5f);
    EXPECT_EQ(counter->text, "1200");
    EXPECT_EQ(GameController::Gem(), 1000);
    EXPECT_EQ(pool.CreatedCount(money->poolKey()), 20);
    EXPECT_EQ(pool.IdleCount(money->poolKey()), 20);

    // The next payout reuses the same coins.
    Play(2000, false, 20);
    // This run starts from the real balance of 1000 and not from the 1200 last shown, so both the
    // balance and the label end at 3000.
    runtime.RunFor(1.6f);
    EXPECT_EQ(pool.CreatedCount(money->poolKey()), 20);
    EXPECT_EQ(GameController::Gem(), 3000);
    EXPECT_EQ(counter->text, "3000");
}

TEST_F(CountersTest, ABalanceChangedDuringTheCountUpIsCountedIn) {
    Play(25, false, 20);
    runtime.RunFor(1.1f);
    // The amount must be added to the balance at the end of the run: 1300 + 25 = 1325. A target
    // fixed at the start would give 1025 and lose the other 300.
    GameController::SharedInstance()->SetGem(1300);  // another payout landed meanwhile
    runtime.RunFor(0.5f);
    EXPECT_EQ(GameController::Gem(), 1325);
    EXPECT_EQ(counter->text, "1325");
}

TEST_F(CountersTest, BonusStripMarksPassedAndCurrentSteps) {
    auto* go = engine::GameObject::Create("Bonus", nullptr, false);
    auto* strip = go->AddComponent<BonusProgress>();
    for (int i = 0; i < 5; ++i) {
        auto* step = engine::GameObject::Create("Step" + std::to_string(i), &go->transform());
        strip->items.push_back({step, engine::GameObject::Create("Passed", &step->transform()),
                                engine::GameObject::Create("Playing", &step->transform())});
    }
    go->SetActive(true);
    // Activation alone must leave both icons of a step off, before the first Show.
    for (const auto& item : strip->items) {
        EXPECT_FALSE(item.IconPassed->activeSelf());
        EXPECT_FALSE(item.IconPlaying->activeSelf());
    }
    // The position wraps round the five steps: 7 % 5 = 2, so steps 0 and 1 are passed, step 2 is
    // playing and enlarged, and 3 and 4 are unmarked.
    strip->Show(7);
    for (int i = 0; i < 5; ++i) {
        const auto& item = strip->items[static_cast<size_t>(i)];
        EXPECT_EQ(item.IconPassed->activeSelf(), i < 2) << i;
        EXPECT_EQ(item.IconPlaying->activeSelf(), i == 2) << i;
        EXPECT_FLOAT_EQ(item.Item->transform().localScale().x, i == 2 ? 1.3f : 1.0f) << i;
    }
    strip->items.clear();
    strip->Show(7);  // no steps: nothing to mark, no division by zero
}

TEST_F(CountersTest, UpcomingItemsRowGrowsAndShrinksThroughThePool) {
    auto* go = engine::GameObject::Create("NextItems", nullptr, false);
    auto* row = go->AddComponent<NextItem>();
    row->itemTemplate = engine::Template::Parse(R"({"name": "Placeholder"})", "Tests/Placeholder");
    ASSERT_TRUE(row->itemTemplate);
    go->SetActive(true);
    EXPECT_EQ(NextItem::SharedInstance.get(), row);
    auto& pool = engine::ObjectPool::Instance();
    // The pool key is built from the path given to Parse above, so the two must agree.
    const std::string key = "NextItem:Tests/Placeholder";

    row->Show(3);
    EXPECT_TRUE(go->activeSelf());
    ASSERT_EQ(row->items.size(), 3u);
    const engine::GameObject* last = row->items.back().get();
    row->Show(1);
    ASSERT_EQ(row->items.size(), 1u);
    EXPECT_EQ(row->items.front().get(), last);  // the first ones go back first
    EXPECT_EQ(pool.IdleCount(key), 2);
    row->Show(0);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(row->items.empty());
    // Three objects are idle by now, so a row of four reuses them and creates one more, which
    // makes four in total.
    row->Show(4);
    EXPECT_EQ(pool.CreatedCount(key), 4);
    row->Reset();
    EXPECT_TRUE(row->items.empty());
    EXPECT_EQ(pool.IdleCount(key), 4);
}

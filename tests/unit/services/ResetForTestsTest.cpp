// The reset calls fixtures use between sessions in one process: each one
// puts back what a started session changes in its layer.
#include <gtest/gtest.h>

#include <memory>

#include "game/Boot.h"
#include "game/GameController.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/ResetForTests.h"
#include "platform/render/Screen.h"
#include "platform/sdk/analytics/GameAnalyticsSdk.h"
#include "services/abtest/VexaABTest.h"
#include "services/ads/VexaAds.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/core/ResetForTests.h"
#include "services/crosspromo/CrossPromoSettings.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "support/sdk/FakeGameAnalytics.h"

namespace {

// What a session leaves behind in the services' statics.
void DirtyServices() {
    // The value only has to differ from kDefaultShowSafetyTimeoutSeconds. If the two were equal,
    // the check after the reset would pass without any reset.
    VexaAds::showSafetyTimeoutSeconds = 5;
    AttributionWrapper::TrackAttributionEvent("queued before init");
    VexaABTest::onPacingText = [](const std::string&) {};
    VexaCrossPromo::Info().HasInternet = true;
    CrossPromoSettings settings;
    // A marker URL that the asset is not expected to hold. The check afterwards is only that
    // Current() no longer gives it, so the asset's real address can change without touching this
    // test.
    settings.baseUrl = "http://left.over/api";
    CrossPromoSettings::Set(settings);
}

// Pairs with DirtyServices: each expectation here answers one change made there. A new service
// static needs a line in both, or its reset goes untested.
void ExpectServicesFresh() {
    EXPECT_EQ(VexaAds::showSafetyTimeoutSeconds, VexaAds::kDefaultShowSafetyTimeoutSeconds);
    EXPECT_TRUE(AttributionWrapper::eventsQueue().empty());
    EXPECT_FALSE(VexaABTest::onPacingText);
    EXPECT_FALSE(VexaCrossPromo::Info().HasInternet);
    EXPECT_NE(CrossPromoSettings::Current().baseUrl, "http://left.over/api");  // read from the asset again
}

}  // namespace

TEST(ResetForTests, ServicesComeBackAsInAFreshProcess) {
    DirtyServices();
    ResetServicesForTests();
    ExpectServicesFresh();
}

TEST(ResetForTests, GameResetCoversTheGameStateAndTheServices) {
    GameController::gameState = GameState::PLAY;
    DirtyServices();
    // The services are dirtied as well as the game state, so this one call has to clear both
    // layers. No separate ResetServicesForTests is made here.
    ResetGameForTests();
    EXPECT_EQ(GameController::gameState, GameState::NONE);
    ExpectServicesFresh();
}

TEST(ResetForTests, EngineComesBackAsInAFreshProcess) {
    engine::Screen::SetSize(10, 20);
    // The local shared_ptr keeps the fake alive past the reset. Its address therefore cannot be
    // reused by another object, and the pointer comparison at the end is meaningful.
    auto fake = std::make_shared<engine::FakeGameAnalytics>();
    engine::GameAnalyticsSdk::SetInstance(fake);
    engine::CommandLineOptions options;
    options.headless = true;
    engine::CommandLine::Set(options);
    engine::Application::Quit(3);

    engine::ResetEngineForTests();
    EXPECT_EQ(engine::Screen::width(), engine::Screen::kDefaultWidth);
    EXPECT_EQ(engine::Screen::height(), engine::Screen::kDefaultHeight);
    EXPECT_NE(&engine::GameAnalyticsSdk::Instance(), fake.get());  // back to the local SDK
    EXPECT_FALSE(engine::CommandLine::Current().headless);
    EXPECT_FALSE(engine::Application::quitRequested());
}

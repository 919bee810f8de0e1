/*
 * Registers the two debug screens under string names, along with the values that can be set on
 * them by name. The keys are separate from the C++ identifiers, so renaming a member leaves its
 * key as it was. TestAds exposes its own members through member pointers, while TestRemoteConfig
 * goes through setters.
 */
#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/core/ServicesComponents.h"
#include "services/debug/TestAds.h"
#include "services/debug/TestRemoteConfig.h"

void RegisterDebugComponents() {
    using engine::ComponentRegistry;
    // Every field is optional: what the scene leaves out, the screens build themselves.
    ComponentRegistry::Register<TestAds>("TestAds")
        .Field("btnShowBanner", &TestAds::btnShowBanner)
        .Field("btnHideBanner", &TestAds::btnHideBanner)
        .Field("btnShowInterstitial", &TestAds::btnShowInterstitial)
        .Field("btnShowRewardedVideo", &TestAds::btnShowRewardedVideo)
        .Field("txtBannerState", &TestAds::txtBannerState)
        .Field("txtInterstitialState", &TestAds::txtInterstitialState)
        .Field("txtRewardedVideoState", &TestAds::txtRewardedVideoState)
        .Field("txtLastResult", &TestAds::txtLastResult);
    // These values sit one level down, in the component's `logic`, so a pointer to a
    // TestRemoteConfig member cannot name them and each gets a setter lambda.
    ComponentRegistry::Register<TestRemoteConfig>("TestRemoteConfig")
        .Property<engine::Vector2>("controlsScrollViewVector",
                                   [](TestRemoteConfig& c, engine::Vector2 v) { c.logic.controlsScrollViewVector = v; })
        .Property<engine::Vector2>("scrollViewVector",
                                   [](TestRemoteConfig& c, engine::Vector2 v) { c.logic.scrollViewVector = v; })
        .Property<bool>("UIEnabled", [](TestRemoteConfig& c, bool v) { c.logic.UIEnabled = v; })
        .Property<std::string>("logText", [](TestRemoteConfig& c, std::string v) { c.logic.logText = std::move(v); });
}

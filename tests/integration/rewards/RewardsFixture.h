#pragma once
// A headless Runtime with the fake ad SDK, an in-memory settings store and
// helpers to tap buttons, finish rewarded videos and count tracked events.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTestDriver.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "services/core/VexaBehaviour.h"
#include "support/sdk/FakeMediationSdk.h"

struct RewardsFixture : ::testing::Test {
    engine::Runtime runtime;
    std::shared_ptr<engine::FakeMediationSdk> sdk = std::make_shared<engine::FakeMediationSdk>();
    engine::LogCapture log;

    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::SettingsStore::OpenInMemory();
        engine::SettingsStore::DeleteAll();
        engine::Random::InitState(11);
        ResetServicesForTests();
        engine::MediationSdk::Install(sdk);
        ASSERT_NE(VexaBehaviour::SharedInstance(), nullptr);
        VexaAds::adUnits = {"banner", "interstitial", "rewardedvideo"};
        VexaAds::StartAdRequests();
        runtime.RunFrames(3);
    }
    void TearDown() override { ResetServicesForTests(); }

    // A player's tap on the button's centre; false when it did not click
    // (hidden, covered or not interactable).
    static bool Tap(const engine::Button* button) {
        return button && engine::UiTestDriver::Click(button->gameObject().Path());
    }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

    // Ends the video that is playing: rewarded or closed early. The
    // orchestrator waits up to a second for a late reward before it fails.
    void FinishVideo(bool rewarded) {
        if (rewarded) sdk->RaiseRewardedRewarded();
        sdk->RaiseRewardedClosed();
        runtime.RunFor(rewarded ? 0.05f : 1.2f);
    }

    // How often an analytics event was reported.
    // Custom analytics events sent, counted by exact name from the analytics log line.
    int Tracked(const std::string& eventName) const {
        const std::string ending = "game analytics SDK: " + eventName;
        int n = 0;
        for (const std::string& line : log.Lines())
            n += line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
        return n;
    }
};

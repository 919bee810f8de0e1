#pragma once
// A Runtime with the fake SDK installed, an in-memory settings store and a
// fresh VexaAds, plus helpers to move the unscaled clock to a given second.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/AdUnits.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "services/core/VexaBehaviour.h"
#include "support/sdk/FakeMediationSdk.h"

struct AdsFixture : ::testing::Test {
    engine::Runtime runtime;
    std::shared_ptr<engine::FakeMediationSdk> sdk = std::make_shared<engine::FakeMediationSdk>();
    engine::LogCapture log;

    void SetUp() override {
        engine::SettingsStore::OpenInMemory();
        engine::SettingsStore::DeleteAll();
        ResetServicesForTests();
        engine::MediationSdk::Install(sdk);
        ASSERT_NE(VexaBehaviour::SharedInstance(), nullptr);
    }
    void TearDown() override { ResetServicesForTests(); }

    double Now() const { return engine::Time::unscaledTimeAsDouble(); }
    // Ticks until the unscaled clock has reached `t` (works at time scale 0).
    void AdvanceTo(double t) {
        while (runtime.time().unscaledTime < t - 1e-9) runtime.Tick();
    }
    void Advance(double seconds) { AdvanceTo(Now() + seconds); }

    void StartAds(AdUnits units = {"banner", "interstitial", "rewardedvideo"}) {
        VexaAds::adUnits = std::move(units);
        VexaAds::StartAdRequests();
        runtime.RunFrames(3);
    }
    // Ads started and an interstitial loaded (its first load goes out 0.1 s after creation).
    void StartWithLoadedInterstitial() {
        StartAds();
        Advance(0.2);
        ASSERT_EQ(sdk->interstitialLoads, 1);
        sdk->RaiseInterstitialReady();
        ASSERT_TRUE(VexaAds::IsInterstitialAvailable());
    }
};

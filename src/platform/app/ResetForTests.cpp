/*
 * Puts process-wide state back by calling each owner's static setter or reset in turn; nothing is
 * kept here, so it can be called again between sessions.
 */
#include "platform/app/ResetForTests.h"

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/render/Screen.h"
#include "platform/sdk/analytics/GameAnalyticsSdk.h"
#include "platform/sdk/attribution/AttributionSdk.h"
#include "platform/sdk/rating/RatingPrompt.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

namespace engine {

void ResetEngineForTests() {
    Screen::Reset();
    // A null instance lets go of whatever a test installed, so the next session does not report to
    // it.
    GameAnalyticsSdk::SetInstance(nullptr);
    RemoteConfigSdk::SetInstance(nullptr);
    AttributionSdk::SetInstance(nullptr);
    RatingPrompt::ResetForTests();
    RatingPrompt::SetClock(nullptr);
    Application::SetOpenUrlHook(nullptr);
    Application::SetInternetReachableOverride(-1);
    Application::ResetQuit();
    CommandLine::Set({});
}

}  // namespace engine

/*
 * Resets each service in turn through its own reset call or, for single hooks and the
 * remote-configuration address, through the setter.
 */
#include "services/core/ResetForTests.h"

#include "services/abtest/VexaABTest.h"
#include "services/ads/VexaAds.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/crosspromo/CrossPromoSettings.h"
#include "services/crosspromo/MobileCrossPromoWrapper.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "services/rating/VexaAppRater.h"

void ResetServicesForTests() {
    VexaAds::Reset();
    VexaABTest::ResetForTests();
    VexaABTest::onPacingText = nullptr;
    VexaABTest::SetRemoteConfigUrl("");
    VexaAnalytics::ResetForTests();
    // A separate call is needed because the analytics reset does not reach the attribution
    // wrapper's started flag and queue.
    AttributionWrapper::ResetForTests();
    VexaAppRater::SetCustomAlert(nullptr);
    VexaCrossPromo::ResetForTests();
    CrossPromoSettings::Reset();
    MobileCrossPromoWrapper::SetInstalledCheck(nullptr);
}

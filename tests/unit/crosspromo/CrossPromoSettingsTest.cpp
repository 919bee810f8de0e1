/*
 * Checks how the promotion settings are read, once from the JSON file in the source assets and
 * once from a hand-made object with bad values. Values of the right type are kept even when they
 * look wrong, a value of the wrong type gives way to the default, and each problem is logged
 * without the token's text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "services/crosspromo/CrossPromoSettings.h"

namespace {

constexpr const char* kToken = "c3b8f1e07a5d92468e1b7f0c4d2a9e6b35f08c71";

TEST(CrossPromoSettingsTest, TheShippedAssetPointsAtTheDevelopmentServiceWithAUsableToken) {
    engine::LogCapture log;
    const CrossPromoSettings settings =
        CrossPromoSettings::LoadFile(std::string(LC_SOURCE_ASSETS) + "/VexaSettings.json");
    EXPECT_EQ(settings.baseUrl, "http://127.0.0.1:8088/api");
    EXPECT_EQ(settings.token.size(), 40u);
    EXPECT_EQ(settings.storeHost.rfind("https://", 0), 0u);
    // The streamed part is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(CrossPromoSettingsTest, BadValuesAreReportedWithoutRepeatingTheToken) {
    engine::LogCapture log;
    // Dropping one character and adding "G" keeps the length at 40, so only the character check
    // can object.
    const std::string almost = std::string(kToken).substr(1) + "G";
    const CrossPromoSettings settings =
        CrossPromoSettings::FromJson(nlohmann::json{{"CrossPromoBaseUrl", "ftp://promo.example/api/"},
                                                    {"CrossPromoToken", almost},
                                                    {"CrossPromoStoreHost", 42}},
                                     "VexaSettings.json");
    EXPECT_EQ(settings.baseUrl, "ftp://promo.example/api");  // kept, and reached as an unreachable service
    EXPECT_EQ(settings.token, almost);
    EXPECT_EQ(settings.storeHost, CrossPromoSettings{}.storeHost);
    EXPECT_TRUE(log.Contains("'CrossPromoToken' is not 40 lower-case hexadecimal digits"));
    EXPECT_TRUE(log.Contains("'CrossPromoBaseUrl' is not an http(s) address"));
    EXPECT_TRUE(log.Contains("'CrossPromoStoreHost' must be a string"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(almost), std::string::npos) << line;
}

}  // namespace

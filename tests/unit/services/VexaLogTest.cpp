// The services' log line and its level filter.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/core/Log.h"
#include "services/core/VexaLog.h"

namespace {

struct VexaLogTest : ::testing::Test {
    // The level is static and outlives the fixture. The level test ends on ERROR, so without this
    // a later test in the process would lose its debug and warning lines.
    void TearDown() override { VexaLog::SetLogLevel(VexaLogLevel::DEBUG); }
    engine::LogCapture log;
};

}  // namespace

TEST_F(VexaLogTest, FormatIsDateTimeThenTavrinTagAndMessage) {
    const std::string line = VexaLog::Format("Ads", "Loaded: 3/4");
    // "12/23/2026 3:40:37 PM - Tavrin/Ads: Loaded: 3/4"
    const std::regex form(R"((\d{1,2})/(\d{1,2})/(\d{4}) (\d{1,2}):(\d{2}):(\d{2}) (AM|PM) - Tavrin/Ads: Loaded: 3/4)");
    std::smatch m;
    // Has to be an ASSERT: without a match the groups are empty, and std::stoi below would throw
    // on them. Groups 1 to 3 are month, day and year, 4 to 6 the time, 7 the AM/PM mark.
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    const int month = std::stoi(m[1]), day = std::stoi(m[2]), hour = std::stoi(m[4]);
    EXPECT_TRUE(month >= 1 && month <= 12) << line;
    EXPECT_TRUE(day >= 1 && day <= 31) << line;
    EXPECT_TRUE(hour >= 1 && hour <= 12) << line;  // a 12-hour clock: no 0 o'clock
    EXPECT_LT(std::stoi(m[5]), 60);
    EXPECT_EQ(VexaLog::Format("", ""), line.substr(0, line.find(" - ")) + " - Tavrin/: ");
}

TEST_F(VexaLogTest, LevelLetsThroughItsOwnAndMoreSevereLines) {
    // What each level should let through. Errors have no column because they are expected at all
    // three levels.
    const struct {
        VexaLogLevel level;
        bool debug, warning;
    } cases[] = {
        {VexaLogLevel::DEBUG, true, true}, {VexaLogLevel::WARNING, false, true}, {VexaLogLevel::ERROR, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        VexaLog::SetLogLevel(c.level);
        // One capture serves all the rows. Without clearing, the debug line logged in the DEBUG
        // row would still be found in the WARNING row, which expects none.
        log.Clear();
        VexaLog::Log("T", "debug line");
        VexaLog::LogW("T", "warning line");
        VexaLog::LogE("T", "error line");
        EXPECT_EQ(log.Contains("Tavrin/T: debug line"), c.debug);
        EXPECT_EQ(log.Contains("Tavrin/T: warning line"), c.warning);
        EXPECT_TRUE(log.Contains("Tavrin/T: error line"));  // errors always
    }
}

/*
 * Checks the two questions asked of a simulator: whether it answers at all and whether SpringBoard
 * runs. Both go through simctl spawn with launchctl print, against a FakeToolBed. A refusal or a
 * time-out must come back as false with one debug line, not as an exception.
 */
#include <gtest/gtest.h>

#include "devices/ios/IosSimulatorReadinessChecker.h"
#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using Args = std::vector<std::string>;

const std::string kIosSimulatorReadinessCheckerCategory = "SimReadiness";

TEST(IosSimulatorReadinessCheckerTest, ABootedSimulatorBeforeAndAfterSpringBoardStarts) {
    FakeToolBed bed(R"({"ios": {"simulators": [{"udid": "SIM-1", "state": "Booted", "springBoardChecks": 1}]}})");
    // The fake counts SpringBoard checks from a boot.
    ASSERT_EQ(bed.run("xcrun", {"simctl", "shutdown", "SIM-1"}).exitCode, 0);
    ASSERT_EQ(bed.run("xcrun", {"simctl", "boot", "SIM-1"}).exitCode, 0);
    const IosSimulatorReadinessChecker checker(10s);
    testing::LogCapture log;
    EXPECT_TRUE(checker.isReachable("SIM-1"));
    // With springBoardChecks set to 1, the first check after the boot says no and the second says
    // yes. The reachability check before them does not use up that count.
    EXPECT_FALSE(checker.isSpringBoardRunning("SIM-1"));
    EXPECT_TRUE(checker.isSpringBoardRunning("SIM-1"));
    EXPECT_EQ(log.messages("DEBUG", kIosSimulatorReadinessCheckerCategory),
              (std::vector<std::string>{"Reachability check for SIM-1: true", "SpringBoard check for SIM-1: false",
                                        "SpringBoard check for SIM-1: true"}));
    const auto calls = bed.callsTo("xcrun");
    // Two setup calls and three checks make five, so the checker's own calls start at index 2.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].args, (Args{"simctl", "spawn", "SIM-1", "launchctl", "print", "system"}));
    EXPECT_EQ(calls[3].args, (Args{"simctl", "spawn", "SIM-1", "launchctl", "print", "system/com.apple.SpringBoard"}));
}

TEST(IosSimulatorReadinessCheckerTest, AShutDownSimulatorAnswersNo) {
    FakeToolBed bed(R"({"ios": {"simulators": [{"udid": "SIM-1", "state": "Shutdown"}]}})");
    const IosSimulatorReadinessChecker checker(10s);
    testing::LogCapture log;
    EXPECT_FALSE(checker.isReachable("SIM-1"));
    EXPECT_FALSE(checker.isSpringBoardRunning("SIM-1"));
    EXPECT_EQ(log.messages("DEBUG", kIosSimulatorReadinessCheckerCategory),
              (std::vector<std::string>{"Reachability check for SIM-1: false", "SpringBoard check for SIM-1: false"}));
}

TEST(IosSimulatorReadinessCheckerTest, ACheckThatRunsPastItsTimeOutAnswersNo) {
    FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "argsGlob": ["simctl", "spawn", "**"], "hang": true}],
                        "ios": {"simulators": [{"udid": "SIM-1", "state": "Booted"}]}})");
    // The simulator is booted and only the spawn hangs, so the false answer can come only from the
    // limit; 300ms appears in the message as 0.3 seconds.
    const IosSimulatorReadinessChecker checker(300ms);
    testing::LogCapture log;
    EXPECT_FALSE(checker.isReachable("SIM-1"));
    const auto lines = log.messages("DEBUG", kIosSimulatorReadinessCheckerCategory);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Reachability check failed for SIM-1: Process '")) << lines[0];
    EXPECT_NE(lines[0].find("timed out after 0.3 seconds"), std::string::npos);
}

} // namespace
} // namespace kelvora

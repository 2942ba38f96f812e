/*
 * Checks the plain data types of the simulator code, with no tool or device involved.
 * SimulatorInfo derives a readable device name, a sort rank and a version pair from raw strings,
 * and its identity rests on the udid alone. SimPipelineError pairs a case with its payloads and
 * gives the same text through errorDescription and what. Most tests are tables of input and
 * expected result, to which a new case is added as a row.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "devices/ios/SimPipelineError.h"
#include "devices/ios/SimulatorIdentity.h"
#include "devices/ios/SimulatorInfo.h"

namespace kelvora {
namespace {

// Returns a fully filled record, so that a test can change one field and put any difference down
// to it.
SimulatorInfo simulator(std::string state, bool available = true) {
    SimulatorInfo s;
    s.udid = "A1B2";
    s.name = "iPhone 15";
    s.deviceTypeIdentifier = "com.apple.CoreSimulator.SimDeviceType.iPhone-15";
    s.runtimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-2";
    s.runtimeVersion = "17.2";
    s.osMajor = 17;
    s.osMinor = 2;
    s.isAvailable = available;
    s.state = std::move(state);
    return s;
}

TEST(SimulatorInfoTest, DeviceTypeNameDropsThePrefixAndHyphens) {
    auto s = simulator("Shutdown");
    s.deviceTypeIdentifier = "com.apple.CoreSimulator.SimDeviceType.iPad-Pro-11-inch";
    EXPECT_EQ(s.deviceTypeName(), "iPad Pro 11 inch");
    // Without the known prefix the identifier comes back untouched, so the hyphen stays here while
    // "iPad-Pro-11-inch" above gets spaces.
    s.deviceTypeIdentifier = "custom-type";
    EXPECT_EQ(s.deviceTypeName(), "custom-type");
    s.deviceTypeIdentifier = "COM.apple.CoreSimulator.SimDeviceType.iPhone-15";  // the prefix is case-sensitive
    EXPECT_EQ(s.deviceTypeName(), "COM.apple.CoreSimulator.SimDeviceType.iPhone-15");
}

TEST(SimulatorInfoTest, StateOrderRanksRunningFirstAndUnusableLast) {
    // A lower rank comes first. State names are matched exactly, so "booted" falls in with unknown
    // states at 3, the same as "Shutdown".
    const std::vector<std::pair<std::string, int>> cases = {
        {"Booted", 0}, {"Shutting Down", 1}, {"Creating", 1}, {"Booting", 1},
        {"Shutdown", 3}, {"booted", 3}, {"Something new", 3},
    };
    for (const auto& [state, rank] : cases) EXPECT_EQ(simulator(state).stateOrder(), rank) << state;
    // Being unavailable outweighs the state: even a booted simulator then gets 4, behind all the
    // others.
    EXPECT_EQ(simulator("Booted", false).stateOrder(), 4);
    EXPECT_GT(simulator("Booted", false).stateOrder(), simulator("Shutdown").stateOrder());
}

TEST(SimulatorInfoTest, ParseOSVersion) {
    using V = std::pair<std::int64_t, std::int64_t>;
    // Parts between dots that are not whole 64-bit integers are dropped, and the first two that
    // remain become major and minor, with 0 for a missing one. So "17 .2" loses "17 " because of
    // the space, and 2 moves up to major, giving {2, 0}. A number that overflows is dropped the
    // same way.
    const std::vector<std::pair<std::string, V>> cases = {
        {"17.2.1", {17, 2}}, {"18", {18, 0}}, {"", {0, 0}}, {"abc", {0, 0}}, {"x.17.4", {17, 4}},
        {"17..2", {17, 2}}, {"+17.-2", {17, -2}}, {"17 .2", {2, 0}}, {"99999999999999999999.3", {3, 0}},
        {"-9223372036854775808.1", {INT64_MIN, 1}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(SimulatorInfo::parseOSVersion(text), expected) << text;
}

TEST(SimulatorInfoTest, EqualityCoversEveryFieldAndIdentityOnlyTheExactUdid) {
    auto a = simulator("Shutdown");
    auto b = a;
    EXPECT_EQ(a, b);
    // Unordered containers rely on this: equal values must have equal hashes.
    EXPECT_EQ(std::hash<SimulatorInfo>{}(a), std::hash<SimulatorInfo>{}(b));
    b.dataPath = "/Users/tester/data";
    EXPECT_NE(a, b);
    b = a;
    b.state = "Booted";
    EXPECT_NE(a, b);
    // The id stays the same while the state changes, so a simulator can be recognised across a
    // boot.
    EXPECT_EQ(a.id(), b.id());

    EXPECT_NE(SimulatorIdentity{"abc-1"}, SimulatorIdentity{"ABC-1"});
    // Three entries go in, but the repeated "abc-1" is merged. "ABC-1" stays separate because
    // letter case counts.
    std::unordered_set<SimulatorIdentity> set{{"abc-1"}, {"ABC-1"}, {"abc-1"}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SimPipelineErrorTest, Descriptions) {
    // Seconds are cut to whole numbers, not rounded: 2.9 reads "2s" and 30.5 reads "30s". The
    // architecture message shows just the file name Demo.app, while the installation message shows
    // the full path and leaves out the udid.
    const std::vector<std::pair<SimPipelineError, std::string>> cases = {
        {SimPipelineError::toolingUnavailable("xcrun missing"), "iOS tooling unavailable: xcrun missing"},
        {SimPipelineError::simulatorNotFound("U1"), "Simulator not found: U1"},
        {SimPipelineError::runtimeMissing("com.apple.CoreSimulator.SimRuntime.iOS-18-0"),
         "iOS runtime missing: com.apple.CoreSimulator.SimRuntime.iOS-18-0"},
        {SimPipelineError::bootTimeout("U1", 120.0), "Simulator U1 did not boot within 120s"},
        {SimPipelineError::bootTimeout("U1", 2.9), "Simulator U1 did not boot within 2s"},
        {SimPipelineError::readinessTimeout("U1", 30.5), "Simulator U1 readiness check timed out after 30s"},
        {SimPipelineError::architectureMismatch("/build/Demo.app", "arm64", "x86_64 arm64"),
         "App 'Demo.app' has architecture [arm64] — simulator requires [x86_64 arm64]"},
        {SimPipelineError::installationFailed("U1", "/build/Demo.app", "exit 2"),
         "App installation failed (/build/Demo.app): exit 2"},
        {SimPipelineError::launchFailed("U1", "com.example.demo", "exit 4"),
         "App launch failed (com.example.demo): exit 4"},
        {SimPipelineError::runtimeLost("U1"), "Simulator U1 disappeared during preparation"},
        {SimPipelineError::cleanupFailed("busy"), "Cleanup failed: busy"},
        {SimPipelineError::accessibilityNotGranted(),
         "macOS Accessibility permission not granted — enable Kelvora in System Settings → Privacy & Security → "
         "Accessibility, then re-run"},
        {SimPipelineError::cancelled(), "Preparation cancelled"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.errorDescription(), text);
        // Code that catches a std::exception sees the same text.
        EXPECT_STREQ(error.what(), text.c_str());
    }
}

TEST(SimPipelineErrorTest, EqualityComparesCaseAndPayloads) {
    EXPECT_NE(SimPipelineError::cancelled(), SimPipelineError::accessibilityNotGranted());
    EXPECT_EQ(SimPipelineError::cancelled(), SimPipelineError::cancelled());
    // The two errors differ only in the udid, which the message does not show. Equality must
    // therefore compare the payloads, not the text.
    const auto a = SimPipelineError::installationFailed("U1", "/a.app", "x");
    const auto b = SimPipelineError::installationFailed("U2", "/a.app", "x");
    EXPECT_EQ(a.errorDescription(), b.errorDescription());
    EXPECT_NE(a, b);
    EXPECT_EQ(SimPipelineError::bootTimeout("U", 30), SimPipelineError::bootTimeout("U", 30.0));
    // Both would print "30s", yet they are different values.
    EXPECT_NE(SimPipelineError::bootTimeout("U", 30), SimPipelineError::bootTimeout("U", 30.5));
    EXPECT_NE(SimPipelineError::bootTimeout("U", 30), SimPipelineError::readinessTimeout("U", 30));
}

} // namespace
} // namespace kelvora

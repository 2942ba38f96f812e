/*
 * Tests how running emulators are found in the output of adb devices and matched to AVD names. The
 * discovery tests cover which rows count, the search for one AVD until a deadline, and its end by
 * time-out or cancellation; the resolver tests cover the map from AVD name to serial. Some tests
 * run a fake adb executable, others a scripted runner that can time out or fail. A manual clock
 * drives the waiting, so attempts and elapsed seconds can be checked exactly.
 */
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/adb/EmulatorResolver.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::ok;
using Result = ShellProcessRunner::ProcessResult;

// With offline rows excluded, emulator-5554 and emulator-5564 pass; a further column after the
// state does no harm. The capital E, the blank in place of the tab and serials of other kinds rule
// a row out, and "unauthorized" is in neither result.
const std::string kRows =
    "emulator-5554\tdevice\n"
    "emulator-5556\toffline\n"
    "emulator-5558\tunauthorized\n"
    "R58M123\tdevice\n"
    "localhost:5555\tdevice\n"
    "127.0.0.1:5555\toffline\n"
    "Emulator-5560\tdevice\n"
    "emulator-5562 device\n"
    "emulator-5564\tdevice\textra\n";

class EmulatorSerialDiscoveryTest : public ::testing::Test {
protected:
    testing::ScenarioAdb adb_;
    ManualClock clock_;
    testing::LogCapture log_;
};

TEST_F(EmulatorSerialDiscoveryTest, ListsOnlyEmulatorRowsInTheWantedStates) {
    adb_.setDevices(kRows);
    const EmulatorSerialDiscovery discovery;
    EXPECT_EQ(discovery.runAdbCommand(adb_.path(), false), (std::vector<std::string>{"emulator-5554", "emulator-5564"}));
    // The flag adds the offline emulator-5556, in listing order. It does not let in the
    // unauthorized one or the offline row that is not an emulator.
    EXPECT_EQ(discovery.runAdbCommand(adb_.path(), true),
              (std::vector<std::string>{"emulator-5554", "emulator-5556", "emulator-5564"}));
    EXPECT_TRUE(discovery.runAdbCommand("", true).empty());
    EXPECT_EQ(discovery.discoverFirst(adb_.path()), "emulator-5554");
    EXPECT_TRUE(log_.contains("DEBUG", "EmulatorSerialDiscovery", "discoverFirst() -- found: emulator-5554"));
}

TEST_F(EmulatorSerialDiscoveryTest, DiscoverFirstWithOnlyOfflineEmulators) {
    adb_.setDevices("emulator-5556\toffline\n");
    // An offline emulator is not good enough for discoverFirst, though discoverForAvd below
    // accepts one.
    EXPECT_FALSE(EmulatorSerialDiscovery().discoverFirst(adb_.path()));
    EXPECT_TRUE(log_.contains("DEBUG", "EmulatorSerialDiscovery", "discoverFirst() -- found: nil"));
    EXPECT_FALSE(EmulatorSerialDiscovery().discoverFirst(""));
}

TEST_F(EmulatorSerialDiscoveryTest, DiscoverForAvdMatchesSecondEmulatorEvenOffline) {
    adb_.setDevices("emulator-5554\tdevice\nemulator-5556\toffline\n");
    adb_.setAvdName("emulator-5554", "Other");
    // The trailing blank must be trimmed from the answer, or the name would not equal the one
    // searched for.
    adb_.setAvdName("emulator-5556", "Pixel_7 ");
    const EmulatorSerialDiscovery discovery(AndroidToolRunner::shell(), clock_);
    EXPECT_EQ(discovery.discoverForAvd(adb_.path(), "Pixel_7", 30), "emulator-5556");
    EXPECT_TRUE(log_.contains("INFO", "EmulatorSerialDiscovery", "discoverForAvd() -- looking for avd=Pixel_7, timeout=30s"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorSerialDiscovery",
                              "discoverForAvd() -- matched avd=Pixel_7 -> serial=emulator-5556 (attempt 1)"));
    // The full call list pins the order: one listing, then a name question per emulator as listed.
    // The first emulator's different name does not end the attempt.
    const std::vector<std::vector<std::string>> expected = {
        {"devices"}, {"-s", "emulator-5554", "emu", "avd", "name"}, {"-s", "emulator-5556", "emu", "avd", "name"}};
    EXPECT_EQ(adb_.calls(), expected);
}

TEST_F(EmulatorSerialDiscoveryTest, DiscoverForAvdTimesOutOnTheClock) {
    int listings = 0;
    testing::ScriptedToolRunner runner([&](const auto& c) -> Result {
        if (c.arguments == std::vector<std::string>{"devices"}) {
            // The wall clock is set back and forth meanwhile; the time-out does not notice.
            clock_.set(clock_.now() + (++listings % 2 ? -3h : 3h));
            return ok("List\nemulator-5554\tdevice\n");
        }
        throw ShellTimeoutError(c.executable, c.timeout);  // the name question hangs
    });
    const EmulatorSerialDiscovery discovery(runner, clock_);
    const auto start = clock_.steadyNow();
    // The log shows 10.9 as 10s. A hanging name question does not abort the search; it just leaves
    // that emulator unmatched for the attempt.
    EXPECT_FALSE(discovery.discoverForAvd("/adb", "Pixel_7", 10.9));
    // Attempts at 0, 2, 4, 6, 8 and 10 seconds; the deadline is checked between attempts.
    EXPECT_EQ(runner.count({"devices"}), 6u);
    // Each of the 6 attempts is followed by a pause of 2 s, the last included, so the search ends
    // at 12 s and not at the deadline itself.
    EXPECT_EQ(clock_.elapsedSince(start), 12s);
    EXPECT_TRUE(log_.contains("INFO", "EmulatorSerialDiscovery", "discoverForAvd() -- looking for avd=Pixel_7, timeout=10s"));
    EXPECT_TRUE(log_.contains("WARN", "EmulatorSerialDiscovery",
                              "discoverForAvd() -- timeout, avd=Pixel_7 not found after 6 attempt(s)"));
    EXPECT_TRUE(log_.contains("DEBUG", "EmulatorSerialDiscovery",
                              "discoverForAvd() -- avd=Pixel_7 not found yet, serials=[\"emulator-5554\"] (attempt 5)"));
    // Of the six attempts, the fifth alone writes a progress line.
    EXPECT_EQ(log_.messages("DEBUG", "EmulatorSerialDiscovery").size(), 1u);
}

TEST_F(EmulatorSerialDiscoveryTest, DiscoverForAvdZeroTimeoutAndCancellation) {
    testing::ScriptedToolRunner runner([](const auto&) { return ok(""); });
    const EmulatorSerialDiscovery discovery(runner, clock_);
    // A zero time-out ends before the first listing, and the log gives 0 attempts. The empty call
    // list at the end of the test covers this case and the cancelled one.
    EXPECT_FALSE(discovery.discoverForAvd("/adb", "Pixel_7", 0));
    EXPECT_TRUE(log_.contains("WARN", "EmulatorSerialDiscovery",
                              "discoverForAvd() -- timeout, avd=Pixel_7 not found after 0 attempt(s)"));
    std::stop_source stop;
    // Stopping before the call shows that the token is checked ahead of the first attempt. The log
    // then says "cancelled", not "timeout", although both return nothing.
    stop.request_stop();
    EXPECT_FALSE(discovery.discoverForAvd("/adb", "Pixel_7", 30, stop.get_token()));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorSerialDiscovery", "discoverForAvd() -- cancelled after 0 attempt(s)"));
    EXPECT_TRUE(runner.calls().empty());
}

// Adds nothing to the fixture; it gives the resolver tests a suite name of their own.
class EmulatorResolverTest : public EmulatorSerialDiscoveryTest {};

TEST_F(EmulatorResolverTest, MapsOnlineEmulatorsByAvdNameLaterWins) {
    adb_.setDevices("emulator-5554\tdevice\nemulator-5556\toffline\nemulator-5558\tdevice\nemulator-5560\tdevice\n"
                    "emulator-5562\tdevice\n");
    adb_.setAvdName("emulator-5554", "Pixel_7");
    adb_.setAvdName("emulator-5556", "Offline_One");
    adb_.setAvdName("emulator-5558", "Pixel_7");
    // A name of white space counts as no name, so this emulator is found but left out of the map.
    adb_.setAvdName("emulator-5560", "\t");  // prints nothing useful
    // emulator-5562 has no console answer
    const auto map = EmulatorResolver().runningEmulatorsByAvdName(adb_.path());
    // Five rows shrink to one entry: 5556 is offline, 5560 and 5562 give no usable name, and 5554
    // is replaced by 5558, which has the same name and comes later in the listing.
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"Pixel_7", "emulator-5558"}}));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorResolver", "Discovering running emulators via adb devices..."));
    // Found means online, before any name is known, so the count is 4 although the map has one
    // entry.
    EXPECT_TRUE(log_.contains("INFO", "EmulatorResolver",
                              "  Found 4 running emulator(s): [\"emulator-5554\", \"emulator-5558\", \"emulator-5560\", "
                              "\"emulator-5562\"]"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorResolver", "  emulator-5558 \u2192 Pixel_7"));
}

TEST_F(EmulatorResolverTest, FailuresGiveAnEmptyMap) {
    // With no adb path the resolver returns before its first log line.
    EXPECT_TRUE(EmulatorResolver().runningEmulatorsByAvdName("").empty());
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});

    testing::ScriptedToolRunner runner([](const auto&) { return testing::exitWith(1); });
    EXPECT_TRUE(EmulatorResolver(runner).runningEmulatorsByAvdName("/adb").empty());
    EXPECT_TRUE(log_.contains("WARN", "EmulatorResolver", "  adb devices exited with 1"));

    // A time-out is not thrown on; it is reported like a failed command, with -1 as its exit
    // value.
    runner.setHandler([](const auto& c) -> Result { throw ShellTimeoutError(c.executable, c.timeout); });
    EXPECT_TRUE(EmulatorResolver(runner).runningEmulatorsByAvdName("/adb").empty());
    EXPECT_TRUE(log_.contains("WARN", "EmulatorResolver", "  adb devices exited with -1"));

    // The heading and the blank line end in a carriage return and must not be taken for devices. A
    // listing without emulators is a normal result, logged as INFO and not as a warning.
    runner.setHandler([](const auto&) { return ok("List of devices attached\r\n\r\n"); });
    EXPECT_TRUE(EmulatorResolver(runner).runningEmulatorsByAvdName("/adb").empty());
    EXPECT_TRUE(log_.contains("INFO", "EmulatorResolver", "  Found 0 running emulator(s): []"));
}

} // namespace
} // namespace kelvora

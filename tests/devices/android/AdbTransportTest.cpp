/*
 * Checks how a failed adb command is classified by its exit code and text, and how waiting for a
 * device repeats when the connection to the adb server is cut. The wait gives each attempt the
 * time still left, pauses and tries again after a severed connection, and gives up on other
 * failures or when the budget is gone. The scripted attempts move a manual clock, so the remaining
 * budgets come out as exact numbers.
 */
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/adb/AdbTransport.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::exitWith;
using testing::ok;
using Result = ShellProcessRunner::ProcessResult;

TEST(AdbTransportTest, TransportFailurePhrases) {
    struct Case {
        int exit;
        std::string err, out;
        bool transport, severed;
    };
    // Exit 0 is no failure even when the text holds a phrase, and phrases match in any letter
    // case. A quoted device name also needs "not found" in the text: "error: device
    // 'emulator-5554'" alone is no transport failure. The two answers are independent: "daemon
    // still not running" is severed only, "device offline" is transport only.
    const Case cases[] = {
        {1, "error: device offline", "", true, false},
        {0, "error: device offline", "device offline", false, false},
        {1, "error: no devices/emulators found", "", true, false},
        {1, "", "error: device 'emulator-5554' not found", true, false},
        {1, "", "error: device 'emulator-5554'", false, false},
        {1, "Not Found at all, device '", "", true, false},
        {1, "* cannot connect to daemon", "", true, true},
        {1, "ADB server: Daemon Not Running", "", true, true},
        {1, "daemon still not running", "", false, true},
        {1, "error: Connection REFUSED", "", false, true},
        {1, "connection reset by peer", "", false, true},
        {1, "", "connection refused", false, false},  // severed looks at stderr only
        {1, "DEVICE STILL CONNECTING", "", true, false},
        {1, "", "no devices found", true, false},
        {1, "Failure [INSTALL_FAILED]", "", false, false},
        {255, "device not found", "", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdbTransport::isTransportFailure(c.exit, c.err, c.out), c.transport) << c.err << "|" << c.out;
        EXPECT_EQ(AdbTransport::isDaemonSevered(c.exit, c.err), c.severed) << c.err;
    }
    EXPECT_EQ(AdbTransport::severedPhrases().size(), 5u);
    EXPECT_EQ(AdbTransport::transportFailurePhrases().size(), 7u);
}

TEST(AdbTransportTest, WaitForDeviceArguments) {
    EXPECT_EQ(AdbTransport::waitForDeviceArguments(std::nullopt), std::vector<std::string>{"wait-for-device"});
    // An empty serial counts as no serial; adb would otherwise get -s with an empty name.
    EXPECT_EQ(AdbTransport::waitForDeviceArguments(""), std::vector<std::string>{"wait-for-device"});
    EXPECT_EQ(AdbTransport::waitForDeviceArguments("emulator-5554"),
              (std::vector<std::string>{"-s", "emulator-5554", "wait-for-device"}));
}

class AdbTransportWaitTest : public ::testing::Test {
protected:
    ManualClock clock_;
    testing::LogCapture log_;
    std::vector<Duration> timeouts_;
};

TEST_F(AdbTransportWaitTest, ZeroOrNegativeBudgetDoesNotRun) {
    int runs = 0;
    // Would succeed if it ran, so the false answers can only come from the budget check.
    const auto runner = [&](const auto&, Duration) {
        ++runs;
        return ok("");
    };
    EXPECT_FALSE(AdbTransport::waitForTransport("emulator-5554", 0s, runner, {}, clock_));
    EXPECT_FALSE(AdbTransport::waitForTransport("emulator-5554", -1s, runner, {}, clock_));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log_.contains("WARN", "AdbTransport", "wait-for-device budget 0.0 seconds exhausted across re-arms"));
}

TEST_F(AdbTransportWaitTest, SuccessReturnsAtOnceQuietly) {
    const auto runner = [&](const std::vector<std::string>& args, Duration t) {
        EXPECT_EQ(args, (std::vector<std::string>{"-s", "emulator-5554", "wait-for-device"}));
        timeouts_.push_back(t);
        return ok("");
    };
    EXPECT_TRUE(AdbTransport::waitForTransport("emulator-5554", 20s, runner, {}, clock_));
    EXPECT_EQ(timeouts_, std::vector<Duration>{20s});
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});
}

TEST_F(AdbTransportWaitTest, SeveredConnectionReArmsWithRemainingBudget) {
    int attempt = 0;
    const auto runner = [&](const std::vector<std::string>&, Duration t) -> Result {
        timeouts_.push_back(t);
        clock_.advance(2s);  // each attempt takes two seconds
        if (++attempt < 3) return exitWith(1, "", "  error: Connection Refused\n");
        return ok("");
    };
    EXPECT_TRUE(AdbTransport::waitForTransport(std::nullopt, 20s, runner, {}, clock_));
    // Each attempt costs 2 s and the pause before the next 0.3 s: 20 - 2.3 = 17.7, then 17.7 - 2.3
    // = 15.4. The pause is charged to the budget just as the attempts are.
    const std::vector<Duration> expected = {20s, 17700ms, 15400ms};
    EXPECT_EQ(timeouts_, expected);
    // The figure in the message is the budget the severed attempt was given. The tool's error text
    // is trimmed but keeps its letter case.
    EXPECT_TRUE(log_.contains("WARN", "AdbTransport",
                              "wait-for-device was severed (error: Connection Refused) — re-arming with 20.0 seconds left"));
    EXPECT_TRUE(log_.contains("WARN", "AdbTransport",
                              "wait-for-device was severed (error: Connection Refused) — re-arming with 17.7 seconds left"));
}

TEST_F(AdbTransportWaitTest, WallClockJumpsLeaveTheBudgetAlone) {
    // The time left must not be measured by now(): a jump of five hours forward would use up the
    // budget at once, and one backward would stretch it. The timeouts are therefore the same as
    // without a jump.
    for (const Duration jump : {Duration(5h), Duration(-5h)}) {
        timeouts_.clear();
        int attempt = 0;
        const auto runner = [&](const std::vector<std::string>&, Duration t) -> Result {
            timeouts_.push_back(t);
            clock_.advance(2s);
            clock_.set(clock_.now() + jump);  // the user or time synchronisation sets the clock
            if (++attempt < 3) return exitWith(1, "", "connection refused");
            return ok("");
        };
        EXPECT_TRUE(AdbTransport::waitForTransport("emulator-5554", 20s, runner, {}, clock_));
        EXPECT_EQ(timeouts_, (std::vector<Duration>{20s, 17700ms, 15400ms}));
    }
}

TEST_F(AdbTransportWaitTest, BudgetUsedUpAcrossReArms) {
    // Two attempts fit: the first gets 5 s and uses 4, the pause takes 0.3, and the second starts
    // with 0.7 s and overruns it. Nothing is left for a third.
    const auto runner = [&](const std::vector<std::string>&, Duration t) -> Result {
        timeouts_.push_back(t);
        clock_.advance(4s);
        return exitWith(1, "", "cannot connect to daemon");
    };
    EXPECT_FALSE(AdbTransport::waitForTransport("emulator-5554", 5s, runner, {}, clock_));
    EXPECT_EQ(timeouts_.size(), 2u);
    EXPECT_TRUE(log_.contains("WARN", "AdbTransport", "wait-for-device budget 5.0 seconds exhausted across re-arms"));
}

TEST_F(AdbTransportWaitTest, OtherFailuresEndTheWait) {
    // This error is not a severed connection, so the wait ends without re-arming and without a
    // warning.
    EXPECT_FALSE(AdbTransport::waitForTransport(
        "emulator-5554", 5s, [](const auto&, Duration) { return exitWith(1, "", "error: something else"); }, {},
        clock_));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});

    // The runner's timeout exception is turned into false plus a warning and does not leave the
    // wait.
    EXPECT_FALSE(AdbTransport::waitForTransport(
        "emulator-5554", 5s,
        [](const auto&, Duration t) -> Result { throw ShellTimeoutError("/sdk/adb", t); }, {}, clock_));
    EXPECT_TRUE(log_.contains("WARN", "AdbTransport", "wait-for-device did not return within 5.0 seconds"));
}

TEST_F(AdbTransportWaitTest, RunsAdbThroughTheToolRunner) {
    testing::ScriptedToolRunner runner([](const auto&) { return ok(""); });
    EXPECT_TRUE(AdbTransport::waitForTransport("/sdk/adb", "emulator-5556", 5s, {}, clock_, runner));
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].executable, "/sdk/adb");
    EXPECT_EQ(runner.calls()[0].arguments, (std::vector<std::string>{"-s", "emulator-5556", "wait-for-device"}));
    EXPECT_FALSE(runner.calls()[0].environment);
}

TEST_F(AdbTransportWaitTest, CancelledPauseEndsWithTheNextAttempt) {
    std::stop_source stop;
    int attempts = 0;
    const auto runner = [&](const auto&, Duration) -> Result {
        if (++attempts > 1) throw CancellationError();
        // The stop request does not end the wait by itself: the second attempt still runs, and the
        // CancellationError it throws is turned into false instead of being passed on.
        stop.request_stop();
        return exitWith(1, "", "connection reset");
    };
    EXPECT_FALSE(AdbTransport::waitForTransport("e", 10s, runner, stop.get_token(), clock_));
    EXPECT_EQ(attempts, 2);
}

} // namespace
} // namespace kelvora

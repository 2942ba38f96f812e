/*
 * Checks how gestures become adb input commands and what happens when a command fails. Most tests
 * give the driver a scripted command function and a scripted transport wait, then compare the
 * recorded arguments, the number of waits and the log. A failure that looks like a lost connection
 * leads to one wait and at most one repeat, while other failures are final at once. The last tests
 * use the driver's standard functions, against a fake adb or a path with no program behind it.
 */
#include <gtest/gtest.h>

#include <deque>

#include "devices/android/AndroidTestSupport.h"
#include "engine/drivers/AndroidDeviceDriver.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using testing::FakeToolBed;
using testing::LogCapture;
using Args = std::vector<std::string>;
using ProbeResult = std::optional<ShellProcessRunner::ProcessResult>;

const std::string kCategory = "AndroidDeviceDriver";
const std::string kAdb = "/sdk/platform-tools/adb";

// Takes the error text before the output because most failures here need only the former;
// ProcessResult itself starts with the output.
ProbeResult exitWith(int code, std::string err = {}, std::string out = {}) {
    return ShellProcessRunner::ProcessResult{std::move(out), std::move(err), code};
}

// A driver over scripted commands and a scripted transport wait.
class AndroidDeviceDriverTest : public ::testing::Test {
protected:
    // Both functions capture the fixture, so a driver made here must not outlive the test. They
    // record calls in the fixture's fields, which is where the tests look.
    AndroidDeviceDriver driver(std::optional<std::string> serial = "emulator-5554") {
        return AndroidDeviceDriver(
            kAdb, std::move(serial),
            [this](const std::string& executable, const Args& arguments) {
                executables_.push_back(executable);
                commands_.push_back(arguments);
                // With no answers left a command succeeds, so an unexpected extra command shows up
                // in commands_ rather than as a failure.
                if (answers_.empty()) return exitWith(0);
                auto next = answers_.front();
                answers_.pop_front();
                return next;
            },
            [this] {
                ++waits_;
                return transportBack_;
            });
    }

    // Answers are used from the front, one per command. An empty optional stands for a command
    // that could not be run at all, as opposed to one that exited with an error.
    std::deque<ProbeResult> answers_;
    std::vector<std::string> executables_;
    std::vector<Args> commands_;
    bool transportBack_ = true;
    int waits_ = 0;
};

// The reference size is accepted but never reaches the command, so points must already be in
// device pixels. A long press is a swipe that ends where it began, with the press time as its
// duration, and a negative coordinate is passed on as it is.
TEST_F(AndroidDeviceDriverTest, GesturesAreInputCommandsInDevicePixels) {
    struct Case {
        std::optional<std::string> serial;
        std::function<bool(AndroidDeviceDriver&)> gesture;
        Args command;
    };
    const std::vector<Case> cases = {
        {std::nullopt, [](auto& d) { return d.tap(120, 340, std::nullopt, std::nullopt); },
         {"shell", "input", "tap", "120", "340"}},
        {"emulator-5554", [](auto& d) { return d.tap(120, 340, 1080, 2400); },
         {"-s", "emulator-5554", "shell", "input", "tap", "120", "340"}},
        {"", [](auto& d) { return d.tap(1, 2, std::nullopt, std::nullopt); }, {"-s", "", "shell", "input", "tap", "1", "2"}},
        {std::nullopt, [](auto& d) { return d.longPress(120, 340, std::nullopt, std::nullopt, 800); },
         {"shell", "input", "swipe", "120", "340", "120", "340", "800"}},
        {std::nullopt, [](auto& d) { return d.swipe(10, 20, 30, -40, 1080, 2400, 300); },
         {"shell", "input", "swipe", "10", "20", "30", "-40", "300"}},
    };
    for (const auto& c : cases) {
        commands_.clear();
        auto d = driver(c.serial);
        LogCapture log;
        answers_ = {exitWith(0, "", "whatever it printed")};
        EXPECT_TRUE(c.gesture(d));
        EXPECT_EQ(commands_, (std::vector<Args>{c.command}));
        // Whatever a successful command printed is not logged.
        EXPECT_TRUE(log.lines().empty()) << log.dump();
    }
    EXPECT_EQ(executables_.front(), kAdb);
}

TEST_F(AndroidDeviceDriverTest, APlainFailureIsNotRepeated) {
    auto d = driver();
    LogCapture log;
    // Error text and output are joined with a space and only the ends are trimmed. The leading
    // blanks and the final newline go, but the tab after "denied" stays because it is now in the
    // middle.
    answers_ = {exitWith(255, "  java.lang.SecurityException: Injecting denied\t", "out\n")};
    EXPECT_FALSE(d.tap(1, 2, std::nullopt, std::nullopt));
    EXPECT_EQ(commands_.size(), 1u);
    EXPECT_EQ(waits_, 0);
    EXPECT_EQ(log.messages("WARN", kCategory),
              (Args{"tap NOT DISPATCHED — exit=255 java.lang.SecurityException: Injecting denied\t out"}));
}

TEST_F(AndroidDeviceDriverTest, ACommandThatDidNotRunIsReported) {
    auto d = driver();
    LogCapture log;
    answers_ = {std::nullopt};
    EXPECT_FALSE(d.swipe(1, 2, 3, 4, std::nullopt, std::nullopt, 100));
    EXPECT_EQ(log.messages("WARN", kCategory), (Args{"swipe NOT DISPATCHED — adb did not run (adbPath=" + kAdb + ")"}));
}

TEST_F(AndroidDeviceDriverTest, ADroppedTransportIsWaitedForAndTheGestureRepeatedOnce) {
    auto d = driver();
    LogCapture log;
    answers_ = {exitWith(1, "adb: device offline\n"), exitWith(0)};
    EXPECT_TRUE(d.longPress(5, 6, std::nullopt, std::nullopt, 700));
    ASSERT_EQ(commands_.size(), 2u);
    // The repeat has to be the identical command, with the same serial and points.
    EXPECT_EQ(commands_[0], commands_[1]);
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(log.messages("WARN", kCategory),
              (Args{"longPress — transport dropped mid-gesture (adb: device offline); waiting for it to come back"}));
    EXPECT_EQ(log.messages("INFO", kCategory),
              (Args{"longPress — transport came back, gesture repeated once and dispatched"}));
}

TEST_F(AndroidDeviceDriverTest, TheRepeatIsTheLastWord) {
    struct Case {
        bool transportBack;
        ProbeResult repeat;
        Args warnings;
        std::size_t commands;
    };
    // The failed attempt is reported with its output, here the "out" after "not found", while the
    // repeat is reported with its error text only.
    const std::string dropped = "tap — transport dropped mid-gesture (error: device 'emulator-5554' not found out); "
                                "waiting for it to come back";
    // The three cases are a transport that stays away, so nothing is repeated; a repeat that fails
    // with another transport error, which leads to no second wait; and a repeat that could not be
    // run, which adds no warning of its own.
    const std::vector<Case> cases = {
        {false, exitWith(0), {dropped, "tap NOT DISPATCHED — transport did not come back"}, 1},
        // The repeat is not examined for a transport failure, and its output is left out.
        {true, exitWith(1, " adb: device offline \n", "ignored"), {dropped, "tap NOT DISPATCHED on repeat — exit=1 adb: device offline"}, 2},
        {true, std::nullopt, {dropped}, 2},
    };
    for (const auto& c : cases) {
        commands_.clear();
        waits_ = 0;
        transportBack_ = c.transportBack;
        auto d = driver();
        LogCapture log;
        // Assigning replaces the whole queue. In the first case the repeat never happens and its
        // answer stays behind, and it would otherwise be taken as the first answer of the next
        // case.
        answers_ = {exitWith(1, "error: device 'emulator-5554' not found", "out"), c.repeat};
        EXPECT_FALSE(d.tap(1, 2, std::nullopt, std::nullopt));
        EXPECT_EQ(commands_.size(), c.commands);
        EXPECT_EQ(waits_, 1);
        EXPECT_EQ(log.messages("WARN", kCategory), c.warnings);
        EXPECT_TRUE(log.messages("INFO", kCategory).empty());
    }
}

TEST_F(AndroidDeviceDriverTest, ScreenSizeIsUnknownAndAnEmptyAdbPathHasNoTransport) {
    FakeToolBed bed(R"({})");
    auto d = driver();
    EXPECT_EQ(d.screenPixelSize("/any/shot.png"), std::nullopt);
    // The call returns a function, and the second pair of parentheses runs it. The fake tools are
    // in place so that any adb call it made would be recorded.
    EXPECT_FALSE(AndroidDeviceDriver::standardWaitForTransport("", "emulator-5554")());
    EXPECT_TRUE(commands_.empty());
    EXPECT_TRUE(bed.calls().empty());
}

// The standard functions against the simulated device of the fake adb.
TEST_F(AndroidDeviceDriverTest, RepeatsOnceAfterATransportDropOnTheFakeDevice) {
    // The device is offline for one adb call only, so the first tap fails and what follows finds
    // it connected again.
    FakeToolBed bed(R"({"android": {"devices": [{"serial": "emulator-5554", "offlineCalls": 1}]}})");
    AndroidDeviceDriver d(FakeToolBed::toolPath("adb").string(), "emulator-5554");
    LogCapture log;
    EXPECT_TRUE(d.tap(100, 200, std::nullopt, std::nullopt)) << log.dump();

    const Args tap{"-s", "emulator-5554", "shell", "input", "tap", "100", "200"};
    std::vector<Args> calls;
    for (const auto& c : bed.callsTo("adb")) calls.push_back(c.args);
    // The order is the point: the failed tap, the wait for the same serial, then the same tap
    // again.
    EXPECT_EQ(calls, (std::vector<Args>{tap, {"-s", "emulator-5554", "wait-for-device"}, tap}));
    EXPECT_EQ(log.messages("INFO", kCategory), (Args{"tap — transport came back, gesture repeated once and dispatched"}));

    TempDir tmp;
    EXPECT_TRUE(d.captureScreenshot(tmp / "shot.png"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "shot.png"));
}

TEST_F(AndroidDeviceDriverTest, AMissingAdbIsAPlainFailure) {
    AndroidDeviceDriver d("/nowhere/adb", std::nullopt);
    LogCapture log;
    EXPECT_FALSE(d.tap(1, 2, std::nullopt, std::nullopt));
    // A program that does not exist comes back as a result with exit code -1 and an error text, so
    // it takes the path of a plain failure and not that of "adb did not run". No transport message
    // appears, since this is the only warning.
    EXPECT_EQ(log.messages("WARN", kCategory), (Args{"tap NOT DISPATCHED — exit=-1 No such file or directory"}));
}

} // namespace
} // namespace kelvora

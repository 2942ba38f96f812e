// The clock and display bricks against a scripted device shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/BrickTestSupport.h"
#include "engine/bricks/DeviceBrickFakes.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Result = ShellProcessRunner::ProcessResult;
using Args = std::vector<std::string>;

// Takes the exit code before the error text, unlike ProcessResult, so a failing answer without
// error text stays short: answer("", 1).
Result answer(std::string out, std::int32_t code = 0, std::string err = {}) {
    return Result{std::move(out), std::move(err), code};
}

// A rooted emulator whose shell answers by the whole command line (exit 0 and nothing when
// the line has no answer), and records every line it ran.
class EnvironmentBricksTest : public testing::BrickFixture {
protected:
    EnvironmentBricksTest() {
        // Stands in for every adb call of the brick. Root requests get rootAnswer, other non-shell
        // commands succeed with no output, and shell commands are recorded and looked up in
        // answers. The lookup needs the exact full line, so an expected command that is spelled
        // differently silently gets the default success.
        runner.setAnswer([this](const Args& arguments) -> Result {
            const Args rest(arguments.begin() + 2, arguments.end());  // after "-s <serial>"
            // Root requests return before the recording below, so they never appear in shellLines;
            // tests that must prove root was not asked for check runner.calls() instead.
            if (rest.at(0) == "root") return rootAnswer;
            if (rest.at(0) != "shell") return {};
            std::string line;
            // Starts at 1 to leave out the word shell and joins the rest with single spaces, the
            // form used for the keys of answers and for the expected lines.
            for (std::size_t i = 1; i < rest.size(); ++i) line += (i > 1 ? " " : "") + rest[i];
            std::lock_guard lock(mutex);
            shellLines.push_back(line);
            const auto it = answers.find(line);
            if (it == answers.end()) return {};
            // Several answers for one line are used up in order until one remains, and that one
            // then repeats. With two answers, the first call gets the first and every later call
            // gets the second.
            if (it->second.size() > 1) {
                auto first = it->second.front();
                it->second.erase(it->second.begin());
                return first;
            }
            return it->second.front();
        });
        // The two answers most tests need: a build that allows root, and a clock at 2024-05-01
        // 09:05:07. The expected date commands are derived from this reading unless a test
        // replaces it.
        answers["getprop ro.debuggable"] = {answer("1\n")};
        answers["date +%Y-%m-%d-%H-%M-%S"] = {answer("2024-05-01-09-05-07\n")};
    }

    // The context is shared by all runs in a test, so root state and the package name found by one
    // run carry over to the next.
    BrickExecutionResult run(const ScriptStep& step) { return executor->execute(step, context); }
    std::vector<std::string> lines() {
        // Returns a copy made under the lock, so the caller can examine it without holding the
        // mutex.
        std::lock_guard lock(mutex);
        return shellLines;
    }
    // The lines after the root probe.
    std::vector<std::string> deviceLines() {
        auto all = lines();
        // Drops the probe only when it is the very first line. After a test clears shellLines the
        // first line may be an ordinary command, which has to stay.
        if (!all.empty() && all.front() == "getprop ro.debuggable") all.erase(all.begin());
        return all;
    }

    // Guards answers and shellLines while the shell handler runs. The tests replace answers and
    // clear lines without it, so do that only between runs, when no brick is executing.
    std::mutex mutex;
    std::map<std::string, std::vector<Result>> answers;
    std::vector<std::string> shellLines;
    // Granted by default; a test replaces it to simulate an image that refuses root or a broken
    // connection.
    Result rootAnswer = answer("restarting adbd as root\n");
};

// The steps carry 4, and the log lines expected in this file start one higher, with [5].
ScriptStep stepOf(BrickType type) { return ScriptStep(type, 4); }

TEST_F(EnvironmentBricksTest, AnIosSimulatorIsRefusedWithoutTouchingAnyDevice) {
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    // The steps have no parameters at all, yet the message is about the platform, so the platform
    // check must come before parameter validation. The reason depends on the brick: a host-driven
    // clock, a fixed display or no logcat.
    const struct {
        BrickType type;
        std::string logLine;
        std::string messageStart;
    } cases[] = {
        {BrickType::setTimezone, "[5] SET TIMEZONE SKIPPED — not supported on iOS Simulator (clock is host-driven)",
         "Not supported on iOS Simulator — the simulator clock"},
        {BrickType::setDate, "[5] SET DATE SKIPPED — not supported on iOS Simulator (clock is host-driven)",
         "Not supported on iOS Simulator — the simulator clock"},
        {BrickType::setTime, "[5] SET TIME SKIPPED — not supported on iOS Simulator (clock is host-driven)",
         "Not supported on iOS Simulator — the simulator clock"},
        {BrickType::timeTravel, "[5] TIME TRAVEL SKIPPED — not supported on iOS Simulator (clock is host-driven)",
         "Not supported on iOS Simulator — the simulator clock"},
        {BrickType::setDensity,
         "[5] SET DENSITY SKIPPED — not supported on iOS Simulator (display geometry is fixed per device type)",
         "Not supported on iOS Simulator — the simulator's display density"},
        {BrickType::setScreenSize,
         "[5] SET SCREEN SIZE SKIPPED — not supported on iOS Simulator (display geometry is fixed per device type)",
         "Not supported on iOS Simulator — the simulator's display density"},
        {BrickType::resetDeviceOverrides,
         "[5] RESET DEVICE OVERRIDES SKIPPED — not supported on iOS Simulator (display geometry is fixed per device "
         "type)",
         "Not supported on iOS Simulator — the simulator's display density"},
        {BrickType::assertLogcat, "[5] ASSERT-LOGCAT SKIPPED — not supported on iOS Simulator (no logcat)",
         "Not supported on iOS Simulator — logcat is an Android facility."},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps earlier lines out, so the comparison below also
        // proves that the refusal logs exactly one line.
        testing::LogCapture log;
        const auto result = run(stepOf(c.type));
        EXPECT_FALSE(result.success);
        EXPECT_THAT(result.message.en(), ::testing::StartsWith(c.messageStart)) << toRaw(c.type);
        EXPECT_EQ(log.messages("INFO", "BrickExecutor"), std::vector<std::string>{c.logLine});
    }
    // The runner saw no command at all, not even a root request.
    EXPECT_TRUE(runner.calls().empty());
}

// MARK: - Clock

TEST_F(EnvironmentBricksTest, SetDateKeepsTheEmulatorsTimeOfDay) {
    auto step = stepOf(BrickType::setDate);
    // Surrounding whitespace is trimmed before the date is checked. The day is passed on as given,
    // without comparing it to the length of the month.
    step.dateString = " 2024-02-30\n";
    const auto result = run(step);
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Date set to 2024-02-30");
    // Automatic time goes off first, or the device could overwrite the new clock. The clock is
    // then read for the part to keep, and the broadcast comes last so that apps learn of the
    // change. The argument is MMDDhhmmYYYY.ss: 02 30, 09 05, 2024 and second 07, where everything
    // after the day comes from the reading.
    EXPECT_THAT(deviceLines(), ElementsAre("settings put global auto_time 0", "date +%Y-%m-%d-%H-%M-%S",
                                           "date 023009052024.07", "am broadcast -a android.intent.action.TIME_SET"));
    // The log prints hour and minute without padding, unlike the command.
    EXPECT_THAT(brickLines(), Contains("[5] DATE SET — 2024-02-30 (kept time 9:5)"));
    // The acquired root is noted in the context, where later steps of the same run can see it.
    EXPECT_TRUE(context.rootAcquired);
}

TEST_F(EnvironmentBricksTest, SetTimeKeepsTheDateAndZeroesTheSeconds) {
    auto step = stepOf(BrickType::setTime);
    // Single digits are accepted. The messages repeat them as typed, while the command pads them
    // to 09 and 05.
    step.timeString = "9:5";
    const auto result = run(step);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Time set to 9:5");
    // Month, day and year come from the clock reading, 05 01 and 2024. The seconds become 00
    // because the parameter has none, so the 07 of the reading is dropped.
    EXPECT_THAT(deviceLines(), Contains("date 050109052024.00"));
    EXPECT_THAT(brickLines(), Contains("[5] TIME SET — 9:5"));
}

TEST_F(EnvironmentBricksTest, TimeTravelSendsTheShiftedClockAndSignsTheOffset) {
    // Late on New Year's Eve, so that a shift of half an hour has to carry into the day, the month
    // and the year.
    answers["date +%Y-%m-%d-%H-%M-%S"] = {answer("2024-12-31-23-50-20\n")};
    auto step = stepOf(BrickType::timeTravel);
    step.minutesOffset = 30;
    auto result = run(step);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Clock shifted by 30 minute(s)");
    // 23:50:20 plus 30 minutes is 00:20:20 on 1 January 2025, written as 01 01 00 20 2025 and .20;
    // the seconds are kept.
    EXPECT_THAT(deviceLines(), Contains("date 010100202025.20"));
    EXPECT_THAT(brickLines(), Contains("[5] TIME TRAVEL — +30 min → 010100202025.20"));

    // The scripted clock does not move after the first run, so this shift also starts from
    // 23:50:20: minus 90 minutes gives 22:20:20 on the same day.
    step.minutesOffset = -90;
    result = run(step);
    ASSERT_TRUE(result.success);
    EXPECT_THAT(deviceLines(), Contains("date 123122202024.20"));
    EXPECT_THAT(brickLines(), Contains("[5] TIME TRAVEL — -90 min → 123122202024.20"));
}

TEST_F(EnvironmentBricksTest, InvalidParametersFailBeforeRootIsAskedFor) {
    // Each case sets one parameter on an otherwise empty step. The timezone becomes part of a
    // shell line, so an identifier with a separator or with parent-directory parts is refused. A
    // blank one is reported in its trimmed form. A zero and a missing offset give the same message
    // and write no log line.
    const struct {
        BrickType type;
        std::function<void(ScriptStep&)> set;
        std::string message;
        std::vector<std::string> log;
    } cases[] = {
        {BrickType::setDate, [](ScriptStep& s) { s.dateString = "2024-13-01"; },
         "Invalid date (expected yyyy-MM-dd): '2024-13-01'", {"[5] SET DATE FAILED — invalid date '2024-13-01'"}},
        {BrickType::setTime, [](ScriptStep& s) { s.timeString = "12:30:15"; },
         "Invalid time (expected HH:mm): '12:30:15'", {"[5] SET TIME FAILED — invalid time '12:30:15'"}},
        {BrickType::setTimezone, [](ScriptStep& s) { s.timeZoneId = "   "; }, "Invalid timezone identifier: ''",
         {"[5] SET TIMEZONE FAILED — invalid identifier ''"}},
        {BrickType::setTimezone, [](ScriptStep& s) { s.timeZoneId = "Europe/Kyiv; reboot"; },
         "Invalid timezone identifier: 'Europe/Kyiv; reboot'",
         {"[5] SET TIMEZONE FAILED — invalid identifier 'Europe/Kyiv; reboot'"}},
        {BrickType::setTimezone, [](ScriptStep& s) { s.timeZoneId = "../../../../etc/passwd"; },
         "Invalid timezone identifier: '../../../../etc/passwd'",
         {"[5] SET TIMEZONE FAILED — invalid identifier '../../../../etc/passwd'"}},
        {BrickType::timeTravel, [](ScriptStep& s) { s.minutesOffset = 0; },
         "Time travel offset must be a non-zero number of minutes", {}},
        {BrickType::timeTravel, [](ScriptStep& s) { s.minutesOffset.reset(); },
         "Time travel offset must be a non-zero number of minutes", {}},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        auto step = stepOf(c.type);
        c.set(step);
        const auto result = run(step);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_FALSE(result.errorDetail);
        // Compares the whole list, so the time travel cases also prove that nothing was logged.
        EXPECT_EQ(log.messages("INFO", "BrickExecutor"), c.log);
    }
    // Validation comes before the root request, so a bad parameter cannot restart adbd.
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(EnvironmentBricksTest, RootTroubleFailsWithTheRootMessageAndItsDetail) {
    // This wording is recognised as a refusal and reported as denied, unlike the general failure
    // further down.
    rootAnswer = answer("adbd cannot run as root in production builds\n", 1);
    auto step = stepOf(BrickType::setTime);
    step.timeString = "10:00";
    auto result = run(step);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Could not set time — adb root unavailable on this emulator image");
    EXPECT_THAT(result.errorDetail.value_or(""), HasSubstr("adb root denied"));
    EXPECT_THAT(brickLines(), Contains(::testing::StartsWith("[5] SET TIME FAILED — adb root denied")));
    // After a refusal no setting reaches the device; at most the root probe was run.
    EXPECT_TRUE(deviceLines().empty());

    // The context remembers the verdict of the first run. It has to be cleared, or the second run
    // would reuse it and not see the new answer.
    context.rootCompatible.reset();
    // A failure without the refusal wording is reported with its exit code and error text, while
    // the user-facing message keeps the same form.
    rootAnswer = answer("", 1, "error: closed");
    step = stepOf(BrickType::setTimezone);
    step.timeZoneId = "Europe/Kyiv";
    result = run(step);
    EXPECT_EQ(result.message.en(), "Could not set timezone — adb root unavailable on this emulator image");
    EXPECT_EQ(result.errorDetail, "adb root failed (exit 1): error: closed");
}

TEST_F(EnvironmentBricksTest, AnUnreadableClockSendsNoClockSetting) {
    // A valid date, but not in the dash-separated form the brick asks for, so it cannot be parsed.
    answers["date +%Y-%m-%d-%H-%M-%S"] = {answer("Wed May  1 09:05:07 UTC 2024\n")};
    for (const auto type : {BrickType::setDate, BrickType::setTime, BrickType::timeTravel}) {
        auto step = stepOf(type);
        // All three parameters are filled in for every type, so validation passes and the
        // unreadable clock is the only cause of failure.
        step.dateString = "2024-05-01";
        step.timeString = "10:00";
        step.minutesOffset = 5;
        const auto result = run(step);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Could not read the emulator clock");
    }
    // Reading the clock starts with "date +" and setting it with the month, which is 05 for the
    // values used here. The prefix "date 0" therefore matches only a setting.
    for (const auto& line : deviceLines()) EXPECT_THAT(line, ::testing::Not(::testing::StartsWith("date 0")));
}

TEST_F(EnvironmentBricksTest, TheDecidingCommandsFailureIsReportedWithItsExitCode) {
    // The key is the exact command expected for 10:00 on the fixture's date, so only the clock
    // setting fails and the commands around it still succeed.
    answers["date 050110002024.00"] = {answer("", 1)};
    auto step = stepOf(BrickType::setTime);
    step.timeString = "10:00";
    auto result = run(step);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Failed to set time to 10:00");
    // The detail is present but empty because the command printed nothing. For the same reason the
    // log line ends in a space after the exit code.
    EXPECT_EQ(result.errorDetail, "");
    EXPECT_THAT(brickLines(), Contains("[5] SET TIME FAILED — exit=1 "));
    // The announcement still goes out.
    EXPECT_EQ(deviceLines().back(), "am broadcast -a android.intent.action.TIME_SET");
}

TEST_F(EnvironmentBricksTest, SetTimezoneDecidesBySetpropAlone) {
    auto step = stepOf(BrickType::setTimezone);
    // The trimmed identifier is what appears in the commands and in the message.
    step.timeZoneId = "  Europe/Kyiv \n";
    auto result = run(step);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Timezone set to Europe/Kyiv");
    // Both automatic settings are switched off first, so that neither the time nor the zone is set
    // back by the device. The property change comes before the broadcast that announces it.
    EXPECT_THAT(deviceLines(),
                ElementsAre("settings put global auto_time 0", "settings put global auto_time_zone 0",
                            "setprop persist.sys.timezone Europe/Kyiv",
                            "am broadcast -a android.intent.action.TIMEZONE_CHANGED --es time-zone Europe/Kyiv"));
    EXPECT_THAT(brickLines(), Contains("[5] TIMEZONE SET — Europe/Kyiv"));

    // A failing broadcast does not matter; a failing setprop does, and the broadcast still runs.
    answers["am broadcast -a android.intent.action.TIMEZONE_CHANGED --es time-zone Europe/Kyiv"] = {answer("", 1)};
    EXPECT_TRUE(run(step).success);
    // The broadcast still fails from the line above, but the reported exit code and text are those
    // of setprop, trimmed of spaces and the newline.
    answers["setprop persist.sys.timezone Europe/Kyiv"] = {answer("", 1, " not permitted \n")};
    // Clears the earlier runs, so the last line checked below belongs to this run.
    shellLines.clear();
    result = run(step);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Failed to set timezone to Europe/Kyiv");
    EXPECT_EQ(result.errorDetail, "not permitted");
    EXPECT_EQ(deviceLines().back(), "am broadcast -a android.intent.action.TIMEZONE_CHANGED --es time-zone Europe/Kyiv");
    EXPECT_THAT(brickLines(), Contains("[5] SET TIMEZONE FAILED — exit=1 not permitted"));
}

// MARK: - Display

TEST_F(EnvironmentBricksTest, DensityValuesAreCheckedBeforeAnythingIsSent) {
    // The limits 72 and 640 are themselves allowed, so 71 and 641 are the nearest refused values.
    // The message is the same for each case and only the log tells out of range from not a number.
    // The value is quoted untrimmed, and a missing one is shown as empty.
    const struct {
        std::optional<std::string> value;
        std::string log;
    } cases[] = {
        {"71", "[5] SET DENSITY FAILED — 71 outside 72...640"},
        {"641", "[5] SET DENSITY FAILED — 641 outside 72...640"},
        {"-100", "[5] SET DENSITY FAILED — -100 outside 72...640"},
        {" 2x ", "[5] SET DENSITY FAILED — invalid value ' 2x '"},
        {std::nullopt, "[5] SET DENSITY FAILED — invalid value ''"},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        auto step = stepOf(BrickType::setDensity);
        step.densityDpi = c.value;
        const auto result = run(step);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Invalid density value: '" + c.value.value_or("") +
                                           "' — expected an integer dpi or 'reset'");
        EXPECT_EQ(log.messages("INFO", "BrickExecutor"), std::vector<std::string>{c.log});
    }
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(EnvironmentBricksTest, DensityIsVerifiedByItsReadBack) {
    // An override line, when present, is what the device uses and is compared with the request;
    // otherwise the physical density is. Output that cannot be parsed is accepted on the exit code
    // alone. After a reset, an override equal to the physical value counts as restored, 420 and
    // 420, while 480 over 420 fails. The word reset is accepted in any case and with spaces around
    // it.
    const struct {
        std::string value;
        std::string readBack;
        bool success;
        std::string detail;
    } cases[] = {
        {"320", "Physical density: 420\nOverride density: 320\n", true, ""},
        {"320", "Physical density: 320\n", true, ""},
        {"72", "garbage\n", true, ""},
        {"640", "Physical density: 420\nOverride density: 480\n", false, "expected 640 dpi, device reports 480 dpi"},
        {" RESET ", "Physical density: 420\n", true, ""},
        {"Reset", "Physical density: 420\nOverride density: 420\n", true, ""},
        {"reset", "Physical density: 420\nOverride density: 480\n", false,
         "expected no override after reset, device reports override 480 dpi"},
    };
    for (const auto& c : cases) {
        // This answers only the bare read-back. The command that changes the density has a longer
        // line and no entry, so it succeeds with no output.
        answers["wm density"] = {answer(c.readBack)};
        auto step = stepOf(BrickType::setDensity);
        step.densityDpi = c.value;
        const auto result = run(step);
        EXPECT_EQ(result.success, c.success) << c.value << " " << c.readBack;
        EXPECT_EQ(result.errorDetail.value_or(""), c.detail);
    }
    EXPECT_THAT(brickLines(), Contains("[5] DENSITY SET — 320 dpi (physical 420 dpi)"));
    EXPECT_THAT(brickLines(), Contains("[5] SET DENSITY — read-back unparseable, trusting exit code 0"));
    EXPECT_THAT(brickLines(), Contains("[5] DENSITY RESET — device default restored (physical 420 dpi)"));
    EXPECT_THAT(brickLines(), Contains("[5] SET DENSITY FAILED — reset left override 480 dpi (physical 420 dpi)"));
    // Each change is followed by one wait of 1.5 s before its read-back.
    EXPECT_EQ(clock.slept(), std::chrono::milliseconds(1500) * 7);
}

TEST_F(EnvironmentBricksTest, ScreenSizesNeedTwoValuesOrTwoResets) {
    // A number beside reset is reported as mixed, but text that is neither is reported as invalid
    // even beside reset. The range 240 to 4096 applies to each side on its own: 239 fails by its
    // width and 4097 by its height.
    const struct {
        std::string width, height, log;
    } cases[] = {
        {"reset", "2400", "[5] SET SCREEN SIZE FAILED — mixed values 'reset' x '2400'"},
        {"abc", "reset", "[5] SET SCREEN SIZE FAILED — invalid values 'abc' x 'reset'"},
        {"239", "2000", "[5] SET SCREEN SIZE FAILED — 239x2000 outside 240...4096"},
        {"1080", "4097", "[5] SET SCREEN SIZE FAILED — 1080x4097 outside 240...4096"},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        auto step = stepOf(BrickType::setScreenSize);
        step.screenWidth = c.width;
        step.screenHeight = c.height;
        const auto result = run(step);
        EXPECT_EQ(result.message.en(), "Invalid screen size — width and height must be integers, or both 'reset'");
        // The message is the same for all these cases, so the log line is what shows which check
        // refused the values.
        EXPECT_EQ(log.messages("INFO", "BrickExecutor"), std::vector<std::string>{c.log});
    }
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(EnvironmentBricksTest, ASizeChangeForgetsTheRememberedScreenSize) {
    // A size from before the change, stored under the device's key, so the test can see it
    // disappear.
    screenSizes.remember(context.deviceKey(), {1080, 2400});
    // The smallest and the largest allowed side in one size, which shows that both limits are
    // inclusive. The override is compared, not the physical size.
    answers["wm size"] = {answer("Physical size: 1080x2400\nOverride size: 240x4096\n")};
    auto step = stepOf(BrickType::setScreenSize);
    step.screenWidth = "240";
    step.screenHeight = "4096";
    auto result = run(step);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Screen size set to 240×4096");
    EXPECT_THAT(lines(), Contains("wm size 240x4096"));
    // The old size no longer fits the display, so it must be dropped or later steps would work
    // with wrong dimensions.
    EXPECT_FALSE(screenSizes.get(context.deviceKey()));

    // Only the read-back changes here; the setting command still succeeds. The failure therefore
    // comes from comparing sizes and not from an exit code.
    answers["wm size"] = {answer("Physical size: 1080x2400\nOverride size: 720x1280\n")};
    result = run(step);
    EXPECT_EQ(result.message.en(), "Screen size verification failed");
    EXPECT_EQ(result.errorDetail, "expected 240x4096, device reports 720x1280");

    // When the reset command itself fails, its own error output, trimmed, becomes the detail.
    answers["wm size reset"] = {answer("", 255, "Error: denied\n")};
    step.screenWidth = step.screenHeight = "reset";
    result = run(step);
    EXPECT_EQ(result.message.en(), "Failed to reset the screen size");
    EXPECT_EQ(result.errorDetail, "Error: denied");
    EXPECT_THAT(brickLines(), Contains("[5] SET SCREEN SIZE FAILED — reset exit=255 Error: denied"));
}

TEST_F(EnvironmentBricksTest, ResettingOverridesEndsWithTheAppLocale) {
    answers["wm density"] = {answer("Physical density: 420\n")};
    answers["wm size"] = {answer("Physical size: 1080x2400\n")};
    const auto step = stepOf(BrickType::resetDeviceOverrides);

    // No package known: the locale is skipped.
    auto result = run(step);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Device overrides reset");
    // Each reset is read back before the next begins, density first and then size. There is no
    // root probe at the front, so these resets run without root.
    EXPECT_THAT(lines(), ElementsAre("wm density reset", "wm density", "wm size reset", "wm size"));
    EXPECT_EQ(brickLines().back(),
              "[5] DEVICE OVERRIDES RESET — density ✓, size ✓; app locale skipped — package unknown (no install step "
              "in this run)");

    // The package comes from the APK and stays in the context.
    auto installer = std::make_shared<testing::FakeAppInstaller>();
    context.appInstallerOverride = installer;
    context.installedApkPath = "/builds/app.apk";
    // The first answer serves the next run and shows a cleared locale. The second then stays for
    // the runs after it, where the reset appears to have had no effect.
    answers["cmd locale get-app-locales com.example.app"] = {
        answer("Locales for com.example.app for user 0 are []\n"),
        answer("Locales for com.example.app for user 0 are [fr-FR]\n")};
    result = run(step);
    ASSERT_TRUE(result.success);
    // The name is kept in the context, so the runs below know the package.
    EXPECT_EQ(context.installedPackageName, "com.example.app");
    EXPECT_THAT(lines(), Contains("cmd locale set-app-locales com.example.app"));
    EXPECT_EQ(brickLines().back(), "[5] DEVICE OVERRIDES RESET — density ✓, size ✓, app locale ✓ (com.example.app)");

    // Nothing in the setup changed; the read-back now reports fr-FR, and a successful exit code
    // does not outweigh it.
    result = run(step);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Failed to reset the app locale override");
    EXPECT_EQ(result.errorDetail, "expected no app locale after reset, device reports [fr-FR]");

    // An emulator before Android 13 has no locale service: not a failure.
    answers["cmd locale set-app-locales com.example.app"] = {answer("", 20, "cmd: Can't find service: locale\n")};
    result = run(step);
    EXPECT_TRUE(result.success);
    EXPECT_THAT(brickLines().back(), HasSubstr("app locale skipped — Android 13+ required for per-app locales"));

    // A failing density reset ends the brick before size and locale.
    answers["wm density reset"] = {answer("", 1, "denied")};
    // Without this the list would still hold the commands of the earlier runs, and the exact
    // comparison below could not succeed.
    shellLines.clear();
    result = run(step);
    EXPECT_EQ(result.message.en(), "Failed to reset the display density");
    // A failed reset command is not read back either, so this is the only line sent.
    EXPECT_THAT(lines(), ElementsAre("wm density reset"));
}

} // namespace
} // namespace kelvora

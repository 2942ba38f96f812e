/*
 * Runs the executor's adb calls against scripted answers and checks the command lines, log events
 * and waiting times that follow. A call passes from the executor through the context's process
 * runner to a lambda, which picks its answer by the last arguments and simulates waiting by
 * advancing the shared manual clock. The root tests add a recording logcat, because a restart of
 * adbd ends the running stream. Root answers are remembered in the context, so the table cases
 * work on copies of it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/LogcatHandover.h"
#include "engine/bricks/BrickTestSupport.h"
#include "platform/process/ShellTimeoutError.h"
#include "testing/RecordingLogcat.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::BrickFixture;
using testing::RecordingLogcat;
using testing::ScriptedRunner;
using Result = ShellProcessRunner::ProcessResult;
using Args = std::vector<std::string>;

// Compares from the back, so a command is recognised with or without a leading "-s" and serial.
// The size check must come first: with args shorter than tail, std::equal would read past the
// beginning of args.
bool endsWith(const Args& args, const Args& tail) {
    return args.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), args.rbegin());
}

class AdbCommandRunnerTest : public BrickFixture {};

// A blank, a semicolon, a dollar sign, a quote or a newline brings single quotes around the word.
// A quote inside closes the quoting, adds an escaped quote and opens it again. An empty word
// becomes two quotes, as it would otherwise vanish from the device's command line.
TEST(AdbShellQuotingTest, EveryWordReachesTheDevicesShellAsOneWord) {
    const struct {
        std::string word;
        std::string quoted;
    } cases[] = {
        {"getprop", "getprop"},
        {"America/New_York", "America/New_York"},
        {"-e", "-e"},
        {"com.example.app", "com.example.app"},
        {"", "''"},
        {"a b", "'a b'"},
        {"x;reboot", "'x;reboot'"},
        {"$(id)", "'$(id)'"},
        {"it's", "'it'\\''s'"},
        {"Europe/Kyiv\nreboot", "'Europe/Kyiv\nreboot'"},
    };
    for (const auto& c : cases) EXPECT_EQ(BrickExecutor::quoteForDeviceShell(c.word), c.quoted) << c.word;

    // The words after "shell" are quoted because the device's shell parses them again. "-s" and
    // the serial come before it, and a context without a serial leaves both out.
    BrickExecutionContext context;
    EXPECT_EQ(BrickExecutor::adbShellArguments(context, {"getprop", "a b"}), (Args{"shell", "getprop", "'a b'"}));
    context.serial = "emulator-5554";
    EXPECT_EQ(BrickExecutor::adbShellArguments(context, {"getprop"}), (Args{"-s", "emulator-5554", "shell", "getprop"}));
}

TEST_F(AdbCommandRunnerTest, ADroppedTransportIsWaitedForAndTheCommandRepeatedOnce) {
    int shellCalls = 0;
    runner.setAnswer([&](const Args& args) -> Result {
        // The wait is answered before the counter is touched, so shellCalls counts getprop runs
        // alone. Advancing the clock by 3300 ms is what makes the log say 3.3 s.
        if (endsWith(args, {"wait-for-device"})) {
            clock.advance(3300ms);
            return {"", "", 0};
        }
        if (++shellCalls == 1) return {"", "error: device offline\n", 1};
        return {"ok\n", "", 0};
    });
    const auto result = executor->runAdbCommand(context, {"getprop", "ro.debuggable"}, 15s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->stdout, "ok\n");
    EXPECT_THAT(runner.lines(), ElementsAre("-s emulator-5554 shell getprop ro.debuggable",
                                            "-s emulator-5554 wait-for-device",
                                            "-s emulator-5554 shell getprop ro.debuggable"));
    EXPECT_EQ(runner.calls()[0].timeout, Duration(15s));
    const auto events = runLog.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level, SessionLogService::LogLevel::warn);
    EXPECT_EQ(events[0].step, 1);
    EXPECT_EQ(events[0].text.en(),
              "DEVICE DROPPED OUT OF ADB — error: device offline. The command never reached the device, so nothing "
              "happened on the screen; waiting up to 20 s for the transport to come back.");
    EXPECT_EQ(events[0].text.args()[1].stringValue(), "20");
    EXPECT_EQ(events[1].level, SessionLogService::LogLevel::ok);
    EXPECT_EQ(events[1].text.en(), "DEVICE IS BACK AFTER 3.3 s — repeating the command once.");
}

// The wait itself fails, so there is no second try: two calls in all, and the caller still gets a
// result with exit code 1 instead of none. With the serial reset, neither call carries "-s".
TEST_F(AdbCommandRunnerTest, ATransportThatStaysAwayFailsTheCommandWithItsFirstAnswer) {
    context.serial.reset();
    // The failure shows on stdout only: the reason falls back to "adb: device offline".
    runner.setAnswer([&](const Args& args) -> Result {
        if (endsWith(args, {"wait-for-device"})) {
            clock.advance(20s);
            return {"", "error: no devices/emulators found", 1};
        }
        return {"error: device offline", "", 1};
    });
    const auto result = executor->runAdbCommand(context, {"wm", "size"}, 15s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 1);
    EXPECT_THAT(runner.lines(), ElementsAre("shell wm size", "wait-for-device"));
    const auto events = runLog.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text.args()[0].stringValue(), "adb: device offline");
    EXPECT_EQ(events[1].level, SessionLogService::LogLevel::warn);
    EXPECT_EQ(events[1].text.en(),
              "DEVICE DID NOT COME BACK WITHIN 20.0 s — the step fails on the transport, not on the app.");
}

// A thrown error leaves no output that could show a dropped transport. runAdbCommand therefore
// returns an empty optional after one call, without wait-for-device and without a log event.
TEST_F(AdbCommandRunnerTest, ARunThatCannotStartGivesNoResultAndNoRecovery) {
    runner.setAnswer([](const Args&) -> Result { throw ShellTimeoutError("/sdk/adb", 15s); });
    EXPECT_FALSE(executor->runAdbCommand(context, {"getprop", "x"}, 15s));
    EXPECT_EQ(runner.calls().size(), 1u);
    EXPECT_TRUE(runLog.events().empty());
}

// ro.debuggable is asked first, and "0" settles the matter in one call although the build type
// here says userdebug. An empty or failed answer leads to the build type, where "USER\n" is
// trimmed and matched in capitals too. When both calls fail the device counts as compatible, so a
// broken probe does not rule root out.
TEST_F(AdbCommandRunnerTest, RootProbe) {
    struct Case {
        const char* name;
        std::optional<std::string> debuggable;  // none: the command fails
        std::optional<std::string> buildType;
        bool compatible;
        std::size_t calls;
    };
    const Case cases[] = {
        {"debuggable 1", "1\n", std::nullopt, true, 1},
        {"debuggable 0", "0", "userdebug", false, 1},
        {"user build in capitals", "", "USER\n", false, 2},
        {"userdebug build", "", "userdebug", true, 2},
        {"both failing", std::nullopt, std::nullopt, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRunner probe([&](const Args& args) -> Result {
            const auto& answer = args.back() == "ro.debuggable" ? c.debuggable : c.buildType;
            if (!answer) throw ShellTimeoutError("/sdk/adb", 15s);
            return {*answer, "", 0};
        });
        auto ctx = context;
        ctx.runProcess = probe.function();
        EXPECT_EQ(executor->isRootCompatible(ctx), c.compatible);
        EXPECT_EQ(ctx.rootCompatible, c.compatible);
        EXPECT_EQ(probe.calls().size(), c.calls);
        EXPECT_EQ(probe.calls()[0].timeout, Duration(15s));
        // Cached: no more calls.
        EXPECT_EQ(executor->probeRootCompatibility(ctx), c.compatible);
        EXPECT_EQ(probe.calls().size(), c.calls);
    }
}

// Follows each reply of adb root to the state it leaves. The logcat is first told to expect a
// restart, then either restarts or forgets it. An adbd already running as root needs no new stream
// but still gets wait-for-device and counts as acquired. A denial turns rootCompatible to false,
// while a run that throws or fails without a known reply leaves it true.
TEST_F(AdbCommandRunnerTest, RootAcquisition) {
    struct Case {
        const char* name;
        std::optional<Result> root;  // none: the run throws
        bool ok;
        std::string detail;
        bool acquired;
        std::vector<std::string> handOvers;
        std::optional<bool> compatibleAfter;
        std::vector<std::string> lines;
    };
    const std::string denied = "adb root denied — use an AOSP / Google APIs emulator image (not Google Play).";
    const Case cases[] = {
        {"denied", Result{"adbd cannot run as root in production builds\n", "", 1}, false, denied, false,
         {"expect", "forget"}, false, {"-s emulator-5554 root"}},
        {"restarting", Result{"restarting adbd as root\n", "", 0}, true, "adb root ok", true,
         {"expect", "restart emulator-5554 com.example.app adb root restarted adbd"}, true,
         {"-s emulator-5554 root", "-s emulator-5554 wait-for-device"}},
        {"already root", Result{"adbd is already running as root\n", "", 0}, true, "adb root ok", true,
         {"expect", "forget"}, true, {"-s emulator-5554 root", "-s emulator-5554 wait-for-device"}},
        {"cannot run", std::nullopt, false, "adb root could not run: ", false, {"expect", "forget"}, true,
         {"-s emulator-5554 root"}},
        {"failing exit without an answer", Result{"", "error: closed\n", 1}, false,
         "adb root failed (exit 1): error: closed", false, {"expect", "forget"}, true, {"-s emulator-5554 root"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto logcat = std::make_shared<RecordingLogcat>();
        logcat->livePolls = 2;
        auto exec = makeExecutor(logcat);
        ScriptedRunner adb([&](const Args& args) -> Result {
            if (endsWith(args, {"root"})) {
                if (!c.root) throw ShellTimeoutError("/sdk/adb", 15s);
                return *c.root;
            }
            return {"", "", 0};
        });
        auto ctx = context;
        ctx.runProcess = adb.function();
        // With compatibility already known, ensureAdbRoot sends no getprop, so the recorded lines
        // start with root itself.
        ctx.rootCompatible = true;
        ctx.installedPackageName = "com.example.app";
        // The clock is shared by the rows and keeps adding up, so the sleep is measured as a
        // difference.
        const auto sleptBefore = clock.slept();

        const auto result = exec->ensureAdbRoot(ctx);

        EXPECT_EQ(result.ok, c.ok);
        EXPECT_THAT(result.detail, ::testing::StartsWith(c.detail));
        EXPECT_EQ(ctx.rootAcquired, c.acquired);
        EXPECT_EQ(ctx.rootCompatible, c.compatibleAfter);
        EXPECT_EQ(logcat->handOvers(), c.handOvers);
        EXPECT_EQ(adb.lines(), c.lines);
        if (c.name == std::string("restarting")) {
            EXPECT_EQ(adb.calls()[1].timeout, Duration(20s));
            // One second after root, then two looks 50 ms apart until the old stream ended.
            EXPECT_EQ(clock.slept() - sleptBefore, 1100ms);
        }

        // A second call answers from the cache without running adb root again.
        const auto again = exec->ensureAdbRoot(ctx);
        EXPECT_EQ(again.ok, c.ok);
        if (c.acquired) {
            EXPECT_EQ(again.detail, "adb root ok (cached)");
        }
        if (c.name == std::string("denied")) {
            EXPECT_EQ(again.detail, denied);
        }
        // The two other failures leave both root flags as they were before the call, so the
        // commands of their second call are not compared.
        if (c.acquired || c.name == std::string("denied")) {
            EXPECT_EQ(adb.lines(), c.lines);
        }
    }
}

// At 50 ms apart, 1000 polls would take 50 s, so the wait has to end by its own limit: 1 s after
// root plus 3 s of polling gives the 4 s slept. Root still succeeds and the logcat is still
// restarted. With no package set in the context, the record shows "-" in its place.
TEST_F(AdbCommandRunnerTest, TheOldStreamIsAwaitedAtMostThreeSeconds) {
    auto logcat = std::make_shared<RecordingLogcat>();
    logcat->livePolls = 1000;
    auto exec = makeExecutor(logcat);
    runner.setAnswer([](const Args& args) -> Result {
        if (args.back() == "root") return {"restarting adbd as root", "", 0};
        return {"", "", 0};
    });
    context.rootCompatible = true;
    EXPECT_TRUE(exec->ensureAdbRoot(context).ok);
    EXPECT_EQ(clock.slept(), 4s);
    EXPECT_EQ(logcat->handOvers().back(), "restart emulator-5554 - adb root restarted adbd");
}

} // namespace
} // namespace kelvora

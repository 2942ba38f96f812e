/*
 * Drives SimPipelineStepRunner against a fake xcrun and a manual clock, so waits of many seconds
 * take no real time. A step is observed in up to four places: the simctl command lines that were
 * run, the session log, its event sidecar and the captured application log. The session log holds
 * finished text, while the sidecar holds the same message as a key with its arguments. Both are
 * written through a queue, so the fixture's readers wait for that queue before they open a file. A
 * test sets up the fake tools before the step it calls, and reads the outcome afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/ios/IosTestSupport.h"
#include "devices/ios/SimPipelineStepRunner.h"
#include "logs/RunLogEvent.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "support/Text.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using iostest::ScopedEnv;
using testing::FakeToolBed;
using Args = std::vector<std::string>;
using Level = SessionLogService::LogLevel;

const std::string kRunnerCategory = "SimPipelineStepRunner";
// Defined ahead of the argument lists further down that copy it: strings in one source file are
// initialised from top to bottom.
const std::string kUdid = "5B7C1F0E-2D44-4E0A-9C1B-8A2F3D4E5F60";

// One simulator, kUdid, in `state` with `springBoardChecks` failing SpringBoard probes per boot;
// `rules` answer chosen command lines first.
std::string scenario(const std::string& state, int springBoardChecks = 0, const std::string& rules = "[]") {
    return R"({"rules": )" + rules + R"(, "packages": {"Demo.app": "com.example.demo"},
              "ios": {"simulators": [{"udid": ")" + kUdid + R"(", "name": "iPhone 15", "state": ")" + state +
           R"(", "springBoardChecks": )" + std::to_string(springBoardChecks) + "}]}}";
}

std::vector<Args> xcrunArgs(const FakeToolBed& bed) {
    std::vector<Args> out;
    for (const auto& c : bed.callsTo("xcrun")) out.push_back(c.args);
    return out;
}

// Counts calls whose whole argument list is equal, order included, so the reachability probe is
// not mixed up with the SpringBoard probe, which differs from it in the last argument alone.
std::size_t countCalls(const FakeToolBed& bed, const Args& args) {
    const auto all = xcrunArgs(bed);
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), args));
}

// Builds the text an event is expected to hold: the key with its placeholders still in it and the
// arguments beside it, not the formatted line.
RunText logText(std::string key, std::vector<RunTextArg> args) {
    return RunText(std::move(key), std::string(RunText::logStrings), std::move(args));
}

// A session log with its event sidecar, and the runner on a manual clock.
class SimPipelineStepRunnerTest : public ::testing::Test {
protected:
    // Empties the log and its sidecar.
    void SetUp() override {
        // Opening for output creates the file or cuts it to nothing. Tests that loop over cases
        // call this again, since the framework runs it just once per test and the log would
        // otherwise still hold the lines of the case before.
        std::ofstream(log_).flush();
        std::ofstream(RunLogEvent::sidecarURL(log_)).flush();
    }

    // The session-log lines without their timestamps: "{OK} [3] SIMULATOR READY — …".
    std::vector<std::string> lines() const {
        // Lines are written on a queue; without waiting for it, the file could be read before the
        // last line has arrived.
        SessionLogService::writeQueue().sync();
        std::vector<std::string> out;
        std::ifstream in(log_);
        // Cuts at the first "] ", which closes the timestamp, so a step number such as "[3] "
        // further along stays in the line.
        for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    // Reads the sidecar back, one encoded event per line, in the order of writing.
    std::vector<RunLogEvent> events() const {
        SessionLogService::writeQueue().sync();
        std::vector<RunLogEvent> out;
        std::ifstream in(RunLogEvent::sidecarURL(log_));
        for (std::string line; std::getline(in, line);) {
            auto event = RunLogEvent::decode(line);
            // An unreadable line fails the test with its text and is left out of the result, so
            // the size checks of the callers fail as well.
            EXPECT_TRUE(event) << line;
            if (event) out.push_back(*event);
        }
        return out;
    }

    // Checks all that an event carries apart from its place in the file. An event without a step
    // number is expected by passing nullopt.
    void expectEvent(const RunLogEvent& event, Level level, std::optional<std::int64_t> step, const RunText& text) {
        EXPECT_EQ(event.origin, SessionLogService::LogOrigin::script);
        EXPECT_EQ(event.level, level);
        EXPECT_EQ(event.step, step);
        EXPECT_EQ(event.prefix, std::nullopt);
        EXPECT_EQ(event.text, text);
        // The manual clock stands still between sleeps, so an exact comparison works as long as
        // the event was written after the last sleep.
        EXPECT_EQ(event.ts, clock_.now());
    }

    TempDir dir_;
    std::filesystem::path log_ = dir_ / "session.log";
    ManualClock clock_;
    // Declared after the clock it is built with: members are initialised in the order of their
    // declaration.
    SimPipelineStepRunner runner_{clock_};
};

TEST_F(SimPipelineStepRunnerTest, TheDeviceCheckFindsOnlyTheExactUdidOfASuccessfulListing) {
    struct Case {
        std::string name;
        std::string rules;
        std::string udid;
        bool found;
    };
    // The last case prints a parseable listing but exits with 1, which shows that the exit code is
    // judged as well as the output. The second has the right letters in the wrong case and must
    // not match.
    const std::vector<Case> cases{
        {"listed", "[]", kUdid, true},
        {"case differs", "[]", text::lowercased(kUdid), false},
        {"listing fails", R"([{"tool": "xcrun", "argsGlob": ["simctl", "list", "**"], "exitCode": 1,
                             "stdout": "{\"devices\": {}}", "stderr": "CoreSimulatorService connection became invalid"}])",
         kUdid, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolBed bed(scenario("Shutdown", 0, c.rules));
        // The previous case has already waited for the write queue in its readers, so no late line
        // can land in the emptied files.
        SetUp();
        testing::LogCapture app;
        const auto found = runner_.checkDevice(c.udid, log_, 1);
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->name, "iPhone 15");
        }
        // One listing is enough for the verdict, also when it fails: there is no second attempt.
        EXPECT_EQ(xcrunArgs(bed), (std::vector<Args>{{"simctl", "list", "devices", "-j"}}));
        EXPECT_EQ(app.messages("INFO", kRunnerCategory), (std::vector<std::string>{"[1] Probing simulator device " + c.udid + "…"}));
        const std::string verdict = c.found ? "REACHABLE" : "NOT FOUND";
        EXPECT_EQ(lines(), (std::vector<std::string>{(c.found ? "{OK} " : "{ERR} ") + std::string("[1] DEVICE CHECK — ") +
                                                     verdict + " — " + c.udid}));
        const auto written = events();
        // Stops here on a wrong count, because the next line indexes the vector.
        ASSERT_EQ(written.size(), 1u);
        expectEvent(written[0], c.found ? Level::ok : Level::error, 1, logText("DEVICE CHECK — %@ — %@", {verdict, c.udid}));
    }
}

TEST_F(SimPipelineStepRunnerTest, WithoutALogFileTheChecksWriteNoRunLog) {
    FakeToolBed bed(scenario("Shutdown"));
    // The checks still give their normal answers; a missing log path merely turns the writing off.
    EXPECT_TRUE(runner_.checkDevice(kUdid, std::nullopt, 1));
    EXPECT_TRUE(runner_.checkToolchain(std::nullopt, 2));
    runner_.appendRunLog(std::nullopt, "SESSION STOPPED", Level::warn);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(SimPipelineStepRunnerTest, TheToolchainCheckNamesTheDeveloperDirectory) {
    TempDir xcode;
    struct Case {
        std::string name;
        std::optional<std::string> developerDir;
        std::string rules;
        std::string line;
    };
    // The folder named in the line comes from DEVELOPER_DIR. When the case gives none, the line
    // says "xcode-select" in its place, and the check still succeeds, because the answer of simctl
    // help decides it.
    const std::vector<Case> cases{
        {"resolved", xcode.path().string(), "[]",
         "{OK} [2] TOOLCHAIN CHECK — OK — xcode=" + xcode.path().string() + ", simctl=true"},
        {"none resolved", std::nullopt, "[]", "{OK} [2] TOOLCHAIN CHECK — OK — xcode=xcode-select, simctl=true"},
        {"help fails", std::nullopt, R"([{"tool": "xcrun", "args": ["simctl", "help"], "exitCode": 72}])",
         "{ERR} [2] TOOLCHAIN CHECK — ERROR — xcrun simctl did not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolBed bed(scenario("Shutdown", 0, c.rules));
        ScopedEnv developerDir("DEVELOPER_DIR", c.developerDir);
        SetUp();
        testing::LogCapture app;
        // The expected result is read off the expected line, so a case cannot ask for success and
        // an error line at once.
        EXPECT_EQ(runner_.checkToolchain(log_, 2), c.line.starts_with("{OK}"));
        EXPECT_EQ(xcrunArgs(bed), (std::vector<Args>{{"simctl", "help"}}));
        EXPECT_EQ(lines(), (std::vector<std::string>{c.line}));
        EXPECT_EQ(app.category(kRunnerCategory), (std::vector<std::string>{"INFO [2] Probing iOS toolchain…"}));
    }
    // One more run outside the loop looks at the sidecar, where the folder and "true" are separate
    // arguments of the key.
    ScopedEnv developerDir("DEVELOPER_DIR", xcode.path().string());
    FakeToolBed bed(scenario("Shutdown"));
    SetUp();
    ASSERT_TRUE(runner_.checkToolchain(log_, 2));
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    expectEvent(written[0], Level::ok, 2,
                logText("TOOLCHAIN CHECK — OK — xcode=%@, simctl=%@", {xcode.path().string(), "true"}));
}

TEST_F(SimPipelineStepRunnerTest, AMissingXcrunIsAWarningAndAnUnusableToolchain) {
    TempDir empty;
    // With an empty folder as the whole search path, xcrun cannot be started at all, unlike the
    // case above in which it starts and exits with 72.
    ScopedEnv path("PATH", empty.path().string());
    testing::LogCapture app;
    EXPECT_FALSE(runner_.checkToolchain(log_, 4));
    const auto warnings = app.messages("WARN", kRunnerCategory);
    ASSERT_EQ(warnings.size(), 1u);
    // The reason after the colon is not fixed, so the test asks for the prefix and then for at
    // least one character more.
    EXPECT_TRUE(warnings[0].starts_with("[4] xcrun simctl help failed: ")) << warnings[0];
    EXPECT_GT(warnings[0].size(), std::string("[4] xcrun simctl help failed: ").size());
    // The session log gives the same verdict for a tool that cannot be started as for one that
    // exits with an error; the application log alone tells them apart.
    EXPECT_EQ(lines(), (std::vector<std::string>{"{ERR} [4] TOOLCHAIN CHECK — ERROR — xcrun simctl did not answer"}));
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    expectEvent(written[0], Level::error, 4, logText("TOOLCHAIN CHECK — ERROR — %@", {"xcrun simctl did not answer"}));
}

// The two probes of a readiness round, in this order: first whether launchd in the simulator
// answers, then whether it knows the SpringBoard service.
const Args kReachability{"simctl", "spawn", kUdid, "launchctl", "print", "system"};
const Args kSpringBoard{"simctl", "spawn", kUdid, "launchctl", "print", "system/com.apple.SpringBoard"};

// Boot status is asked once, before the rounds. Two failing SpringBoard probes make three rounds,
// and each round starts over with the reachability probe.
TEST_F(SimPipelineStepRunnerTest, ReadinessAfterTheBootStatusProbesEveryTwoSeconds) {
    FakeToolBed bed(scenario("Shutdown", 2));
    testing::LogCapture app;
    EXPECT_TRUE(runner_.waitUntilReady(kUdid, log_, 5, 120s, {}));
    EXPECT_EQ(xcrunArgs(bed), (std::vector<Args>{{"simctl", "bootstatus", kUdid, "-b"}, kReachability, kSpringBoard,
                                                 kReachability, kSpringBoard, kReachability, kSpringBoard}));
    // Two pauses of 2 s lie between the three rounds, and none follows the successful one.
    EXPECT_EQ(clock_.slept(), 4s);
    EXPECT_EQ(app.messages("INFO", kRunnerCategory),
              (std::vector<std::string>{"[5] Waiting for readiness on " + kUdid + " (timeout: 120.0s)"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"{OK} [5] SIMULATOR READY — " + kUdid}));
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    expectEvent(written[0], Level::ok, 5, logText("SIMULATOR READY — %@", {kUdid}));
}

// When the boot status command fails, nothing is left to probe: the wait returns at once, without
// sleeping, and the log says BOOT TIMEOUT, which keeps it apart from the READINESS TIMEOUT of a
// simulator that booted but never got ready.
TEST_F(SimPipelineStepRunnerTest, AFailedBootStatusEndsTheWaitWithoutProbes) {
    FakeToolBed bed(scenario("Shutdown", 0,
                             R"([{"tool": "xcrun", "argsGlob": ["simctl", "bootstatus", "**"], "exitCode": 1}])"));
    testing::LogCapture app;
    EXPECT_FALSE(runner_.waitForReadiness(kUdid, 29.9, log_, 5));
    EXPECT_EQ(xcrunArgs(bed), (std::vector<Args>{{"simctl", "bootstatus", kUdid, "-b"}}));
    EXPECT_EQ(clock_.slept(), 0s);
    EXPECT_EQ(app.messages("INFO", kRunnerCategory),
              (std::vector<std::string>{"[5] Waiting for readiness on " + kUdid + " (timeout: 29.9s)"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"{WARN} [5] BOOT TIMEOUT — " + kUdid}));
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    expectEvent(written[0], Level::warn, 5, logText("BOOT TIMEOUT — %@", {kUdid}));
}

TEST_F(SimPipelineStepRunnerTest, ASpringBoardThatNeverAnswersTimesOutAtThirtySeconds) {
    FakeToolBed bed(scenario("Booted", 1000));
    // The caller allows 120 s, yet the probing ends after 30 s, so a longer time-out does not
    // lengthen this part of the wait.
    EXPECT_FALSE(runner_.waitForReadiness(kUdid, 120.0, log_, 6));
    // Rounds at 0, 2, ... 28 s; at 30 s the deadline has passed.
    EXPECT_EQ(countCalls(bed, kSpringBoard), 15u);
    EXPECT_EQ(countCalls(bed, kReachability), 15u);
    // One boot status call and 15 rounds of two probes: 1 + 15 * 2 = 31.
    EXPECT_EQ(bed.callsTo("xcrun").size(), 31u);
    EXPECT_EQ(clock_.slept(), 30s);
    EXPECT_EQ(lines(), (std::vector<std::string>{"{WARN} [6] READINESS TIMEOUT — " + kUdid}));
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    expectEvent(written[0], Level::warn, 6, logText("READINESS TIMEOUT — %@", {kUdid}));
}

TEST_F(SimPipelineStepRunnerTest, AStopEndsTheReadinessWaitAfterItsRound) {
    FakeToolBed bed(scenario("Booted", 1000));
    std::stop_source stop;
    // The stop arrives when the clock first moves, that is during the 2 s pause after round one.
    // The wait must notice it before starting another round, hence one call of each probe below.
    const auto connection = clock_.moved.connect([&](TimePoint) { stop.request_stop(); });
    EXPECT_FALSE(runner_.waitForReadiness(kUdid, 120.0, log_, 6, stop.get_token()));
    EXPECT_EQ(countCalls(bed, kReachability), 1u);
    EXPECT_EQ(countCalls(bed, kSpringBoard), 1u);
    EXPECT_EQ(clock_.slept(), 2s);
    // A stopped wait is logged like one that ran out of time, so the log line does not tell the
    // two apart.
    EXPECT_EQ(lines(), (std::vector<std::string>{"{WARN} [6] READINESS TIMEOUT — " + kUdid}));
}

TEST_F(SimPipelineStepRunnerTest, DeviceCommandsWriteTheirOutcome) {
    // This launch prints "launched" without a pid. The runner has to count that as a failure,
    // since it has no process to report.
    FakeToolBed bed(scenario("Booted", 0, R"([{"tool": "xcrun", "args": ["simctl", "launch", ")" + kUdid +
                                               R"(", "com.example.silent"], "stdout": "launched\n"}])"));
    std::filesystem::create_directories(dir_ / "Demo.app");
    const auto app = (dir_ / "Demo.app").string();
    // Never created, so the installation fails; the command list below shows that simctl is still
    // asked.
    const auto missing = (dir_ / "Gone.app").string();
    testing::LogCapture appLog;
    // The order matters to simctl: a booted simulator has to be shut down before it can be erased,
    // and booted again before an app is installed and launched.
    EXPECT_TRUE(runner_.shutdownSimulator(kUdid, log_, 1));
    EXPECT_TRUE(runner_.eraseSimulator(kUdid, log_, 2));
    EXPECT_FALSE(runner_.eraseSimulator("UNKNOWN", log_, 2));
    EXPECT_TRUE(runner_.bootSimulator(kUdid, log_, 3));
    EXPECT_FALSE(runner_.bootSimulator("UNKNOWN", log_, 3));
    EXPECT_TRUE(runner_.installApp(kUdid, app, log_, 4));
    EXPECT_FALSE(runner_.installApp(kUdid, missing, log_, 4));
    EXPECT_TRUE(runner_.launchApp(kUdid, "com.example.demo", log_, 5));
    EXPECT_FALSE(runner_.launchApp(kUdid, "com.example.silent", log_, 5));
    EXPECT_FALSE(runner_.shutdownSimulator("UNKNOWN", log_, 6));

    EXPECT_EQ(xcrunArgs(bed), (std::vector<Args>{{"simctl", "shutdown", kUdid},
                                                 {"simctl", "erase", kUdid},
                                                 {"simctl", "erase", "UNKNOWN"},
                                                 {"simctl", "boot", kUdid},
                                                 {"simctl", "boot", "UNKNOWN"},
                                                 {"simctl", "install", kUdid, app},
                                                 {"simctl", "install", kUdid, missing},
                                                 {"simctl", "launch", kUdid, "com.example.demo"},
                                                 {"simctl", "launch", kUdid, "com.example.silent"},
                                                 {"simctl", "shutdown", "UNKNOWN"}}));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "{OK} [1] SIMULATOR STOPPED — " + kUdid,
                           "{OK} [2] SIMULATOR ERASED — " + kUdid,
                           "{ERR} [2] SIMULATOR ERASE FAILED — UNKNOWN",
                           "{OK} [3] SIMULATOR BOOTED — " + kUdid,
                           "{ERR} [3] SIMULATOR BOOT FAILED — UNKNOWN",
                           "{OK} [4] APP INSTALLED — " + app,
                           "{ERR} [4] INSTALL FAILED — " + missing,
                           "{OK} [5] APP LAUNCHED — bundle=com.example.demo, pid=52000",
                           "{ERR} [5] LAUNCH FAILED — bundle=com.example.silent",
                           "{ERR} [6] SIMULATOR STOP FAILED — UNKNOWN",
                       }));
    const auto written = events();
    // One event per log line, so an index here is the line's position in the list above counted
    // from zero: 7 is the successful launch.
    ASSERT_EQ(written.size(), 10u);
    expectEvent(written[7], Level::ok, 5,
                logText("APP LAUNCHED — bundle=%@, pid=%lld", {"com.example.demo", std::int64_t{52000}}));
    // The pid must stay a number in the sidecar and not become the text "52000", matching the %lld
    // in its key.
    EXPECT_EQ(written[7].text.args().at(1).kind(), RunTextArg::Kind::int_);
    expectEvent(written[8], Level::error, 5, logText("LAUNCH FAILED — bundle=%@", {"com.example.silent"}));
    expectEvent(written[6], Level::error, 4, logText("INSTALL FAILED — %@", {missing}));
    EXPECT_EQ(appLog.messages("INFO", kRunnerCategory),
              (std::vector<std::string>{"[1] Shutting down simulator " + kUdid, "[2] Erasing simulator " + kUdid,
                                        "[2] Erasing simulator UNKNOWN", "[3] Booting simulator " + kUdid,
                                        "[3] Booting simulator UNKNOWN", "[4] Installing app " + app + " on " + kUdid,
                                        "[4] Installing app " + missing + " on " + kUdid,
                                        "[5] Launching com.example.demo on " + kUdid,
                                        "[5] Launching com.example.silent on " + kUdid,
                                        "[6] Shutting down simulator UNKNOWN"}));
}

TEST_F(SimPipelineStepRunnerTest, AStopEndsTheRunningCommandAsAFailure) {
    // The fake boot command hangs and the stop has been requested before the call, so it is the
    // token that has to end the command.
    FakeToolBed bed(scenario("Shutdown", 0, R"([{"tool": "xcrun", "argsGlob": ["simctl", "boot", "**"], "hang": true}])"));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(runner_.bootSimulator(kUdid, log_, 3, stop.get_token()));
    // The failure line is still written after a stop, with the same wording as for any failed
    // boot.
    EXPECT_EQ(lines(), (std::vector<std::string>{"{ERR} [3] SIMULATOR BOOT FAILED — " + kUdid}));
}

TEST_F(SimPipelineStepRunnerTest, AppendRunLogWritesTheTextAsItIs) {
    runner_.appendRunLog(log_, "SESSION TERMINATED — device lost", Level::warn);
    EXPECT_EQ(lines(), (std::vector<std::string>{"{WARN} SESSION TERMINATED — device lost"}));
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    // No step was given, so the line has no bracketed number, and the text is stored verbatim
    // instead of as a key with arguments.
    expectEvent(written[0], Level::warn, std::nullopt, RunText::verbatim("SESSION TERMINATED — device lost"));
}

} // namespace
} // namespace kelvora

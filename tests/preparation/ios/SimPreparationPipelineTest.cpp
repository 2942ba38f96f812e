/*
 * Runs the whole simulator preparation pipeline, from preflight through shutdown, erase, boot,
 * install and launch to finalisation and the script, and checks what each ending leaves behind.
 * The fixture builds a context from a stored session, passes it to runPipeline() and records the
 * callbacks; the test bed supplies the tools, store, clock and script executor. Results are then
 * read from the returned step map, the session log and the stored session. The recorded lists grow
 * over the runs of one test, so tests with several runs look at the last entry or clear the list
 * first.
 */
#include <algorithm>
#include <deque>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/DeviceLivenessRegistry.h"
#include "control/SessionControlBridge.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "logs/RunLogEvent.h"
#include "preparation/ios/SimPreparationContextFactory.h"
#include "preparation/ios/SimPreparationTestBed.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Outcome = PipelineStepOutcome;
using Steps = std::map<std::string, PipelineStepOutcome>;

// Probes nothing: the supervisor only records the states the pipeline sets by hand.
class SilentProbe final : public SimulatorProbing {
public:
    Result probe(const std::set<SimulatorIdentity>&, std::stop_token) override { return {}; }
};

// One report to the step tracker. The index is the zero-based script position, while the log
// numbers steps from one. Equality covers the label too, so an expected call without a label
// matches only a report without one.
struct StateCall {
    int index;
    StepExecutionState state;
    std::optional<std::string> label;
    friend bool operator==(const StateCall&, const StateCall&) = default;
};

// Every line of `expected` appears in `lines`, in this order.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // The search goes on behind each match, so lines in between are allowed, but a line expected
    // twice must be there twice. A failed ASSERT leaves only this helper; the calling test carries
    // on.
    auto at = lines.begin();
    for (const auto& line : expected) {
        const auto found = std::find(at, lines.end(), line);
        ASSERT_NE(found, lines.end()) << "missing in order: " << line << "\nlog:\n"
                                      << ::testing::PrintToString(lines);
        at = found + 1;
    }
}

// Matches a part of a line, unlike expectInOrder(), which compares whole lines.
bool simPreparationPipelineContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

class SimPreparationPipelineTest : public ::testing::Test {
protected:
    const std::string udid = Uuid::generate().toString();

    // The context the service would build, with the app unpacked.
    SimPreparationContext context(const TestSession& session, bool erase = true) {
        // The empty callback keeps the factory's own change notice out of sessionsChanged, which
        // therefore counts only what the pipeline announces.
        auto c = SimPreparationContextFactory::build(session.id, udid, "iPhone 15", erase, bed.sessions,
                                                     bed.deps().resolveInstallFile, {}, bed.clock);
        SimPreparationContextFactory::prepareApp(c);
        return c;
    }

    SimPipelineResult run(const SimPreparationContext& c, std::stop_token stop = {},
                          SimulatorRuntimeSupervisor* supervisor = nullptr) {
        SimPreparationService::PipelineCallbacks callbacks;
        callbacks.onStepLabel = [this](const std::string& l) {
            // The label is recorded before the hook runs, so a test's hook can act in the middle
            // of the run, at the moment a phase is announced.
            labels.push_back(l);
            if (onLabel) onLabel(l);
        };
        callbacks.onStepState = [this](int i, const StepExecutionState& s, const std::optional<std::string>& l) {
            states.push_back({i, s, l});
        };
        callbacks.onSessionsChanged = [this] { ++sessionsChanged; };
        callbacks.onScheduleFinalization = [this](const Uuid& id) { scheduled.push_back(id); };
        // The status is read inside the callback because it changes again before runPipeline()
        // returns. The session ID is copied into the lambda, and the session must be in the store,
        // as the fetch is dereferenced unchecked.
        callbacks.onScriptEnded = [this, id = c.sessionId] {
            statusAtScriptEnd.push_back(bed.sessions.fetch(id)->status());
        };
        return SimPreparationService::runPipeline(c, bed.deps(supervisor), bridge, callbacks, std::move(stop));
    }

    // Fetches the record anew: the `session` a test holds is a copy from before the run and has
    // neither the log paths nor the later status. The session must exist in the store.
    TestSession stored(const TestSession& session) { return *bed.sessions.fetch(session.id); }
    std::vector<std::string> lines(const TestSession& session) {
        return testing::SimPreparationTestBed::logLines(stored(session));
    }

    testing::SimPreparationTestBed bed;
    // Must stay below `bed`, whose clock it is built with. Tests that ask for a stop in several
    // runs replace it for each run.
    std::shared_ptr<SessionControlBridge> bridge = std::make_shared<SessionControlBridge>(bed.clock);
    std::vector<std::string> labels;
    std::function<void(const std::string&)> onLabel;
    std::vector<StateCall> states;
    int sessionsChanged = 0;
    std::vector<Uuid> scheduled;
    std::vector<TestSessionStatus> statusAtScriptEnd;
};

TEST_F(SimPreparationPipelineTest, WithoutTestCaseEveryPhaseRunsAndTheLaunchScreenshotIsTaken) {
    bed.useTools({{udid, "Booted"}});
    const auto session = bed.addSession(udid, std::nullopt);
    // The probe finds nothing and the log check below shows that polling is off, so the states and
    // events come from the pipeline itself.
    SimulatorRuntimeSupervisor supervisor(std::make_shared<SilentProbe>(), 1s, bed.clock);
    std::vector<DeviceLifecycleEvent::Kind> events;
    auto subscription = supervisor.deviceLifecycleEvents([&](const DeviceLifecycleEvent& e) { events.push_back(e.kind()); });

    testing::LogCapture log;
    const auto result = run(context(session), {}, &supervisor);

    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(result.scriptResult);
    // Compares the whole map, so an extra step fails the test. The accessibility check is
    // therefore absent here: without a script there is no step that taps or types.
    EXPECT_EQ(result.steps, (Steps{{"Preflight", Outcome::succeeded()},
                                   {"Shutdown simulator", Outcome::succeeded()},
                                   {"Erase simulator", Outcome::succeeded()},
                                   {"Boot simulator", Outcome::succeeded()},
                                   {"Wait for readiness", Outcome::succeeded()},
                                   {"Install application", Outcome::succeeded()},
                                   {"Launch application", Outcome::succeeded()},
                                   {"Capture screenshot", Outcome::succeeded()},
                                   {"Finalize session", Outcome::succeeded()}}));
    const auto all = lines(session);
    expectInOrder(all, {"{OK} [1] PREFLIGHT OK", "{OK} [2] SIMULATOR STOPPED — " + udid,
                        "{OK} [7] SCREENSHOT TAKEN — 0_app_launch_screenshot.png",
                        "{OK} SESSION READY — simulator running"});
    // The device phases number on: erase 3, boot and readiness 4, install 5, launch 6.
    for (const auto& marker : {"[3] ", "[4] ", "[5] ", "[6] "}) EXPECT_TRUE(simPreparationPipelineContains(all, marker)) << marker;
    // The screenshot is the last numbered phase; finalisation and the ready line carry no number.
    EXPECT_FALSE(simPreparationPipelineContains(all, "[8] "));
    // The tracker follows script positions, and without a script there are none to report.
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(labels, (std::vector<std::string>{"Preflight check…", "Shutting down simulator…", "Erasing simulator…",
                                                "Booting simulator…", "Waiting for simulator…", "Installing app…",
                                                "Launching app…", "Taking screenshot…", "Finalizing session…"}));

    // The folder is read from the stored record, because the log paths were written to the store
    // after `session` was made.
    const auto folder = std::filesystem::path(*stored(session).logFolderPath);
    EXPECT_TRUE(std::filesystem::exists(folder / "0_app_launch_screenshot.png"));
    const auto shots = bed.analyses->fetchForSession(session.id);
    // An assertion, since the lines below index the first element.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].imageName, "0_app_launch_screenshot.png");
    EXPECT_EQ(shots[0].imagePath, (folder / "0_app_launch_screenshot.png").string());
    EXPECT_TRUE(shots[0].analysisSuccess);
    EXPECT_FALSE(shots[0].analysisPrompt);
    EXPECT_EQ(shots[0].analysisResultMessage,
              ScreenshotAnalysis::placeholderMessage("0_app_launch_screenshot.png", shots[0].screenshotTakenAt));
    EXPECT_TRUE(log.contains("INFO", "SimPipelineStepRunner", "[7] Capturing screenshot from " + udid)) << log.dump();
    EXPECT_TRUE(log.contains("INFO", "SimPreparationPipeline", "supervisor polling: false"));

    // The session is ready and left to its idle time-out.
    EXPECT_EQ(stored(session).status(), TestSessionStatus::running);
    // The idle time-out is armed once, and only because no script follows.
    EXPECT_EQ(scheduled, std::vector<Uuid>{session.id});
    EXPECT_EQ(sessionsChanged, 1);
    EXPECT_EQ(supervisor.runtimeState(udid), DeviceRuntimeState::running(udid));
    using Kind = DeviceLifecycleEvent::Kind;
    // The simulator started out booted, so the shutdown is reported before the new boot. The order
    // matters to subscribers: stopped comes ahead of appeared, and bootCompleted closes the
    // sequence.
    EXPECT_EQ(events, (std::vector<Kind>{Kind::stopping, Kind::stopped, Kind::appeared, Kind::bootCompleted}));
    // 1 s after the shutdown, 2 s before the screenshot.
    EXPECT_EQ(bed.clock.slept(), 3s);
}

TEST_F(SimPreparationPipelineTest, ScriptPositionsNumberThePhasesAndTheScriptRunsAfterReady) {
    bed.useTools({{udid, "Shutdown"}});
    // Positions count from zero and log numbers from one: preflight at 0 logs as [1], the first
    // wipe at 2 as [3]. Boot, install, launch and screenshot have no brick of their own here and
    // take 2, 3, 4 and 5.
    const auto session = bed.addSession(
        udid, testing::scriptJson({BrickType::preflight, BrickType::tapButton, BrickType::wipeEmulator,
                                   BrickType::wipeEmulator}));
    int willStart = 0;
    // Called during run(), between finalisation and the first script step. The counter proves that
    // the checks inside really ran, and ran once.
    bridge->onScriptWillStart.set([&] {
        ++willStart;
        // The session is ready before the first step.
        EXPECT_EQ(stored(session).status(), TestSessionStatus::running);
        // Already set when the callback comes, and cleared again by the time run() returns.
        EXPECT_TRUE(bridge->isRunInFlight.get());
    });

    const auto result = run(context(session));

    ASSERT_TRUE(result.scriptResult);
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.steps.at("Shutdown simulator"), Outcome::skipped("simulator not running"));
    // A skipped phase is still entered in the step map with its reason, though its label is never
    // announced, as the label check further down shows.
    EXPECT_EQ(result.steps.at("Capture screenshot"), Outcome::skipped("script handles screenshots"));
    const auto all = lines(session);
    expectInOrder(all, {"{OK} [1] PREFLIGHT OK", "{WARN} [1] STOP SKIPPED — not running (state=Shutdown)",
                        "{WARN} [1] STOP WAIT SKIPPED — not running", "{WARN} [5] SCREENSHOT SKIPPED — script handles screenshots",
                        "{OK} SESSION READY — simulator running",
                        "{OK} SESSION COMPLETED — script completed (emulator kept running)"});
    // Erase takes its script number 3; boot, install and launch count on from the shutdown's 1.
    EXPECT_TRUE(simPreparationPipelineContains(all, "[3] ") && simPreparationPipelineContains(all, "[2] ") && simPreparationPipelineContains(all, "[4] "));
    // The tracker moves for the phases the script holds: preflight (0) and the first wipe (2).
    EXPECT_EQ(states.front(), (StateCall{0, StepExecutionState::running(), "Preflight check…"}));
    EXPECT_NE(std::find(states.begin(), states.end(), StateCall{2, StepExecutionState::succeeded(), std::nullopt}),
              states.end());
    // Only the first wipe is covered by the erase phase. The second one, at position 3, is not in
    // the set although it is the same kind of brick.
    EXPECT_EQ(SimPreparationService::pipelineCoveredIndices(SimPreparationService::readScript(session, bed.testCases).steps),
              (std::set<int>{0, 2}));

    // A script run never arms the idle time-out; the completion owns the session's end.
    EXPECT_TRUE(scheduled.empty());
    EXPECT_EQ(willStart, 1);
    EXPECT_FALSE(bridge->isRunInFlight.get());
    // The bridge still names the simulator after the run, while the in-flight flag is back to
    // false.
    EXPECT_EQ(bridge->simulatorUDID.get(), udid);
    EXPECT_EQ(stored(session).status(), TestSessionStatus::completed);
    // No replies were scripted for the executor, so its default answer counts as success.
    EXPECT_EQ(stored(session).scriptSucceeded, true);
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Taking screenshot…"), labels.end());
    EXPECT_EQ(labels.back(), "Script finished");
}

// Boot and install failures end the run with an error. Failures in shutdown, erase, launch and
// screenshot are recorded under their step, and the run still reaches finalisation and counts as a
// success.
TEST_F(SimPreparationPipelineTest, PhaseFailuresEndTheRunOrAreRecordedAndPassed) {
    struct Case {
        std::string name;
        std::string state;
        // JSON rules for the test tools: a call that matches a tool and its arguments gets the
        // given error text and exit code.
        std::string rules;
        std::optional<SimPipelineError> error; // none: the run goes on to its end
        std::string stepName;
        PipelineStepOutcome outcome;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string any = R"(["simctl", ")";
    // A boot that fails at once comes back as the same bootTimeout error as one that takes too
    // long, carrying the context's 120 seconds. The shutdown case has a second rule, for the boot
    // that must still follow on a simulator listed as booted.
    const std::vector<Case> cases{
        {"shutdown fails", "Booted",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "shutdown", "**"], "stderr": "busy", "exitCode": 149},
             {"tool": "xcrun", "argsGlob": ["simctl", "boot", "**"]}])",
         std::nullopt, "Shutdown simulator", Outcome::failed("shutdown failed"), {"SIMULATOR STOP FAILED — "},
         {"SIMULATOR STOPPED — "}},
        {"erase fails", "Shutdown",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "erase", "**"], "stderr": "nope", "exitCode": 1}])",
         std::nullopt, "Erase simulator", Outcome::failed("erase failed"), {"SESSION READY — simulator running"}, {}},
        {"boot fails at once", "Shutdown",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "boot", "**"], "stderr": "no", "exitCode": 1}])",
         SimPipelineError::bootTimeout(udid, 120.0), "Boot simulator", Outcome::failed("boot failed"), {},
         {"SESSION READY — simulator running"}},
        {"install fails", "Shutdown",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "install", "**"], "stderr": "no", "exitCode": 22}])",
         SimPipelineError::installationFailed(udid, bed.buildFile(false).string(), "simctl install failed"),
         "Install application", Outcome::failed("installation failed"), {}, {"SESSION READY — simulator running"}},
        {"launch fails", "Shutdown",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "launch", "**"], "stderr": "no", "exitCode": 4}])",
         std::nullopt, "Launch application", Outcome::failed("launch failed"), {"SESSION READY — simulator running"}, {}},
        {"screenshot fails", "Shutdown",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "io", "**"], "stderr": "no", "exitCode": 1}])", std::nullopt,
         "Capture screenshot", Outcome::failed("screenshot failed"), {"{ERR} [7] SCREENSHOT FAILED"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bed.useTools({{udid, c.state}}, "granted", c.rules);
        const auto session = bed.addSession(udid, std::nullopt);
        // The context asks for an erase by default, so the erase phase runs in each case and its
        // failure can be provoked.
        const auto result = run(context(session));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.success, !c.error);
        // at() throws when the step is missing, so a phase that was never recorded fails here as
        // well.
        EXPECT_EQ(result.steps.at(c.stepName), c.outcome);
        // A fatal failure leaves before finalisation, which is why the stored status stays at
        // `created` in those cases.
        if (c.error) {
            EXPECT_FALSE(result.steps.contains("Finalize session"));
        }
        if (c.name == "erase fails") {
            EXPECT_EQ(result.steps.at("Boot simulator"), Outcome::succeeded());
        }
        const auto all = lines(session);
        for (const auto& p : c.present) EXPECT_TRUE(simPreparationPipelineContains(all, p)) << p;
        for (const auto& a : c.absent) EXPECT_FALSE(simPreparationPipelineContains(all, a)) << a;
        // Nothing but the finalize step touches the status.
        EXPECT_EQ(stored(session).status(), c.error ? TestSessionStatus::created : TestSessionStatus::running);
    }
}

// The probe can answer yes, no or not at all. A clear no ends the run after one try, a missing
// answer is tried three times, and both end in the same error with a single prompt.
TEST_F(SimPreparationPipelineTest, AccessibilityNotGrantedShowsThePromptOnceAndEndsTheRun) {
    struct Case {
        std::string accessibility;
        std::string rules;
        Duration slept;
    };
    // The first case sleeps only the shutdown's 1 s. In the second, three probes have two pauses
    // between them, so 1 s + 2 × 1 s = 3 s.
    const std::vector<Case> cases{
        {"denied", "[]", 1s}, // a definite answer: one probe
        {"granted", R"J([{"tool": "osascript", "stderr": "execution error: timed out (-1712)", "exitCode": 1}])J",
         3s}, // undetermined three times, 1 s apart
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accessibility);
        bed.useTools({{udid, "Booted"}}, c.accessibility, c.rules);
        // The launch at position 0 needs no permission and the tap at 1 does, so the failure must
        // be reported on position 1.
        const auto session = bed.addSession(udid, testing::scriptJson({BrickType::launchApp, BrickType::tapButton}));
        // The bed and its clock serve both cases, so calls and slept time are compared as
        // differences from here.
        const auto callsBefore = bed.trust.calls().size();
        const auto sleptBefore = bed.clock.slept();

        const auto result = run(context(session));

        EXPECT_EQ(result.error, SimPipelineError::accessibilityNotGranted());
        EXPECT_EQ(result.steps.at("Accessibility permission"), Outcome::failed("not granted"));
        EXPECT_EQ(states.back(), (StateCall{1, StepExecutionState::failed("Accessibility not granted"), std::nullopt}));
        const auto calls = bed.trust.calls();
        // One more call than before, even after three probes: the prompt belongs to the final
        // refusal and not to each try.
        ASSERT_EQ(calls.size(), callsBefore + 1);
        EXPECT_EQ(calls.back(), (std::map<std::string, bool>{{"AXTrustedCheckOptionPrompt", true}}));
        EXPECT_EQ(lines(session).back(),
                  "{ERR} ACCESSIBILITY NOT GRANTED — iOS taps & typing need macOS Accessibility permission (synthetic "
                  "input). Grant it: System Settings → Privacy & Security → Accessibility → enable Kelvora, then "
                  "re-run. Aborting before any script step.");
        // The shutdown's 1 s, then the pauses between the probes.
        EXPECT_EQ(bed.clock.slept() - sleptBefore, c.slept);
        // No script step runs at all, not even the launch that would have worked without the
        // permission.
        EXPECT_TRUE(bed.executor.executed().empty());
    }
}

TEST_F(SimPreparationPipelineTest, AStopDuringTheBootEndsTheRunCancelled) {
    // The operator's stop lets a boot that is under way finish; a cancelled task ends simctl itself.
    for (const bool cancelTask : {false, true}) {
        SCOPED_TRACE(cancelTask ? "task cancelled" : "operator stop");
        // A fresh bridge for each pass, or the stop asked for in the first pass would still be set
        // in the second.
        bridge = std::make_shared<SessionControlBridge>(bed.clock);
        bed.useTools({{udid, "Shutdown"}});
        const auto session = bed.addSession(udid, std::nullopt);
        std::stop_source stop;
        // Refers to this pass's stop source, so the hook has to be replaced before the next run;
        // the assignment at the top of each pass does that.
        onLabel = [&](const std::string& label) {
            // Acts on the boot label alone, which puts the stop after the earlier phases and
            // before the boot's outcome is known.
            if (label != "Booting simulator…") return;
            if (cancelTask)
                stop.request_stop();
            else
                bridge->requestStop(false, false, StopInitiator::operator_);
        };
        const auto result = run(context(session), stop.get_token());
        EXPECT_EQ(result.error, SimPipelineError::cancelled());
        EXPECT_FALSE(result.success);
        // Both stops give the same `cancelled` error; only the boot's own outcome tells whether
        // simctl was cut off or allowed to finish.
        EXPECT_EQ(result.steps.at("Boot simulator"),
                  cancelTask ? Outcome::failed("boot failed") : Outcome::succeeded());
        // The stop is noticed right after the boot, before the next phase enters anything in the
        // map.
        EXPECT_FALSE(result.steps.contains("Wait for readiness"));
        EXPECT_EQ(stored(session).status(), TestSessionStatus::created);
    }
}

TEST_F(SimPreparationPipelineTest, WithoutSimctlThePreflightReportsTheToolchain) {
    // PATH now holds only the bed's folder, and this test sets up no tools there, so simctl can't
    // be found.
    testing::ScopedEnv path("PATH", bed.tmp.path().string());
    const auto session = bed.addSession(udid, std::nullopt);
    const auto result = run(context(session));
    EXPECT_EQ(result.error, SimPipelineError::toolingUnavailable("simctl not available"));
    // The complete map has one entry: nothing after the preflight was tried.
    EXPECT_EQ(result.steps, (Steps{{"Preflight", Outcome::failed("toolchain unavailable")}}));
    EXPECT_EQ(lines(session).back(), "{ERR} [1] PREFLIGHT FAILED — simctl unavailable");
}

TEST_F(SimPreparationPipelineTest, AnUnlistedSimulatorFailsThePreflight) {
    // The tools work and list a simulator, but one with another random UDID, which sets this case
    // apart from a missing toolchain.
    bed.useTools({{Uuid::generate().toString(), "Shutdown"}});
    // The script holds a preflight brick, so that the failure has a tracker position, 0, to be
    // reported on.
    const auto session = bed.addSession(udid, testing::scriptJson({BrickType::preflight}));
    const auto result = run(context(session));
    EXPECT_EQ(result.error, SimPipelineError::simulatorNotFound(udid));
    EXPECT_EQ(lines(session).back(), "{ERR} [1] PREFLIGHT FAILED — simulator " + udid + " not found");
    EXPECT_EQ(states.back(), (StateCall{0, StepExecutionState::failed("Simulator not found"), std::nullopt}));
}

TEST_F(SimPreparationPipelineTest, AScriptThatCannotBeReadEndsTheRunBeforeAnyStep) {
    struct Case {
        std::string name;
        std::optional<std::string> script;
        bool storeTestCase;
        std::string detailStart;
    };
    // The script can be unreadable in two ways: its text isn't valid JSON, or the session points
    // to a test case that was never stored. For the first, no detail is expected beyond the common
    // opening of the message.
    const std::vector<Case> cases{
        {"undecodable", std::string("{not json"), true, ""},
        {"missing test case", testing::scriptJson({BrickType::tapButton}), false, "test case "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bed.useTools({{udid, "Shutdown"}});
        auto session = bed.addSession(udid, std::nullopt);
        session.testCaseId = bed.addTestCase(c.script, c.storeTestCase);
        // The context is built from the stored session, so the test case ID has to be saved and
        // not only set on the local copy.
        bed.sessions.save(session);

        const auto result = run(context(session));

        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->errorCase(), SimPipelineError::Case::scriptUnreadable);
        // rfind() with start position 0 can match only at the beginning, so this checks a prefix.
        EXPECT_EQ(std::string(result.error->what()).rfind("Test script could not be read: " + c.detailStart, 0), 0u)
            << result.error->what();
        EXPECT_FALSE(result.scriptResult);
        EXPECT_FALSE(result.steps.contains("Finalize session"));
        EXPECT_TRUE(bed.executor.executed().empty());
        EXPECT_TRUE(scheduled.empty());
        EXPECT_FALSE(simPreparationPipelineContains(lines(session), "SESSION READY"));
    }
}

TEST_F(SimPreparationPipelineTest, EachScriptEndingCompletesTheSession) {
    using Reply = testing::ScriptedExecutor::Reply;
    const auto stop = [this](BrickExecutionContext&) { bridge->requestStop(false, false, StopInitiator::operator_); };
    // The loss is marked before the stop is requested. When the run reacts to the stop, the mark
    // is already there, and the session ends as interrupted instead of stopped.
    const auto lose = [this](BrickExecutionContext&) {
        bridge->deviceLostDuringRun.set(true);
        bridge->requestStop(false, false, StopInitiator::operator_);
    };
    struct Case {
        std::string name;
        std::deque<Reply> replies; // tapButton and its retries (the pipeline has done the preflight)
        bool deviceLostMark;
        TestSessionStatus status;
        // Empty when the run was cut short by a stop or a lost device: neither success nor failure
        // is recorded then.
        std::optional<bool> succeeded;
        std::string closing;
        SessionLogService::LogLevel level;
    };
    // The passing case has one reply for two taps, so a call beyond the scripted replies succeeds
    // as well. That is why the failing case queues 64 failures: if the retries used them up, a
    // later one would pass.
    const std::vector<Case> cases{
        {"passes", {Reply::ok()}, false, TestSessionStatus::completed, true,
         "{OK} SESSION COMPLETED — script completed (emulator kept running)", SessionLogService::LogLevel::ok},
        {"fails", std::deque<Reply>(64, Reply::fail("no button")), false, TestSessionStatus::completed, false,
         "{ERR} SESSION COMPLETED — script finished with errors (emulator kept running)",
         SessionLogService::LogLevel::error},
        // The stop comes during the first tap; the run ends at the next step boundary.
        {"stopped", {Reply::ok().then(stop)}, false, TestSessionStatus::stopped, std::nullopt,
         "{WARN} SESSION STOPPED — stopped by operator (device kept running)", SessionLogService::LogLevel::warn},
        {"device lost", {Reply::ok().then(lose)}, true, TestSessionStatus::interrupted, std::nullopt,
         "{ERR} SESSION COMPLETED — device lost", SessionLogService::LogLevel::error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge = std::make_shared<SessionControlBridge>(bed.clock);
        // A fresh simulator for each case, so the loss recorded in the shared registry applies to
        // its own case only.
        const auto simulator = Uuid::generate().toString();
        bed.useTools({{simulator, "Shutdown"}});
        // Two taps are needed: a stop during the first takes effect at the boundary before the
        // second.
        const auto session = bed.addSession(simulator, testing::scriptJson({BrickType::preflight, BrickType::tapButton, BrickType::tapButton}));
        if (c.deviceLostMark)
            DeviceLivenessRegistry::shared().record(DeviceLifecycleEvent::lost(simulator, simulator, Platform::iOS));
        bed.executor.replies = c.replies;
        // Built by hand because the fixture's context() is tied to the fixture's own UDID; this
        // one also skips the erase.
        auto ctx = SimPreparationContextFactory::build(session.id, simulator, "iPhone 15", false, bed.sessions,
                                                       bed.deps().resolveInstallFile, {}, bed.clock);
        SimPreparationContextFactory::prepareApp(ctx);

        // The list collects over runs, and the check below expects just this run's entry.
        statusAtScriptEnd.clear();
        const auto result = run(ctx);

        ASSERT_TRUE(result.scriptResult);
        EXPECT_FALSE(result.error);
        // Told once the script has ended, before the record says so.
        EXPECT_EQ(statusAtScriptEnd, std::vector<TestSessionStatus>{TestSessionStatus::running});
        const auto after = stored(session);
        EXPECT_EQ(after.status(), c.status);
        EXPECT_EQ(after.scriptSucceeded, c.succeeded);
        const auto all = lines(session);
        EXPECT_TRUE(std::find(all.begin(), all.end(), c.closing) != all.end()) << ::testing::PrintToString(all);
        const auto folder = std::filesystem::path(*after.logFolderPath);
        // Waits for queued log writes, which might otherwise be missing from the sidecar when it
        // is read.
        SessionLogService::writeQueue().sync();
        std::ifstream sidecar(RunLogEvent::sidecarURL(*after.logFilePath));
        std::optional<RunLogEvent> closing;
        // Later matches overwrite earlier ones, so the event kept is the last whose key starts
        // with "SESSION ": the closing line and not the ready line before it. Lines that don't
        // decode are passed over.
        for (std::string line; std::getline(sidecar, line);)
            if (auto e = RunLogEvent::decode(line); e && e->text.key().starts_with("SESSION ")) closing = e;
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->level, c.level);
        // The closing event belongs to the session as a whole and so carries no step number.
        EXPECT_FALSE(closing->step);
        const auto metadata = ExecutionMetadataBuilder::read(folder);
        ASSERT_TRUE(metadata);
        // The trace has one entry per step outcome, so for a stopped run it covers only the steps
        // the script result holds.
        EXPECT_EQ(metadata->brickTrace.size(), result.scriptResult->stepOutcomes.size());
        EXPECT_EQ(after.reportPath, (folder / "report.html").string());
        EXPECT_TRUE(std::filesystem::exists(folder / "report.html"));
    }
}

} // namespace
} // namespace kelvora

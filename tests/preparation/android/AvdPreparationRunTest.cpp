// Whole emulator preparation runs on the test bed: fake adb, emulator and aapt2, a simulated
// emulator whose app has two screens, a manual clock for the run's pauses.
#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "preparation/android/AvdRunBed.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::AvdRunBed;
using testing::scriptOf;
using B = BrickType;
using O = PipelineStepOutcome;
using State = StepExecutionState;
using Steps = std::map<std::string, PipelineStepOutcome>;

// A scenario rule under which each adb install fails, while the other adb calls keep their normal
// answers.
constexpr const char* kInstallFails = R"([{"tool": "adb", "argsGlob": ["**", "install", "**"],
                                          "stderr": "adb: failed to install\n", "exitCode": 1}])";

// Whether `expected` appears in `lines` in this order (other lines may stand between).
::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // The search goes on from behind the last hit, so a line expected twice must be there twice.
    // For the lines a, b, a the expectation b, a holds, but b, b does not. Lines have to match
    // whole, unlike in contains below.
    auto at = lines.begin();
    for (const auto& line : expected) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) {
            std::string all;
            for (const auto& l : lines) all += "\n  " + l;
            return ::testing::AssertionFailure() << "missing or out of order: " << line << "\nlog:" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Looks for a part of a line, for entries whose end is not known beforehand, such as a process id.
bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

// Collects the labels shown for one step, in order. The index counts from 0, and marks that
// changed only the state are left out.
std::vector<std::string> labelsOf(const std::vector<AvdRunBed::Step>& states, int index) {
    std::vector<std::string> out;
    for (const auto& [i, state, label] : states)
        if (i == index && label) out.push_back(*label);
    return out;
}

// Later marks overwrite earlier ones, so the last one remains. An empty result means that the step
// was never marked, which is not the same as pending.
std::optional<State> lastStateOf(const std::vector<AvdRunBed::Step>& states, int index) {
    std::optional<State> out;
    for (const auto& [i, state, label] : states)
        if (i == index) out = state;
    return out;
}

// The plain run without a script: the pipeline does the install, the launch and one screenshot
// itself, then stops the emulator and closes the session. The test compares the result, the
// session log, the labels and the stored record, which must tell the same story.
TEST(AvdPreparationRunTest, WithoutTestCaseTheStepsAreNumberedFromOneAndTheSessionEndsAfterOneScreenshot) {
    AvdRunBed run;
    run.addSession({});
    testing::LogCapture appLog;
    auto inputs = run.inputs();
    // The supervisor is handed over without being started, so what it knows at the end can only
    // have come from the pipeline's own reports.
    inputs.supervisor = std::make_shared<AvdRuntimeSupervisor>(nullptr, 1s, run.clock);
    const auto result = AvdPreparationPipeline::run(inputs, {}, run.services());

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.discoveredSerial, "emulator-5554");
    EXPECT_EQ(result.installedApkPath, run.apk);
    EXPECT_FALSE(result.scriptResult);
    // The whole map is compared, so an extra or missing entry fails the test as well. Skipped
    // steps stay in the map with their reason.
    EXPECT_EQ(result.steps, (Steps{{"Preflight", O::succeeded()},
                                   {"Stop emulator", O::skipped("emulator not running")},
                                   {"Wipe data", O::skipped("wipe disabled")},
                                   {"Launch emulator", O::succeeded()},
                                   {"Discover serial", O::succeeded()},
                                   {"Wait for boot", O::succeeded()},
                                   {"Start logcat", O::succeeded()},
                                   {"Install app", O::succeeded()},
                                   {"Launch app", O::succeeded()},
                                   {"Screenshot", O::succeeded()},
                                   {"Step 8: Finalize", O::succeeded()}}));
    // Without a script there are no script steps to mark. Progress shows only in the labels.
    EXPECT_TRUE(run.states.empty());
    // Nothing comes from a script here, so the counter numbers the steps: preflight 1, stop 2,
    // wipe 3, launch 4, install 5, app launch 6, screenshot 7. Serial discovery and logcat have no
    // number of their own and use the 4 of the emulator launch.
    EXPECT_TRUE(inOrder(run.lines(), {"[1] PREFLIGHT OK", "[2] STOP WAIT SKIPPED — not running",
                                      "[3] WIPE SKIPPED — wipe=false", "[4] EMULATOR LAUNCHED — avd=" + run.avd,
                                      "[4] SERIAL DISCOVERED — emulator-5554",
                                      "[4] LOGCAT DEFERRED — will start after app launch",
                                      "[5] APP INSTALLED — apk=" + run.apk,
                                      "[6] APP LAUNCHED — package=com.example.app",
                                      "[7] SCREENSHOT TAKEN — file=0_app_launch_screenshot.png",
                                      "EARLY COMPLETION — no test script", "EMULATOR STOPPED — serial=emulator-5554",
                                      "SESSION COMPLETED — no test script"}));
    // The line is written after the app launch, because the capture needs the app's process id,
    // but it still carries the 4 of the emulator launch. The id varies, so only the start is
    // checked.
    EXPECT_TRUE(contains(run.lines(), "[4] LOGCAT CAPTURE IS SCOPED TO THE APP — pid="));
    EXPECT_TRUE(inOrder(run.labels, {"Preflight check…", "Stopping emulator…", "Wiping data…", "Launching emulator…",
                                     "Discovering emulator serial…", "Waiting for device…", "Installing app…",
                                     "Launching app…", "Taking screenshot…", "Stopping emulator…",
                                     "Finishing session…"}));

    const auto stored = run.stored();
    EXPECT_EQ(stored->status(), TestSessionStatus::completed);
    // The session is completed although no script succeeded: the status says that the run is over,
    // the flag says how a script went.
    EXPECT_EQ(stored->scriptSucceeded, false);
    EXPECT_EQ(stored->reportPath, (run.logSetup.folderURL / "report.html").string());
    EXPECT_TRUE(std::filesystem::exists(run.logSetup.folderURL / "0_app_launch_screenshot.png"));
    EXPECT_EQ(run.sessionsChanged, 1);
    // The supervisor hears of the stop, launch and boot as they happen; no one polls it here.
    EXPECT_EQ(inputs.supervisor->runtimeState(EmulatorIdentity{run.avd}),
              EmulatorRuntimeState::running("emulator-5554"));
    EXPECT_TRUE(appLog.contains("INFO", "AvdPreparationPipeline", "supervisor polling: false"));
}

// Preflight and clean launch belong to the pipeline and the engine gets what follows them. The
// device steps inside the clean launch appear as changing labels of one step, not as steps of
// their own.
TEST(AvdPreparationRunTest, ACleanLaunchShowsAsItsOneStepAndTheEngineRunsTheRest) {
    AvdRunBed run;
    run.addSession({scriptOf({B::preflight, B::cleanLaunch, B::takeScreenshot})});
    auto bridge = std::make_shared<SessionControlBridge>(run.clock);
    int scriptStarts = 0;
    bridge->onScriptWillStart.set([&] { ++scriptStarts; });
    const auto result = run.run(bridge);

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.error, std::nullopt);
    ASSERT_TRUE(result.scriptResult);
    // The first two bricks were already done by the pipeline. If the engine saw them again, it
    // would launch the emulator a second time.
    EXPECT_EQ(run.executor->executed(), std::vector<BrickType>{B::takeScreenshot});
    auto cleanLaunchLabels = labelsOf(run.states, 1);
    // Only the first seven labels are compared, as more may follow. Taking the minimum matters: a
    // plain resize to 7 would fill a shorter list with empty strings.
    cleanLaunchLabels.resize(std::min<std::size_t>(cleanLaunchLabels.size(), 7));
    EXPECT_EQ(cleanLaunchLabels,
              (std::vector<std::string>{"Clean launch…", "Stopping emulator…", "Wiping data…", "Launching emulator…",
                                        "Discovering emulator serial…", "Installing app…", "Launching app…"}));
    // The shared step turns to succeeded for the clean launch as a whole, since outcomes of its
    // members are not forwarded.
    EXPECT_EQ(lastStateOf(run.states, 1), State::succeeded());
    EXPECT_EQ(lastStateOf(run.states, 0), State::succeeded());

    // The device steps write nothing into the session log; the pipeline's own lines do.
    const auto lines = run.lines();
    // Inside a clean launch these lines are kept out of the session log, and the one CLEAN LAUNCH
    // OK line stands for them. Each part is printed on failure, as the loop would otherwise hide
    // which one was found.
    for (const auto* part : {"STOP", "WIPE", "EMULATOR LAUNCHED", "SERIAL DISCOVERED", "DEVICE READY",
                             "LOGCAT DEFERRED", "APP INSTALLED", "APP LAUNCHED", "LOGCAT STARTED"})
        EXPECT_FALSE(contains(lines, part)) << part;
    EXPECT_TRUE(inOrder(lines, {"[1] PREFLIGHT OK", "[2] CLEAN LAUNCH OK"}));
    EXPECT_TRUE(contains(lines, "LOGCAT CAPTURE IS SCOPED TO THE APP"));
    EXPECT_TRUE(std::filesystem::exists(run.logSetup.logcatFileURL));

    // The hook before the script fires once, and the flag for a running run is down again
    // afterwards. The serial and the log file stay readable on the bridge after the end.
    EXPECT_EQ(scriptStarts, 1);
    EXPECT_FALSE(bridge->isRunInFlight.get());
    EXPECT_EQ(bridge->serial.get(), "emulator-5554");
    EXPECT_EQ(bridge->logFileURL.get(), run.logSetup.logFileURL);
    EXPECT_EQ(result.steps.at("Step 8: Finalize"), O::succeeded());
    EXPECT_TRUE(inOrder(run.labels, {"Running test script…", "Script finished"}));
    EXPECT_EQ(run.stored()->status(), TestSessionStatus::completed);
}

TEST(AvdPreparationRunTest, AScriptedRunLeavesACompletedSessionWithItsWholeFolder) {
    // The additional logcat entry comes from process 999, which is not the app. It is there to
    // prove further down that the capture leaves out other processes.
    AvdRunBed run(R"({"serial": "emulator-5554", "running": false,
                      "logcat": [{"tag": "Noise", "message": "another app", "pid": 999}]})");
    run.addSession({scriptOf({B::preflight, B::stopEmulator, B::launchEmulator, B::installApp, B::wait,
                              B::takeScreenshot})});
    auto bridge = std::make_shared<SessionControlBridge>(run.clock);
    auto inputs = run.inputs(bridge);
    std::vector<TestSessionStatus> statusAtScriptEnd;
    // The status is read inside the callback, because after the run the record says completed and
    // the order could no longer be told.
    inputs.onScriptEnded = [&] { statusAtScriptEnd.push_back(run.stored()->status()); };
    const auto result = AvdPreparationPipeline::run(inputs, {}, run.services());
    // The logcat capture has to be stopped and waited for before its file is read; otherwise the
    // last lines might not be written yet.
    run.logcat->stopAndAwaitLogcat(run.session.id, 10);

    EXPECT_TRUE(result.success);
    ASSERT_TRUE(result.scriptResult);
    // Six outcomes for six bricks: the four done by the pipeline are reported together with the
    // two the engine executed.
    EXPECT_EQ(result.scriptResult->stepOutcomes.size(), 6u);
    // Told once, while the record still says running.
    EXPECT_EQ(statusAtScriptEnd, std::vector<TestSessionStatus>{TestSessionStatus::running});
    // The leading steps are the pipeline's; the engine runs from the first other one.
    EXPECT_EQ(run.executor->executed(), (std::vector<BrickType>{B::wait, B::takeScreenshot}));
    EXPECT_FALSE(bridge->isRunInFlight.get());

    const auto stored = run.stored();
    EXPECT_EQ(stored->status(), TestSessionStatus::completed);
    EXPECT_EQ(stored->scriptSucceeded, true);
    EXPECT_EQ(stored->logFolderPath, run.logSetup.folderURL.string());
    EXPECT_EQ(stored->reportPath, (run.logSetup.folderURL / "report.html").string());
    const auto& folder = run.logSetup.folderURL;
    for (const auto& file : {run.logSetup.logFileURL, RunLogEvent::sidecarURL(run.logSetup.logFileURL),
                             folder / "avd_logcat.log", folder / "execution_metadata.json", folder / "report.html"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    const auto logcat = readFile(folder / "avd_logcat.log").value_or("");
    EXPECT_NE(logcat.find("Shop started"), std::string::npos) << logcat;
    EXPECT_EQ(logcat.find("another app"), std::string::npos) << logcat;

    const auto lines = run.lines();
    // The numbers come from two sources. Stop, launch and install stand in the script at 2, 3 and
    // 4. Wipe and app launch do not, so they take 1 and 2 from the counter, which is why a [1] can
    // follow a [2].
    EXPECT_TRUE(inOrder(lines, {"[1] PREFLIGHT OK", "[2] STOP WAIT SKIPPED — not running",
                                "[1] WIPE SKIPPED — wipe=false", "[3] EMULATOR LAUNCHED — avd=" + run.avd,
                                "[4] APP INSTALLED — apk=" + run.apk, "[2] APP LAUNCHED — package=com.example.app"}));
    EXPECT_TRUE(contains(lines, "SESSION COMPLETED — "));
    EXPECT_FALSE(contains(lines, "EARLY COMPLETION"));
}

// An emulator that never shows up ends the run at the discovery. The later steps are then absent
// from the map instead of being listed as skipped.
TEST(AvdPreparationRunTest, AFailedDiscoveryFailsTheCleanLaunchStep) {
    AvdRunBed run(R"({"serial": "emulator-5554", "running": false, "crashOnLaunch": true})");
    run.addSession({scriptOf({B::preflight, B::cleanLaunch})});
    auto services = run.services();
    services.tools.runner = &AndroidToolRunner::shell();  // nothing to wait for: the emulator never starts
    const auto result = AvdPreparationPipeline::run(run.inputs(), {}, services);

    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, PipelineError::serialDiscoveryFailed(run.avd));
    EXPECT_EQ(result.steps.at("Discover serial"), O::failed("could not resolve serial for " + run.avd));
    EXPECT_FALSE(result.steps.contains("Install app"));
    // The script step shows a short text for the user, while the result names the AVD and the log
    // the timeout.
    EXPECT_EQ(lastStateOf(run.states, 1), State::failed("emulator failed to boot"));
    EXPECT_EQ(run.lines().back(),
              "[2] EMULATOR BOOT FAILED — serial not found for avd=" + run.avd + " after discovery timeout");
    // After this failure the pipeline does not close the session: the stored record still says
    // running when the call returns.
    EXPECT_EQ(run.stored()->status(), TestSessionStatus::running);
}

// The inputs carry a snapshot that calls the emulator stopped while the bed has it running. The
// pipeline must trust the live state, or it would launch a second time on top of a running
// emulator.
TEST(AvdPreparationRunTest, ALiveEmulatorTheContextThoughtStoppedIsStoppedOnceAndAWipeWithoutPathIsSkipped) {
    AvdRunBed run(R"({"serial": "emulator-5554", "running": true})");
    run.addSession({});
    testing::LogCapture appLog;
    auto inputs = run.inputs();
    // A wipe is asked for, but the context has no path to the AVD's files, so there is nothing to
    // delete. The step is skipped with that reason and the run goes on.
    inputs.context.wipeData = true;
    const auto result = AvdPreparationPipeline::run(inputs, {}, run.services());

    EXPECT_TRUE(appLog.contains("WARN", "AvdPreparationPipeline",
                                " [2] context snapshot said NOT running, but " + run.avd +
                                    " is live at emulator-5554 — stale snapshot corrected (#B7)"));
    EXPECT_EQ(result.steps.at("Stop emulator"), O::succeeded());
    EXPECT_EQ(result.steps.at("Wipe data"), O::skipped("no AVD path"));
    const auto lines = run.lines();
    // Whole lines are counted, so the stop at the end of the session, which is logged without a
    // step number, is not included.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[2] EMULATOR STOPPED — serial=emulator-5554"), 1);
    EXPECT_TRUE(inOrder(lines, {"[2] STOP SIGNAL — serial=emulator-5554", "[2] EMULATOR STOPPED — serial=emulator-5554",
                                "[3] WIPE SKIPPED — wipe=true"}));
    EXPECT_TRUE(result.success);
}

// A stop request does not break off work that is under way; it takes effect at the next check.
// Here it arrives before the discovery, which still completes, and the run ends before the
// install.
TEST(AvdPreparationRunTest, AStopDuringTheLaunchPauseStillDiscoversAndEndsAtTheNextCheck) {
    AvdRunBed run;
    run.addSession({});
    auto bridge = std::make_shared<SessionControlBridge>(run.clock);
    auto inputs = run.inputs(bridge);
    bool launching = false;
    // Each label sets the flag anew, so it is true only while the emulator launch is the current
    // label.
    inputs.onStepLabel = [&](const std::string& label) { launching = label == "Launching emulator…"; };
    // The first wait after the launch label is the pause before the discovery.
    const auto moved = run.clock.moved.connect([&](TimePoint) {
        // The clock's signal is raised while the pipeline is in its pause, which lets the test act
        // in the middle of the run without a second thread. Setting the flag again on a later move
        // changes nothing.
        if (launching) bridge->abortRequested.set(true);
    });
    const auto result = AvdPreparationPipeline::run(inputs, {}, run.services());

    EXPECT_EQ(result.error, PipelineError::cancelled());
    // Discovery and logcat are recorded as succeeded although the stop was already requested, so
    // the cancelled result still tells what was really done.
    EXPECT_EQ(result.steps.at("Discover serial"), O::succeeded());
    EXPECT_EQ(result.steps.at("Start logcat"), O::succeeded());
    EXPECT_FALSE(result.steps.contains("Install app"));
    EXPECT_EQ(run.stored()->status(), TestSessionStatus::running);
}

// A failed install does not fail the preparation. What happens next depends on two things: a
// session that is kept alive goes on running with its timer, and otherwise the session is closed
// with a reason that depends on whether there was a script.
TEST(AvdPreparationRunTest, AFailedInstallFinishesTheSessionEarlyOrKeepsItAlive) {
    struct Case {
        const char* name;
        bool script;
        bool keepAlive;
        std::optional<PipelineError> error;
        TestSessionStatus status;
        std::string lastLine;
    };
    const Case cases[] = {
        {"script", true, false, PipelineError::appInstallFailed("app install failed"), TestSessionStatus::completed,
         "SESSION COMPLETED — app install failed"},
        {"script, kept alive", true, true, std::nullopt, TestSessionStatus::running,
         "RUNNING — AVD kept alive, timer started (app install failed)"},
        {"no script", false, false, PipelineError::appInstallFailed("no test script"), TestSessionStatus::completed,
         "SESSION COMPLETED — no test script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AvdRunBed run(R"({"serial": "emulator-5554", "running": false})", kInstallFails);
        run.addSession({c.script ? std::optional(scriptOf({B::preflight, B::wait})) : std::nullopt, c.keepAlive});
        const auto result = run.run();

        // Success stays true in all three cases: the device was prepared, and the install problem
        // is found in the error and the step map.
        EXPECT_TRUE(result.success);
        // A session that is kept alive reports no error. Without a script the error text is "no
        // test script", so the reason for closing wins over the failed install.
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.installedApkPath, std::nullopt);
        EXPECT_EQ(result.steps.at("Install app"), O::failed("APK installation failed or no file registered"));
        EXPECT_EQ(result.steps.at("Launch app"), O::skipped("no APK installed"));
        // With a script the screenshot is left to its bricks. Without one it is still taken, even
        // though no app was installed.
        EXPECT_EQ(result.steps.at("Screenshot"),
                  c.script ? O::skipped("script handles screenshots") : O::succeeded());
        // The two ways to end use different keys, so exactly one of these entries is present and
        // tells which way was taken.
        EXPECT_EQ(result.steps.contains("Finalize"), c.keepAlive);
        EXPECT_EQ(result.steps.contains("Step 8: Finalize"), !c.keepAlive);
        // No app was launched, so there is no process to look for and no capture to start.
        EXPECT_EQ(run.adbCallsWith("logcat"), 0u);
        EXPECT_EQ(run.adbCallsWith("pidof"), 0u);
        EXPECT_EQ(run.lines().back(), c.lastLine);
        // The closing line belongs to the session and not to a step, so it has no step number.
        EXPECT_EQ(run.events().back().step, std::nullopt);
        EXPECT_EQ(run.scheduled, c.keepAlive ? std::vector<Uuid>{run.session.id} : std::vector<Uuid>{});
        EXPECT_EQ(run.stored()->status(), c.status);
        EXPECT_TRUE(run.executor->executed().empty());
    }
}

// A case without an install step of its own installs for its Launch App step: the failed
// install carries that step's number (not a count of the preparation's that falls on a later
// step), and the launch it prevented is reported skipped, as its log line says, never passed.
TEST(AvdPreparationRunTest, AFailedInstallIsNumberedAsTheLaunchItServesAndTheLaunchIsSkipped) {
    AvdRunBed run(R"({"serial": "emulator-5554", "running": false})", kInstallFails);
    run.addSession({scriptOf({B::preflight, B::launchApp, B::wait, B::takeScreenshot}), false});
    run.run();
    EXPECT_TRUE(contains(run.lines(), "[2] INSTALL FAILED — ")) << ::testing::PrintToString(run.lines());
    // Stop, wipe and emulator launch are not in this script and take 1, 2 and 3 from the counter.
    // The install would then get 4, which is the place of the screenshot brick.
    EXPECT_FALSE(contains(run.lines(), "[4] INSTALL FAILED"));
    std::optional<StepExecutionState> launch;
    for (const auto& [index, state, label] : run.states)
        if (index == 1) launch = state;
    EXPECT_EQ(launch, StepExecutionState::skipped());
}

// After the app launch the pipeline asks for the app's process id until it gets one, and then
// limits the capture to it. With verbose logcat the capture takes everything, so no id is needed.
TEST(AvdPreparationRunTest, TheCaptureIsScopedToTheAppOnceItsProcessShowsUpUnlessVerbose) {
    {
        SCOPED_TRACE("found at the fourth pidof");
        AvdRunBed run(R"({"serial": "emulator-5554", "running": false})",
                      R"([{"tool": "adb", "argsGlob": ["**", "pidof", "**"], "untilCall": 3, "exitCode": 1}])");
        run.addSession({});
        run.run();
        // Three failed calls and one that answers make four: the polling ends with the first hit.
        EXPECT_EQ(run.adbCallsWith("pidof"), 4u);
        EXPECT_TRUE(contains(run.lines(), "[4] LOGCAT CAPTURE IS SCOPED TO THE APP — pid="));
        const auto params = run.logcat->captureParams(run.session.id);
        // Stops the test here when there are no parameters, since the next line reads through the
        // optional.
        ASSERT_TRUE(params);
        EXPECT_TRUE(params->filtered);
    }
    {
        SCOPED_TRACE("verbose logcat");
        AvdRunBed run;
        // The three fields are the script, the keep-alive flag and the verbose logcat flag.
        run.addSession({std::nullopt, false, true});
        run.run();
        EXPECT_EQ(run.adbCallsWith("pidof"), 0u);
        EXPECT_FALSE(contains(run.lines(), "LOGCAT CAPTURE IS"));
        EXPECT_FALSE(contains(run.lines(), "LOGCAT DEFERRED"));
        const auto params = run.logcat->captureParams(run.session.id);
        ASSERT_TRUE(params);
        EXPECT_FALSE(params->filtered);
    }
}

TEST(AvdPreparationRunTest, FailedLaunchAndScreenshotAreRecordedAsTheyWent) {
    // The app launch and the capture both fail. wait-for-device fails only from its second call
    // on: the first must still work so that the run gets past the boot, and the later failure
    // keeps the capture from being retried.
    AvdRunBed run(R"({"serial": "emulator-5554", "running": false})",
                  R"([{"tool": "adb", "argsGlob": ["**", "monkey", "**"],
                       "stdout": "** No activities found to run, monkey aborted.\n", "exitCode": 251},
                      {"tool": "adb", "argsGlob": ["**", "screencap", "**"], "exitCode": 1},
                      {"tool": "adb", "argsGlob": ["**", "wait-for-device"], "fromCall": 2, "exitCode": 1}])");
    run.addSession({});
    const auto result = run.run();

    // Neither failure stops the run. They are recorded in the step map and the log, and the
    // session is closed as in a good run without a script.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.steps.at("Launch app"), O::failed("the app did not start"));
    EXPECT_EQ(result.steps.at("Screenshot"), O::failed("the screen could not be captured"));
    EXPECT_TRUE(inOrder(run.lines(), {"[6] LAUNCH FAILED — package=com.example.app", "[7] SCREENSHOT FAILED",
                                      "SESSION COMPLETED — no test script"}));
    EXPECT_EQ(run.stored()->status(), TestSessionStatus::completed);
}

TEST(AvdPreparationRunTest, AStopDuringTheLaunchScreenshotEndsTheRunCancelledAfterIt) {
    AvdRunBed run;
    run.addSession({});
    auto bridge = std::make_shared<SessionControlBridge>(run.clock);
    auto inputs = run.inputs(bridge);
    inputs.onStepLabel = [&](const std::string& label) {
        // The label is announced just before the capture, so the request is already there while
        // the screenshot is being taken.
        if (label == "Taking screenshot…") bridge->abortRequested.set(true);
    };
    const auto result = AvdPreparationPipeline::run(inputs, {}, run.services());

    EXPECT_EQ(result.error, PipelineError::cancelled());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.discoveredSerial, "emulator-5554");
    // The capture is finished and recorded before the stop is noticed. What must not follow is the
    // finalizing: there is no entry for it, and the stored session still says running.
    EXPECT_EQ(result.steps.at("Screenshot"), O::succeeded());
    EXPECT_FALSE(result.steps.contains("Step 8: Finalize"));
    EXPECT_EQ(run.stored()->status(), TestSessionStatus::running);
}

// At the start the run decides that there is a script, but it cannot be read when its turn comes.
// The session must not be left hanging then: it is closed with the reason, or handed to the timer
// when it is to be kept alive.
TEST(AvdPreparationRunTest, AScriptThatCannotBeHadWhenItIsToRunFinishesTheSession) {
    struct Case {
        const char* name;
        std::string script;
        std::optional<int> goneAfter;
        bool keepAlive;
        std::string reason;
    };
    // With 2 the case is still found when the run decides, and is gone by the time the script is
    // to start; if it were gone earlier, the run would count as one without a script. The
    // unreadable text passes the decision because that looks only for non-blank text.
    const Case cases[] = {
        {"test case deleted", scriptOf({B::preflight, B::wait}), 2, false, "test case could not be loaded"},
        {"unreadable script", "{not json", std::nullopt, false, "test script could not be read"},
        {"deleted, kept alive", scriptOf({B::preflight, B::wait}), 2, true, "test case could not be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AvdRunBed run;
        run.addSession({c.script, c.keepAlive});
        run.testCases->goneAfter = c.goneAfter;
        const auto result = run.run();

        EXPECT_TRUE(result.success);
        EXPECT_FALSE(result.scriptResult);
        EXPECT_TRUE(run.executor->executed().empty());
        const auto stored = run.stored();
        // When kept alive, the reason appears in the last log line and not as an error of the
        // result, and the session is scheduled once.
        if (c.keepAlive) {
            EXPECT_EQ(result.error, std::nullopt);
            EXPECT_EQ(run.scheduled, std::vector<Uuid>{run.session.id});
            EXPECT_EQ(stored->status(), TestSessionStatus::running);
            EXPECT_EQ(run.lines().back(), "RUNNING — AVD kept alive, timer started (" + c.reason + ")");
        } else {
            EXPECT_EQ(result.error, PipelineError::scriptUnavailable(c.reason));
            EXPECT_EQ(stored->status(), TestSessionStatus::completed);
            EXPECT_EQ(stored->scriptSucceeded, false);
            EXPECT_TRUE(stored->reportPath);
            EXPECT_TRUE(inOrder(run.lines(), {"EARLY COMPLETION — " + c.reason, "SESSION COMPLETED — " + c.reason}));
        }
        // A case without goneAfter is the unreadable one. A deleted case has no text that could
        // fail to parse, so it must not write this line.
        EXPECT_EQ(contains(run.lines(), "SCRIPT UNREADABLE — "), !c.goneAfter);
    }
}

} // namespace
} // namespace kelvora

/*
 * Takes one Android session from the tooling check to its end: stop the AVD's emulator, wipe,
 * launch, find the serial, boot, install, launch the app, then either hand the script to the
 * engine or finish early. The outcomes, the serial and the APK path are locals that fill up as the
 * steps pass, and the lambdas read them when they are called, so an exit reports the steps reached
 * so far. Stop requests are polled between steps. Events go to the session log, while progress
 * goes out through the callbacks in the inputs and the control bridge.
 */
#include <fmt/format.h>

#include "control/SessionControlBridge.h"
#include "devices/android/adb/EmulatorResolver.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/packages/RealAppInstaller.h"
#include "engine/ScriptExecutionEngine.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "preparation/PreparationSteps.h"
#include "preparation/SessionEarlyFinalization.h"
#include "preparation/android/AvdBrickContextBuilder.h"
#include "preparation/android/AvdPipelineStepRunner.h"
#include "preparation/android/AvdPreparationPipeline.h"
#include "preparation/android/AvdScriptSource.h"
#include "sessions/SessionCompletionService.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;
using State = StepExecutionState;
using Steps = std::map<std::string, PipelineStepOutcome>;

// Built on first use; the language runs this initialisation once even when several preparations
// reach it on different threads.
const AppLogger& pipelineRunLog() {
    static const AppLogger logger("AvdPreparationPipeline");
    return logger;
}

// An empty target drops the event, which is how the device steps stay silent when one clean launch
// step stands for them. An empty step writes a line that belongs to no script step. Each %@ in the
// key takes its text from args, in order.
void writeEvent(const Clock& clock, const RunLogTarget& target, std::optional<int> step, Level level, std::string key,
                std::vector<RunTextArg> args = {}) {
    if (target) appendPreparationEvent(clock, *target, step, level, std::move(key), std::move(args));
}

// The session as it is stored now; the run's snapshot when the store cannot be read.
std::optional<TestSession> currentSession(const TestSessionRepositoryProtocol& sessions,
                                          const AvdPreparationContext& context) {
    // Only an exception leads to the snapshot. A fetch that returns an empty value passes it on,
    // so callers must still test the result.
    try {
        return sessions.fetch(context.sessionId);
    } catch (const std::exception&) {
        return context.session;
    }
}

// The brick types of the session's script with the preflight step first; empty when the test
// case is not there.
std::vector<BrickType> scriptBrickTypes(const std::optional<std::vector<ScriptStep>>& steps) {
    // Script order and repeated types are kept, because the step map numbers its steps from this
    // list.
    std::vector<BrickType> types;
    if (steps)
        for (const auto& step : *steps) types.push_back(step.brickType);
    return types;
}

} // namespace

// The temporary RunServices lives until the end of the full expression, which covers the whole
// run, so the reference the other overload takes stays valid.
PipelineResult AvdPreparationPipeline::run(const RunInputs& inputs, std::stop_token stop) {
    return run(inputs, std::move(stop), RunServices{});
}

PipelineResult AvdPreparationPipeline::run(const RunInputs& in, std::stop_token stop, const RunServices& services) {
    const AvdPreparationContext& context = in.context;
    const AvdPipelineTools& tools = services.tools;
    // The clock and the runner are dereferenced without a test, so the tools must carry both. The
    // same goes for the repositories and the logcat manager in the inputs. The bridge and the
    // supervisor are optional and are tested where they are used.
    Clock& clock = *tools.clock;
    const AvdPipelineStepRunner runner(tools);
    SessionControlBridge* bridge = in.bridge.get();
    const std::string& adb = context.adbPath;
    const std::string& avd = context.avdName;
    const std::string id = context.sessionId.toString();
    const std::filesystem::path& sessionLog = context.logSetup.logFileURL;
    const std::filesystem::path& folder = context.logSetup.folderURL;

    // Keyed by step name; insert_or_assign overwrites, so a name written twice keeps its last
    // outcome.
    Steps steps;
    std::optional<std::string> serial;
    // Stays empty until the launch attempt is over, and remains empty when the install failed. The
    // later choices between launched, skipped and failed test this value.
    std::optional<std::string> apk;

    const auto label = [&](const std::string& text) {
        if (in.onStepLabel) in.onStepLabel(text);
    };
    const auto memory = [&](const std::string& what) { logMemoryFootprint(what, services.footprint); };
    // A stop can come from the worker's token or through the bridge. Testing the token alone would
    // miss a stop asked for through the bridge.
    const auto cancelled = [&] { return isCancellationRequested(stop, bridge); };
    // The app phase's cancelled result also carries the device it got.
    const auto cancelledResult = [&] {
        // serial and apk are captured by reference, so the result holds their values at the time
        // of this call, not at the time the lambda was made.
        auto result = failureResult(PipelineError::cancelled(), stop, bridge, steps);
        result.discoveredSerial = serial;
        result.installedApkPath = apk;
        return result;
    };
    // States are reported under the AVD name, since there is no serial before discovery. Without a
    // supervisor this does nothing.
    const auto override = [&](const EmulatorRuntimeState& state) {
        if (in.supervisor) in.supervisor->overrideState(state, EmulatorIdentity{avd});
    };

    // Step 0: the script map and the log target of the device steps.
    pipelineRunLog().debug(" [Task] preparation started for session " + id);
    memory("pipeline start");
    // This first load only serves to number and mark steps. The steps that are executed are loaded
    // again shortly before the engine starts.
    const auto scriptSteps = AvdScriptSource::load(context.session, *in.testCases);
    // A script that did not load becomes an empty list; the preparation still goes on, with no
    // script steps known to the map.
    AvdScriptStepMap map = AvdScriptStepMap::fromBrickTypes(
        scriptBrickTypes(scriptSteps.loaded ? std::optional(scriptSteps.steps) : std::nullopt));
    // The stored index counts from 1, while the callbacks and pipelineOwnedSteps count from 0: a
    // clean launch as third step gives 3 here and position 2 there. Empty when the script has no
    // such step.
    const auto cleanLaunchAt = [&]() -> std::optional<int> {
        const auto it = map.scriptStepIndex.find(BrickType::cleanLaunch);
        return it == map.scriptStepIndex.end() ? std::nullopt : std::optional(it->second);
    }();
    // With a clean launch step this target is empty, so writeEvent drops the device steps' lines
    // and the clean launch gets its own result line after the app launch. Lines that must appear
    // in either case are written to sessionLog.
    const RunLogTarget deviceLog = cleanLaunchAt ? RunLogTarget() : RunLogTarget(sessionLog);
    // Collects the positions that are handed to the engine as already dealt with. Preflight at
    // step 1 adds 0.
    if (const auto it = map.scriptStepIndex.find(BrickType::preflight); it != map.scriptStepIndex.end())
        map.pipelineOwnedSteps.insert(it->second - 1);
    if (cleanLaunchAt) {
        map.pipelineOwnedSteps.insert(*cleanLaunchAt - 1);
    } else {
        // Without a grouping step each member type present in the script is owned separately: one
        // found at step 4 adds 3, and a type the script lacks adds nothing.
        for (const auto type : AvdScriptStepMap::cleanLaunchMemberTypes())
            if (const auto it = map.scriptStepIndex.find(type); it != map.scriptStepIndex.end())
                map.pipelineOwnedSteps.insert(it->second - 1);
    }
    const auto mark = [&](BrickType type, const State& state, const std::optional<std::string>& text = std::nullopt) {
        markScriptStep(map, type, state, text, in.onStepState);
    };
    // Drives the single clean launch step. It does nothing for scripts that spell out the member
    // steps instead.
    const auto markGroup = [&](const State& state, const std::optional<std::string>& text = std::nullopt) {
        if (cleanLaunchAt && in.onStepState) in.onStepState(*cleanLaunchAt - 1, state, text);
    };
    if (in.supervisor) {
        in.supervisor->markUnknownIfUntracked(EmulatorIdentity{avd});
        pipelineRunLog().info(std::string("supervisor polling: ") + (in.supervisor->isPolling() ? "true" : "false"));
    }

    // Step 1: preflight.
    const int preflight = stepNumber(map, BrickType::preflight);
    mark(BrickType::preflight, State::running(), "Preflight check…");
    label("Preflight check…");
    // An empty return means the tools were found. The check runs before any emulator is stopped or
    // wiped, so a failure here leaves the device as it was.
    if (const auto failure = checkTooling(adb, context.systemImagePath)) {
        const auto detail = failure->payload().value_or("");
        writeEvent(clock, sessionLog, preflight, Level::error, "PREFLIGHT FAILED — %@", {detail});
        steps.insert_or_assign("Preflight", PipelineStepOutcome::failed(detail));
        mark(BrickType::preflight, State::failed("Preflight failed"));
        memory("after preflight");
        return failureResult(*failure, stop, bridge, steps);
    }
    writeEvent(clock, sessionLog, preflight, Level::ok, "PREFLIGHT OK");
    steps.insert_or_assign("Preflight", PipelineStepOutcome::succeeded());
    mark(BrickType::preflight, State::succeeded());
    memory("after preflight");
    // Polled at the boundary between steps, after the finished step has been recorded, so that the
    // cancelled result still lists it.
    if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);

    // Step 2: the clean launch shows as one step from here on.
    markGroup(State::running(), "Clean launch…");

    // Step 3: stop the AVD's emulator when one runs.
    const int stopStep = stepNumber(map, BrickType::stopEmulator);
    mark(BrickType::stopEmulator, State::running(), "Stopping emulator…");
    label("Stopping emulator…");
    // Asks adb now, because the context was built before the run began and an emulator may have
    // started or ended since. The lookup is by AVD name, so emulators of other AVDs are left
    // alone.
    const auto live = EmulatorResolver(*tools.runner).runningEmulatorsByAvdName(adb, stop);
    std::optional<std::string> liveSerial;
    if (const auto it = live.find(avd); it != live.end()) liveSerial = it->second;
    if (liveSerial && !context.avdIsRunning)
        pipelineRunLog().warning(AvdPipelineStepRunner::stepMarker(stopStep) + "] context snapshot said NOT running, but " +
                              avd + " is live at " + *liveSerial + " — stale snapshot corrected (#B7)");
    if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);
    // The live serial wins; the snapshot's serial is only the fallback when adb lists none for
    // this AVD. With emulator-5556 live and emulator-5554 in the snapshot, the stop goes to
    // emulator-5556. If neither gives a serial, the step is skipped.
    std::optional<std::string> toStop = liveSerial;
    if (!toStop && context.avdIsRunning) toStop = context.serial;
    if (toStop) {
        override(EmulatorRuntimeState::stopping(*toStop));
        // The runner writes the one stop line, as the stop went.
        const bool gone = runner.stopEmulator(adb, *toStop, deviceLog, stopStep, stop);
        override(EmulatorRuntimeState::stopped());
        if (gone) {
            steps.insert_or_assign("Stop emulator", PipelineStepOutcome::succeeded());
            mark(BrickType::stopEmulator, State::succeeded());
        } else {
            steps.insert_or_assign("Stop emulator", PipelineStepOutcome::failed("emulator still listed after the stop"));
            mark(BrickType::stopEmulator, State::failed("Emulator did not stop"));
        }
    } else {
        runner.logStopSkipped(deviceLog, stopStep);
        // Nothing to stop counts as success for the script's step, while the outcome map keeps the
        // difference and says skipped.
        steps.insert_or_assign("Stop emulator", PipelineStepOutcome::skipped("emulator not running"));
        mark(BrickType::stopEmulator, State::succeeded());
        writeEvent(clock, deviceLog, stopStep, Level::warn, "STOP WAIT SKIPPED — not running");
    }
    memory("after stop emulator");
    if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);

    // Step 4: wipe data.
    const int wipeStep = stepNumber(map, BrickType::wipeEmulator);
    mark(BrickType::wipeEmulator, State::running(), "Wiping data…");
    label("Wiping data…");
    // A wipe needs both the wish and a path. The skip reason names what was lacking: wipeData
    // without a path gives "no AVD path", and wipeData off gives "wipe disabled" even when a path
    // is known.
    if (context.wipeData && context.resolvedAvdPath) {
        runner.wipeAvdData(*context.resolvedAvdPath, avd, deviceLog, wipeStep);
        steps.insert_or_assign("Wipe data", PipelineStepOutcome::succeeded());
    } else {
        runner.logWipeSkipped(context.wipeData, context.resolvedAvdPath, deviceLog, wipeStep);
        steps.insert_or_assign("Wipe data", PipelineStepOutcome::skipped(context.wipeData ? "no AVD path" : "wipe disabled"));
    }
    mark(BrickType::wipeEmulator, State::succeeded());
    memory("after wipe data");
    if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);

    // Step 5: launch, then give the emulator a moment to register with adb.
    const int launchStep = stepNumber(map, BrickType::launchEmulator);
    mark(BrickType::launchEmulator, State::running(), "Launching emulator…");
    label("Launching emulator…");
    // Reported before the launch because the serial is still unknown; a failed discovery sets the
    // state back to stopped.
    override(EmulatorRuntimeState::starting());
    runner.launchEmulator(avd, deviceLog, launchStep);
    steps.insert_or_assign("Launch emulator", PipelineStepOutcome::succeeded());
    memory("after launch emulator");
    if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);
    // A stop request cuts the pause short by throwing. It is caught here so that the exit goes
    // through the check after discovery, which records why no serial was found.
    try {
        clock.sleepFor(std::chrono::seconds(3), stop);
    } catch (const CancellationError&) {
        // The discovery still runs; it ends at once on the stop request.
    }

    // Step 6: discover the serial.
    mark(BrickType::launchEmulator, State::running(), "Discovering emulator serial…");
    label("Discovering emulator serial…");
    serial = runner.discoverSerial(adb, avd, deviceLog, launchStep, stop);
    if (!serial) {
        // An empty serial has two causes, and the stop must be tested first. Otherwise an
        // operator's stop would be logged and shown as an emulator that failed to boot.
        if (cancelled()) {
            steps.insert_or_assign("Discover serial", PipelineStepOutcome::skipped("stopped by the operator"));
            return failureResult(PipelineError::cancelled(), stop, bridge, steps);
        }
        steps.insert_or_assign("Discover serial", PipelineStepOutcome::failed("could not resolve serial for " + avd));
        writeEvent(clock, sessionLog, launchStep, Level::error,
                   "EMULATOR BOOT FAILED — serial not found for avd=%@ after discovery timeout", {avd});
        mark(BrickType::launchEmulator, State::failed("emulator failed to boot"));
        // The group step has been running since before the stop. This return skips the place where
        // its outcome is normally set, so it needs its failed state here.
        markGroup(State::failed("emulator failed to boot"));
        override(EmulatorRuntimeState::stopped());
        return failureResult(PipelineError::serialDiscoveryFailed(avd), stop, bridge, steps);
    }
    steps.insert_or_assign("Discover serial", PipelineStepOutcome::succeeded());
    // The device can be handed over only now, since there was no serial before discovery.
    if (bridge) {
        bridge->serial.set(serial);
        bridge->adbPath.set(adb);
        bridge->logFolderURL.set(folder);
        bridge->logFileURL.set(sessionLog);
        bridge->sessionId.set(context.sessionId);
        bridge->screenshotAnalysisRepository.set(in.screenshotAnalyses);
    }

    // Step 7: wait for the boot.
    label("Waiting for device…");
    // From here on serial has a value, because the branch above returned without one; the later
    // dereferences rely on that.
    override(EmulatorRuntimeState::booting(*serial));
    runner.waitForDeviceAndBoot(adb, serial, deviceLog, launchStep, stop, avd);
    override(EmulatorRuntimeState::running(*serial));
    steps.insert_or_assign("Wait for boot", PipelineStepOutcome::succeeded());

    // Step 8: logcat now with verbose logcat, else once the app's process is known.
    const bool logcatStartedEarly = context.session && context.session->verboseLogcat;
    // The early capture covers the install and the app's launch, but it cannot be limited to the
    // app, as its process does not exist yet; hence the empty pid. Without a session the deferred
    // way is taken.
    if (logcatStartedEarly)
        runner.startLogcatCapture(context.sessionId, adb, serial, context.logSetup.logcatFileURL, deviceLog, *in.logcat,
                                  launchStep, std::nullopt, sessionLog);
    else
        writeEvent(clock, deviceLog, launchStep, Level::warn, "LOGCAT DEFERRED — will start after app launch");
    steps.insert_or_assign("Start logcat", PipelineStepOutcome::succeeded());
    mark(BrickType::launchEmulator, State::succeeded());
    memory("after wait for boot");
    if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);

    // Step 9: install the app under test.
    // A case without an install step of its own installs for its launch step: the install's
    // lines (and a failure the review names) carry that step's number, not a count of the
    // preparation's own that falls on some later step of the case.
    const bool installForLaunch = !map.scriptStepIndex.contains(BrickType::installApp) &&
                                  map.scriptStepIndex.contains(BrickType::launchApp);
    // at() cannot throw here, since installForLaunch has just tested the key. A script with
    // launchApp as step 4 and no installApp logs its install under 4.
    const int installStep = installForLaunch ? map.scriptStepIndex.at(BrickType::launchApp)
                                             : stepNumber(map, BrickType::installApp);
    mark(BrickType::installApp, State::running(), "Installing app…");
    label("Installing app…");
    // A resolver given in the services takes the place of the lookup in the stored test files.
    const InstallFileLookup resolve =
        services.resolveInstallFile ? services.resolveInstallFile
                                    : AvdScriptSource::installFileResolver(in.testFiles, in.fileStorage);
    const auto installed = installAppUnderTest(adb, context.session, serial, resolve, deviceLog, installStep, stop, tools);
    std::optional<std::string> packageName;
    if (installed) {
        steps.insert_or_assign("Install app", PipelineStepOutcome::succeeded());
        mark(BrickType::installApp, State::succeeded());
        if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);
        // Read from the APK, and only after a successful install. It can still come back empty,
        // and the deferred log capture then follows the whole device.
        packageName = RealAppInstaller(adb, tools.locator, *tools.runner).extractPackageName(*installed, stop);
    } else {
        steps.insert_or_assign("Install app", PipelineStepOutcome::failed("APK installation failed or no file registered"));
        mark(BrickType::installApp, State::failed("APK installation failed"));
        if (cancelled()) return failureResult(PipelineError::cancelled(), stop, bridge, steps);
    }

    // Step 10: launch the app.
    const int launchAppStep = stepNumber(map, BrickType::launchApp);
    mark(BrickType::launchApp, State::running(), "Launching app…");
    label("Launching app…");
    // Also called when nothing was installed. Its answer is then not used, because the branches
    // below test apk first and mark the step skipped, not failed.
    const bool launched = runner.launchInstalledApp(installed, adb, serial, deviceLog, launchAppStep, stop);

    // App phase A: the launch as it went.
    apk = installed;
    if (!apk) {
        steps.insert_or_assign("Launch app", PipelineStepOutcome::skipped("no APK installed"));
        mark(BrickType::launchApp, State::skipped());
    } else if (launched) {
        steps.insert_or_assign("Launch app", PipelineStepOutcome::succeeded());
        mark(BrickType::launchApp, State::succeeded());
    } else {
        steps.insert_or_assign("Launch app", PipelineStepOutcome::failed("the app did not start"));
        mark(BrickType::launchApp, State::failed("App launch failed"));
    }
    if (cancelled()) return cancelledResult();

    // B: scope the deferred capture to the app's process.
    if (!logcatStartedEarly && apk) {
        // Stays empty on two paths: no package name, or no process found for it. The capture then
        // starts unscoped, and the two warnings tell the cases apart.
        std::optional<std::string> pid;
        if (packageName) {
            pid = runner.pidOfWithRetries(adb, serial, *packageName, 6, 0.5, stop);
            if (pid)
                writeEvent(clock, sessionLog, launchStep, Level::info,
                           "LOGCAT CAPTURE IS SCOPED TO THE APP — pid=%@; only this process's lines are captured.",
                           {*pid});
            else
                writeEvent(clock, sessionLog, launchStep, Level::warn,
                           "LOGCAT CAPTURE IS DEVICE-WIDE — the app process was not found after launch, so the capture "
                           "follows every process on the device. assertLogcat will also read lines written by other "
                           "apps, and the capture will not re-scope itself if this app changes process.");
        } else {
            writeEvent(clock, sessionLog, launchStep, Level::warn,
                       "LOGCAT CAPTURE IS DEVICE-WIDE — the package name could not be read from the APK, so the "
                       "capture follows every process on the device. assertLogcat will also read lines written by "
                       "other apps, and the capture will not re-scope itself if this app changes process.");
        }
        // The other half of the choice made after the boot: logcatStartedEarly keeps a second
        // capture from starting, and without an APK none is started here.
        runner.startLogcatCapture(context.sessionId, adb, serial, context.logSetup.logcatFileURL, deviceLog, *in.logcat,
                                  launchStep, pid, sessionLog);
    }

    // C, D: the clean launch's one outcome.
    memory("after launch app");
    if (cleanLaunchAt) {
        // This number is for the log line and counts from 1; markGroup works out the zero-based
        // position itself.
        const int n = stepNumber(map, BrickType::cleanLaunch);
        if (apk) {
            writeEvent(clock, sessionLog, n, Level::ok, "CLEAN LAUNCH OK");
            markGroup(State::succeeded());
        } else {
            writeEvent(clock, sessionLog, n, Level::error, "CLEAN LAUNCH FAILED — install error");
            markGroup(State::failed("app install failed"));
        }
    }

    // E: whether the script runs.
    if (cancelled()) return cancelledResult();
    // Answers two questions, whether there is a script and whether there is an app. No script
    // leads to a screenshot and the early finish, a script without an app to the early finish
    // alone, and only both together reach the engine.
    const auto decision = decideScriptRun(context.session, apk, *in.testCases);
    const int screenshotStep = stepNumber(map, BrickType::takeScreenshot);

    // H: finish before any script step, keeping the emulator for the session time-out or
    // stopping it.
    const auto finishEarly = [&](const std::string& reason, std::optional<PipelineError> error) {
        PipelineResult result;
        // Success here means that the preparation came to an orderly end. The reason why no script
        // ran travels in error, which is the field settleSession looks at.
        result.success = true;
        result.discoveredSerial = serial;
        result.installedApkPath = apk;
        // Read again, because the session may have changed since the run began; keepAlive as
        // stored now decides whether the emulator stays up.
        const auto session = currentSession(*in.sessions, context);
        if (session && session->keepAlive) {
            writeEvent(clock, sessionLog, std::nullopt, Level::ok, "RUNNING — AVD kept alive, timer started (%@)",
                       {RunText::verbatim(reason)});
            // This path returns without an error even when one was passed in. settleSession
            // therefore leaves the session open, and its end is left to the scheduled
            // finalization.
            if (in.onScheduleFinalization) in.onScheduleFinalization(context.sessionId);
            steps.insert_or_assign("Finalize", PipelineStepOutcome::succeeded());
            result.steps = steps;
            return result;
        }
        label("Stopping emulator…");
        finalizeEarly(session, context.sessionId, adb, *serial, folder, sessionLog, *in.sessions,
                      *in.screenshotAnalyses, RunText::verbatim(reason), stop, {tools, services.controls});
        label("Finishing session…");
        // Told after finalizeEarly has returned, so a listener that reads the store does so once
        // that work is over.
        if (in.onSessionsChanged) in.onSessionsChanged();
        steps.insert_or_assign("Step 8: Finalize", PipelineStepOutcome::succeeded());
        result.steps = steps;
        result.error = std::move(error);
        return result;
    };

    // G': no script: one screenshot of the launched app, then the early finish.
    if (!decision.hasScript) {
        mark(BrickType::takeScreenshot, State::running(), "Taking screenshot…");
        label("Taking screenshot…");
        // Must come before finishEarly, which may stop the emulator and with it the screen. A
        // failed capture only changes this step's state; the early finish still follows.
        const bool captured = takeLaunchScreenshot(context.sessionId, adb, serial, folder, sessionLog,
                                                   *in.screenshotAnalyses, screenshotStep, stop, clock);
        steps.insert_or_assign("Screenshot", captured ? PipelineStepOutcome::succeeded()
                                       : PipelineStepOutcome::failed("the screen could not be captured"));
        mark(BrickType::takeScreenshot, captured ? State::succeeded() : State::failed("Screenshot failed"));
        if (cancelled()) return cancelledResult();
        std::optional<PipelineError> error;
        // Having no script is a normal end when the app was installed, so only a missing app adds
        // an error.
        if (!decision.appInstalled) error = PipelineError::appInstallFailed("no test script");
        return finishEarly("no test script", std::move(error));
    }

    // F: the script takes its own screenshots.
    pipelineRunLog().info("[" + std::to_string(screenshotStep) + "] SCREENSHOT SKIPPED — script will handle screenshots");
    steps.insert_or_assign("Screenshot", PipelineStepOutcome::skipped("script handles screenshots"));
    if (cancelled()) return cancelledResult();
    if (!decision.appInstalled) return finishEarly("app install failed", PipelineError::appInstallFailed("app install failed"));

    // G: the script run.
    SessionCompletionService::logPreparationCompleted(context.sessionId, context.logSetup.logcatFileURL);
    steps.insert_or_assign("Step 8: Finalize", PipelineStepOutcome::succeeded());
    if (cancelled()) return cancelledResult();
    const auto script = AvdScriptSource::load(currentSession(*in.sessions, context), *in.testCases);
    if (!script.loaded || script.unreadable) {
        // A script that cannot be had now must not pass as an empty run nor leave the session
        // running without an end: the session is finished like one without a script.
        if (script.unreadable)
            writeEvent(clock, sessionLog, std::nullopt, Level::error, "SCRIPT UNREADABLE — %@", {script.reason});
        // The condition lets loaded be true here only together with unreadable, so loaded alone is
        // enough to choose the wording.
        const std::string reason = script.loaded ? "test script could not be read" : "test case could not be loaded";
        pipelineRunLog().warning("[Script] " + reason + " — finishing the session");
        return finishEarly(reason, PipelineError::scriptUnavailable(reason));
    }

    // packageName may be empty even though the app is installed, namely when it could not be read
    // from the APK.
    auto brickContext = AvdBrickContextBuilder::build(context, *serial, apk, packageName,
                                                      {in.testFiles, in.fileStorage, in.screenshotAnalyses});
    if (bridge) {
        bridge->serial.set(serial);
        bridge->adbPath.set(adb);
        bridge->logFolderURL.set(folder);
        bridge->logFileURL.set(sessionLog);
    }
    label("Running test script…");
    if (bridge) {
        // Raised before the start hook, so that whoever the hook informs already finds a run in
        // flight. The service uses that hook to give up its preparation slot.
        bridge->isRunInFlight.set(true);
        if (const auto willStart = bridge->onScriptWillStart.get()) willStart();
    }
    // This pointer must outlive the engine, which receives the executor by reference; the engine's
    // block ends first.
    const auto executor = services.executor ? services.executor : std::make_shared<BrickExecutor>();
    // Declared outside the block so that the result remains after the engine is destroyed, which
    // happens before the session is completed.
    ScriptExecutionResult outcomeOfScript;
    {
        ScriptExecutionEngine engine(std::move(brickContext), *executor, clock);
        engine.controlBridge = in.bridge;
        engine.skipPipelineCompletedBricks = true;
        // Together with the flag above, this tells the engine which zero-based positions the
        // preparation has already handled.
        engine.pipelineLoggedIndices = map.pipelineOwnedSteps;
        const auto onPause = [&](int index) { announceOperatorPause(index, in.onStepLabel); };
        outcomeOfScript = engine.run(script.steps, in.onStepLabel, in.onStepState, onPause, stop);
    }
    const auto& r = outcomeOfScript;
    // Without a bridge there is no record of who stopped the run or of a lost device, so the
    // operator and false are assumed.
    const auto outcome = SessionCompletionService::makeOutcome(
        r.stopped, r.success, bridge ? bridge->stopInitiator.get() : StopInitiator::operator_,
        bridge ? bridge->deviceLostDuringRun.get() : false);
    pipelineRunLog().info(fmt::format("[Script] Execution finished — outcome={}, steps={}, duration={:.1f}s",
                                   toRaw(outcome.status), r.stepOutcomes.size(), r.durationSeconds));
    label("Script finished");
    // Raised before the session is completed; the service uses it to close the tracker's remaining
    // steps.
    if (in.onScriptEnded) in.onScriptEnded();
    // The session is read once more, as it may have changed while the script ran. script.steps is
    // the very list the engine ran, so the step outcomes belong to it.
    SessionCompletionService::completeSessionOnly(currentSession(*in.sessions, context), context.sessionId, folder,
                                                  sessionLog, *in.sessions, *in.screenshotAnalyses, outcome.reason,
                                                  outcome.scriptSucceeded, outcome.status, r.stepOutcomes,
                                                  script.steps, outcome.level,
                                                  bridge ? bridge->deviceStopsAfterStop.get() : false, clock);
    // Lowered only after the session has been completed, so the run counts as in flight during
    // that work too.
    if (bridge) bridge->isRunInFlight.set(false);
    if (in.onSessionsChanged) in.onSessionsChanged();

    PipelineResult result;
    // Here success is the script's own verdict, unlike in the early finish. No error is set even
    // for a failed or stopped script, so settleSession leaves alone the end recorded above.
    result.success = r.success;
    result.discoveredSerial = serial;
    result.installedApkPath = apk;
    result.steps = steps;
    result.scriptResult = r;
    return result;
}

} // namespace kelvora

// The preparation pipeline of a simulator run: preflight, device phases, app, readiness for
// input, then the script and the session's completion.

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "control/SessionControlBridge.h"
#include "devices/ios/IosHostToolingLocator.h"
#include "devices/ios/SimPipelineStepRunner.h"
#include "devices/ios/SimctlClient.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestCase.h"
#include "domain/script/ScriptStep.h"
#include "engine/ScriptExecutionEngine.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "preparation/PreparationSteps.h"
#include "preparation/ios/AccessibilityTrust.h"
#include "preparation/ios/SimBrickContextBuilder.h"
#include "preparation/ios/SimPreparationService.h"
#include "sessions/SessionCompletionService.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;

const AppLogger& simPipelineLog() {
    static const AppLogger logger("SimPreparationPipeline");
    return logger;
}

constexpr const char* launchScreenshotName = "0_app_launch_screenshot.png";
constexpr const char* accessibilityAdvice =
    "iOS taps & typing need macOS Accessibility permission (synthetic input). Grant it: System Settings → Privacy & "
    "Security → Accessibility → enable Kelvora, then re-run.";

// Phase numbers: a phase whose brick the script holds takes that step's number; any other takes
// the next value of a counter of its own.
class StepNumbers {
public:
    explicit StepNumbers(const std::vector<ScriptStep>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) positions_.emplace(steps[i].brickType, static_cast<int>(i) + 1);
    }
    int number(BrickType type) {
        const auto it = positions_.find(type);
        return it != positions_.end() ? it->second : ++counter_;
    }
    std::optional<int> trackerIndex(BrickType type) const {
        const auto it = positions_.find(type);
        if (it == positions_.end()) return std::nullopt;
        return it->second - 1;
    }

private:
    std::map<BrickType, int> positions_;
    int counter_ = 0;
};

// One run of the pipeline: its inputs, the steps so far and the helpers every phase shares.
class PipelineRun {
public:
    PipelineRun(const SimPreparationContext& context, const SimPreparationService::Dependencies& deps,
                const std::shared_ptr<SessionControlBridge>& bridge,
                const SimPreparationService::PipelineCallbacks& callbacks, std::stop_token stop)
        : context_(context), deps_(deps), bridge_(bridge), callbacks_(callbacks), stop_(std::move(stop)),
          runner_(deps.clock), udid_(context.simulatorUDID), logFile_(context.logSetup.logFileURL),
          logFolder_(context.logSetup.folderURL),
          numbers_(SimPreparationService::readScript(context.session, deps.testCaseRepository).steps) {}

    SimPipelineResult run();

private:
    bool aborted() const { return SimPreparationService::isAborted(stop_, bridge_.get()); }
    SimPipelineResult cancelledResult() const {
        SimPipelineResult result;
        result.steps = steps_;
        result.error = SimPipelineError::cancelled();
        return result;
    }
    SimPipelineResult fail(const SimPipelineError& error) const {
        return SimPreparationService::failureResult(error, stop_, bridge_.get(), steps_);
    }
    void runLog(Level level, std::optional<int> step, std::string key, std::vector<RunTextArg> args = {}) const {
        appendPreparationEvent(deps_.clock, logFile_, step, level, std::move(key), std::move(args));
    }
    void record(const std::string& name, PipelineStepOutcome outcome) {
        steps_.insert_or_assign(name, std::move(outcome));
    }
    void label(const std::string& text) const {
        if (callbacks_.onStepLabel) callbacks_.onStepLabel(text);
    }
    void mark(BrickType type, const StepExecutionState& state, const std::optional<std::string>& text = {}) const {
        const auto index = numbers_.trackerIndex(type);
        if (index && callbacks_.onStepState) callbacks_.onStepState(*index, state, text);
    }
    // Marks the phase running and shows its label.
    void begin(BrickType type, const std::string& text) const {
        mark(type, StepExecutionState::running(), text);
        label(text);
    }
    void supervise(const DeviceRuntimeState& state) const {
        if (deps_.supervisor) deps_.supervisor->overrideState(state, SimulatorIdentity{udid_});
    }
    // A pause that a stop request does not cut short.
    void pause(Duration duration) const { deps_.clock.sleepFor(duration); }

    std::optional<SimPipelineResult> preflight();
    std::optional<SimPipelineResult> shutdown();
    std::optional<SimPipelineResult> erase();
    std::optional<SimPipelineResult> boot();
    std::optional<SimPipelineResult> install();
    void launch();
    std::optional<SimPipelineResult> accessibility();
    std::optional<SimPipelineResult> launchScreenshot(const std::vector<ScriptStep>& script);
    void finalize(bool scriptless);
    SimPipelineResult runScript(const std::vector<ScriptStep>& script);

    const SimPreparationContext& context_;
    const SimPreparationService::Dependencies& deps_;
    const std::shared_ptr<SessionControlBridge>& bridge_;
    const SimPreparationService::PipelineCallbacks& callbacks_;
    std::stop_token stop_;
    SimPipelineStepRunner runner_;
    const std::string udid_;
    const std::filesystem::path logFile_;
    const std::filesystem::path logFolder_;
    StepNumbers numbers_;
    std::map<std::string, PipelineStepOutcome> steps_;
    std::optional<SimulatorInfo> device_;
};

std::optional<SimPipelineResult> PipelineRun::preflight() {
    const int step = numbers_.number(BrickType::preflight);
    begin(BrickType::preflight, "Preflight check…");
    device_ = runner_.checkDevice(udid_, std::nullopt, step, stop_);
    // Without a toolchain nothing is listed: that is the failure to report, not a missing device.
    const bool toolchain = runner_.checkToolchain(std::nullopt, step, stop_);
    if (!toolchain) {
        runLog(Level::error, step, "PREFLIGHT FAILED — simctl unavailable");
        record("Preflight", PipelineStepOutcome::failed("toolchain unavailable"));
        mark(BrickType::preflight, StepExecutionState::failed("Toolchain unavailable"));
        return fail(SimPipelineError::toolingUnavailable("simctl not available"));
    }
    if (!device_) {
        runLog(Level::error, step, "PREFLIGHT FAILED — simulator %@ not found", {udid_});
        record("Preflight", PipelineStepOutcome::failed("simulator not found"));
        mark(BrickType::preflight, StepExecutionState::failed("Simulator not found"));
        return fail(SimPipelineError::simulatorNotFound(udid_));
    }
    runLog(Level::ok, step, "PREFLIGHT OK");
    record("Preflight", PipelineStepOutcome::succeeded());
    mark(BrickType::preflight, StepExecutionState::succeeded());
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

std::optional<SimPipelineResult> PipelineRun::shutdown() {
    const int step = numbers_.number(BrickType::stopEmulator);
    begin(BrickType::stopEmulator, "Shutting down simulator…");
    if (device_->state == "Booted") {
        supervise(DeviceRuntimeState::stopping(udid_));
        if (runner_.shutdownSimulator(udid_, logFile_, step, stop_)) {
            supervise(DeviceRuntimeState::stopped());
            record("Shutdown simulator", PipelineStepOutcome::succeeded());
            mark(BrickType::stopEmulator, StepExecutionState::succeeded());
            runLog(Level::ok, step, "SIMULATOR STOPPED — %@", {udid_});
            pause(std::chrono::seconds(1));
        } else {
            // The runner has written the failure; the boot that follows reports what it means.
            record("Shutdown simulator", PipelineStepOutcome::failed("shutdown failed"));
            mark(BrickType::stopEmulator, StepExecutionState::succeeded());
        }
    } else {
        runLog(Level::warn, step, "STOP SKIPPED — not running (state=%@)", {device_->state});
        record("Shutdown simulator", PipelineStepOutcome::skipped("simulator not running"));
        mark(BrickType::stopEmulator, StepExecutionState::succeeded());
        runLog(Level::warn, step, "STOP WAIT SKIPPED — not running");
    }
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

std::optional<SimPipelineResult> PipelineRun::erase() {
    const int step = numbers_.number(BrickType::wipeEmulator);
    begin(BrickType::wipeEmulator, "Erasing simulator…");
    if (context_.eraseBeforeRun) {
        const bool erased = runner_.eraseSimulator(udid_, logFile_, step, stop_);
        record("Erase simulator",
               erased ? PipelineStepOutcome::succeeded() : PipelineStepOutcome::failed("erase failed"));
    } else {
        runLog(Level::warn, step, "ERASE SKIPPED — disabled");
        record("Erase simulator", PipelineStepOutcome::skipped("erase disabled"));
    }
    mark(BrickType::wipeEmulator, StepExecutionState::succeeded());
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

std::optional<SimPipelineResult> PipelineRun::boot() {
    const int step = numbers_.number(BrickType::launchEmulator);
    begin(BrickType::launchEmulator, "Booting simulator…");
    supervise(DeviceRuntimeState::starting());
    if (!runner_.bootSimulator(udid_, logFile_, step, stop_)) {
        record("Boot simulator", PipelineStepOutcome::failed("boot failed"));
        mark(BrickType::launchEmulator, StepExecutionState::failed("Boot failed"));
        return fail(SimPipelineError::bootTimeout(udid_, context_.bootTimeout));
    }
    record("Boot simulator", PipelineStepOutcome::succeeded());
    supervise(DeviceRuntimeState::booting(udid_));
    SimctlClient::openSimulatorApp(std::chrono::seconds(10), stop_);
    if (aborted()) return cancelledResult();

    // Readiness shares the boot's number and tracker step.
    begin(BrickType::launchEmulator, "Waiting for simulator…");
    if (!runner_.waitForReadiness(udid_, context_.bootTimeout, logFile_, step, stop_)) {
        record("Wait for readiness", PipelineStepOutcome::failed("readiness timeout"));
        mark(BrickType::launchEmulator, StepExecutionState::failed("Readiness timeout"));
        return fail(SimPipelineError::readinessTimeout(udid_, context_.bootTimeout));
    }
    record("Wait for readiness", PipelineStepOutcome::succeeded());
    mark(BrickType::launchEmulator, StepExecutionState::succeeded());
    supervise(DeviceRuntimeState::running(udid_));
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

std::optional<SimPipelineResult> PipelineRun::install() {
    const int step = numbers_.number(BrickType::installApp);
    begin(BrickType::installApp, "Installing app…");
    if (!context_.appPath) {
        runLog(Level::warn, step, "INSTALL SKIPPED — no app path");
        record("Install application", PipelineStepOutcome::skipped("no app path"));
    } else if (!runner_.installApp(udid_, *context_.appPath, logFile_, step, stop_)) {
        record("Install application", PipelineStepOutcome::failed("installation failed"));
        mark(BrickType::installApp, StepExecutionState::failed("Installation failed"));
        return fail(SimPipelineError::installationFailed(udid_, *context_.appPath, "simctl install failed"));
    } else {
        record("Install application", PipelineStepOutcome::succeeded());
    }
    mark(BrickType::installApp, StepExecutionState::succeeded());
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

void PipelineRun::launch() {
    const int step = numbers_.number(BrickType::launchApp);
    begin(BrickType::launchApp, "Launching app…");
    if (!context_.bundleId) {
        runLog(Level::warn, step, "LAUNCH SKIPPED — no bundle ID");
        record("Launch application", PipelineStepOutcome::skipped("no bundle ID"));
    } else {
        const bool launched = runner_.launchApp(udid_, *context_.bundleId, logFile_, step, stop_);
        record("Launch application",
               launched ? PipelineStepOutcome::succeeded() : PipelineStepOutcome::failed("launch failed"));
    }
    mark(BrickType::launchApp, StepExecutionState::succeeded());
}

std::optional<SimPipelineResult> PipelineRun::accessibility() {
    const auto answer = IosHostToolingLocator::probeAccessibility(3, std::chrono::seconds(1), deps_.clock, stop_);
    if (answer != AccessibilityProbeResult::granted) {
        runLog(Level::error, std::nullopt, "ACCESSIBILITY NOT GRANTED — %@ Aborting before any script step.",
               {accessibilityAdvice});
        deps_.accessibility.isProcessTrustedWithOptions({{AccessibilityTrust::promptOption, true}});
        record("Accessibility permission", PipelineStepOutcome::failed("not granted"));
        mark(BrickType::launchApp, StepExecutionState::failed("Accessibility not granted"));
        return fail(SimPipelineError::accessibilityNotGranted());
    }
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

std::optional<SimPipelineResult> PipelineRun::launchScreenshot(const std::vector<ScriptStep>& script) {
    const int step = numbers_.number(BrickType::takeScreenshot);
    if (!script.empty()) {
        runLog(Level::warn, step, "SCREENSHOT SKIPPED — script handles screenshots");
        record("Capture screenshot", PipelineStepOutcome::skipped("script handles screenshots"));
    } else {
        begin(BrickType::takeScreenshot, "Taking screenshot…");
        AppLogger("SimPipelineStepRunner").info("[" + std::to_string(step) + "] Capturing screenshot from " + udid_);
        pause(std::chrono::seconds(2));
        const auto file = logFolder_ / launchScreenshotName;
        if (!SimctlClient::screenshot(udid_, file, std::chrono::seconds(10), stop_)) {
            runLog(Level::error, step, "SCREENSHOT FAILED");
            record("Capture screenshot", PipelineStepOutcome::failed("screenshot failed"));
        } else {
            runLog(Level::ok, step, "SCREENSHOT TAKEN — %@", {launchScreenshotName});
            record("Capture screenshot", PipelineStepOutcome::succeeded());
            const auto record =
                ScreenshotAnalysis::captured(context_.sessionId, file.string(), launchScreenshotName, deps_.clock);
            try {
                deps_.screenshotAnalysisRepository->insert(record);
            } catch (const std::exception& e) {
                simPipelineLog().error(std::string("Failed to persist ScreenshotAnalysis: ") + e.what());
            }
        }
        mark(BrickType::takeScreenshot, StepExecutionState::succeeded());
    }
    if (aborted()) return cancelledResult();
    return std::nullopt;
}

void PipelineRun::finalize(bool scriptless) {
    label("Finalizing session…");
    try {
        deps_.repository.updateStatus(context_.sessionId, TestSessionStatus::running);
        if (callbacks_.onSessionsChanged) callbacks_.onSessionsChanged();
    } catch (const std::exception& e) {
        simPipelineLog().error(std::string("Failed to update session status: ") + e.what());
    }
    runLog(Level::ok, std::nullopt, "SESSION READY — simulator running");
    record("Finalize session", PipelineStepOutcome::succeeded());
    // The idle time-out reads the session log's age, which a quiet script step does not renew;
    // a running script is ended by its own stop handling instead.
    if (scriptless && callbacks_.onScheduleFinalization) callbacks_.onScheduleFinalization(context_.sessionId);
}

SimPipelineResult PipelineRun::runScript(const std::vector<ScriptStep>& script) {
    auto brickContext = SimBrickContextBuilder::build(context_, deps_.screenshotAnalysisRepository);
    if (bridge_) {
        bridge_->simulatorUDID.set(udid_);
        bridge_->logFolderURL.set(logFolder_);
        bridge_->logFileURL.set(logFile_);
        bridge_->sessionId.set(context_.sessionId);
        bridge_->screenshotAnalysisRepository.set(deps_.screenshotAnalysisRepository);
    }
    label("Running test script…");
    if (bridge_) {
        bridge_->isRunInFlight.set(true);
        if (const auto willStart = bridge_->onScriptWillStart.get()) willStart();
    }

    ScriptExecutionResult result;
    {
        ScriptExecutionEngine engine(std::move(brickContext), deps_.executor, deps_.clock);
        engine.controlBridge = bridge_;
        engine.skipPipelineCompletedBricks = true;
        engine.pipelineLoggedIndices = SimPreparationService::pipelineCoveredIndices(script);
        const auto onLabel = callbacks_.onStepLabel;
        result = engine.run(script, onLabel, callbacks_.onStepState,
                            [&onLabel](int index) { SimPreparationService::pauseNotice(index, onLabel); }, stop_);
    }

    const auto outcome = SessionCompletionService::makeOutcome(
        result.stopped, result.success, bridge_ ? bridge_->stopInitiator.get() : StopInitiator::operator_,
        bridge_ && bridge_->deviceLostDuringRun.get());
    simPipelineLog().info(fmt::format("[Script] Execution finished — outcome={}, steps={}, duration={:.1f}s",
                                   toRaw(outcome.status), result.stepOutcomes.size(), result.durationSeconds));
    label("Script finished");
    if (callbacks_.onScriptEnded) callbacks_.onScriptEnded();

    // The stored record, not the context's copy: the session became running at its finalize step,
    // and an operator may have ended it since.
    std::optional<TestSession> session;
    try {
        session = deps_.repository.fetch(context_.sessionId);
    } catch (const std::exception&) {
        session = std::nullopt;
    }
    SessionCompletionService::completeSessionOnly(session, context_.sessionId, logFolder_, logFile_, deps_.repository,
                                                  *deps_.screenshotAnalysisRepository, outcome.reason,
                                                  outcome.scriptSucceeded, outcome.status, result.stepOutcomes, script,
                                                  outcome.level, bridge_ && bridge_->deviceStopsAfterStop.get(),
                                                  deps_.clock);
    if (bridge_) bridge_->isRunInFlight.set(false);
    if (callbacks_.onSessionsChanged) callbacks_.onSessionsChanged();
    simPipelineLog().info("Pipeline completed for session " + context_.sessionId.toString());

    SimPipelineResult out;
    out.success = result.success;
    out.steps = steps_;
    out.scriptResult = std::move(result);
    return out;
}

SimPipelineResult PipelineRun::run() {
    simPipelineLog().info("Pipeline started for session " + context_.sessionId.toString() + ", simulator " +
                       context_.simulatorName + " (" + udid_ + ")");
    if (deps_.supervisor) {
        deps_.supervisor->track(SimulatorIdentity{udid_}, DeviceRuntimeState::unknown());
        simPipelineLog().info(std::string("supervisor polling: ") + (deps_.supervisor->isPolling() ? "true" : "false"));
    }

    if (auto end = preflight()) return *end;
    if (auto end = shutdown()) return *end;
    if (auto end = erase()) return *end;
    if (auto end = boot()) return *end;
    if (auto end = install()) return *end;
    launch();
    if (auto end = accessibility()) return *end;

    // Read again: the test case may have changed while the device was prepared. A script that
    // cannot be read must not turn into a different run.
    const auto script = SimPreparationService::readScript(context_.session, deps_.testCaseRepository);
    if (script.unreadable) {
        simPipelineLog().error("[Script] Test script could not be read: " + *script.unreadable);
        return fail(SimPipelineError::scriptUnreadable(*script.unreadable));
    }

    if (auto end = launchScreenshot(script.steps)) return *end;
    finalize(script.steps.empty());
    if (script.steps.empty()) {
        simPipelineLog().info("[Script] No script steps decoded — pipeline complete");
        SimPipelineResult result;
        result.success = true;
        result.steps = steps_;
        return result;
    }
    return runScript(script.steps);
}

} // namespace

SimPipelineResult SimPreparationService::runPipeline(const SimPreparationContext& context, const Dependencies& deps,
                                                     const std::shared_ptr<SessionControlBridge>& controlBridge,
                                                     const PipelineCallbacks& callbacks, std::stop_token stop) {
    try {
        if (!deps.screenshotAnalysisRepository) throw std::invalid_argument("no screenshot analysis repository");
        return PipelineRun(context, deps, controlBridge, callbacks, std::move(stop)).run();
    } catch (const std::exception& e) {
        // Nothing below is meant to throw; a run that does still ends with a result.
        simPipelineLog().error(std::string("Pipeline aborted by an unexpected error: ") + e.what());
        return failureResult(SimPipelineError::cleanupFailed(e.what()), {}, controlBridge.get(), {});
    }
}

SimPreparationService::ScriptRead SimPreparationService::readScript(const std::optional<TestSession>& session,
                                                                   const TestCaseRepositoryProtocol& testCases) {
    if (!session || !session->testCaseId) return {};
    const auto id = session->testCaseId->toString();
    std::optional<TestCase> testCase;
    try {
        testCase = testCases.fetch(*session->testCaseId);
    } catch (const std::exception& e) {
        return {{}, "test case " + id + " not fetched: " + e.what()};
    }
    if (!testCase) return {{}, "test case " + id + " not found"};
    auto decoded = ScriptStep::decodeSteps(testCase->testScript);
    if (decoded.status == ScriptDecodeResult::Status::undecodable) return {{}, decoded.reason, true};
    return {ScriptStep::ensurePreflightFirst(std::move(decoded.steps)), std::nullopt, true};
}

std::set<int> SimPreparationService::pipelineCoveredIndices(const std::vector<ScriptStep>& steps) {
    static constexpr std::array covered{BrickType::stopEmulator, BrickType::wipeEmulator, BrickType::launchEmulator,
                                        BrickType::installApp,   BrickType::launchApp,    BrickType::preflight,
                                        BrickType::cleanLaunch};
    std::set<int> out;
    for (const auto type : covered) {
        const auto first =
            std::find_if(steps.begin(), steps.end(), [type](const auto& s) { return s.brickType == type; });
        if (first != steps.end()) out.insert(static_cast<int>(first - steps.begin()));
    }
    return out;
}

void SimPreparationService::pauseNotice(int stepIndex, const StepLabelCallback& onStepLabel) {
    const auto number = std::to_string(stepIndex + 1);
    simPipelineLog().info("[Script] Paused at step " + number + " — operator decision required");
    if (onStepLabel) onStepLabel("Paused at step " + number + " — waiting for operator");
}

} // namespace kelvora

#include "preparation/android/AvdPreparationPipeline.h"

#include <unistd.h>

#include <fmt/format.h>

#include "devices/android/packages/RealAppInstaller.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/script/StepProgressTracker.h"
#include "engine/drivers/DeviceScreenCapture.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "platform/memory/MemoryMonitor.h"
#include "preparation/PreparationSteps.h"
#include "preparation/android/AvdPipelineStepRunner.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

using Level = SessionLogService::LogLevel;

namespace {

const AppLogger& pipelineLog() {
    static const AppLogger logger("AvdPreparationPipeline");
    return logger;
}

const AppLogger& stepLog() {
    static const AppLogger logger("AvdPipelineStepRunner");
    return logger;
}

const AppLogger& decisionLog() {
    static const AppLogger logger("SessionCompletionService");
    return logger;
}

bool isExecutableFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

std::optional<PipelineError> AvdPreparationPipeline::checkTooling(const std::string& adbPath,
                                                                  const std::optional<std::string>& systemImagePath) {
    if (!isExecutableFile(adbPath)) return PipelineError::toolingUnavailable("adb not found at " + adbPath);
    if (systemImagePath && !pathExists(*systemImagePath))
        return PipelineError::toolingUnavailable("the AVD's system image is not in this SDK — expected it at " +
                                                 *systemImagePath);
    return std::nullopt;
}

void AvdPreparationPipeline::logMemoryFootprint(const std::string& label, const FootprintReader& reader) {
    const auto bytes = reader ? reader() : MemoryMonitor::physicalFootprint();
    if (!bytes) return;
    const double megabytes = static_cast<double>(*bytes) / 1048576.0;
    pipelineLog().info(fmt::format("[MEMORY] {} — footprint: {:.1f} MB", label, megabytes));
}

bool AvdPreparationPipeline::isCancellationRequested(std::stop_token stop, const SessionControlBridge* bridge) {
    return isPreparationAborted(std::move(stop), bridge);
}

PipelineResult AvdPreparationPipeline::failureResult(const PipelineError& error, std::stop_token stop,
                                                     const SessionControlBridge* bridge,
                                                     std::map<std::string, PipelineStepOutcome> steps) {
    PipelineResult result;
    result.success = false;
    result.steps = std::move(steps);
    result.error = isCancellationRequested(std::move(stop), bridge) ? PipelineError::cancelled() : error;
    return result;
}

int AvdPreparationPipeline::stepNumber(AvdScriptStepMap& map, BrickType type) {
    if (const auto it = map.scriptStepIndex.find(type); it != map.scriptStepIndex.end()) return it->second;
    return ++map.stepCounter;
}

void AvdPreparationPipeline::markScriptStep(const AvdScriptStepMap& map, BrickType type,
                                            const StepExecutionState& state, const std::optional<std::string>& label,
                                            const StepStateCallback& onStepState) {
    const auto it = map.scriptStepIndex.find(type);
    if (it == map.scriptStepIndex.end() || !onStepState) return;
    const int position = it->second;
    if (map.cleanLaunchMembers.contains(type) && state.kind() != StepExecutionState::Kind::running) {
        const auto group = map.scriptStepIndex.find(BrickType::cleanLaunch);
        if (group != map.scriptStepIndex.end() && group->second == position) return;
    }
    onStepState(position - 1, state, label);
}

AvdPreparationPipeline::StepStateCallback AvdPreparationPipeline::trackerForwarding(StepProgressTracker& tracker) {
    return [&tracker](int index, const StepExecutionState& state, const std::optional<std::string>& label) {
        using Kind = StepExecutionState::Kind;
        switch (state.kind()) {
        case Kind::pending: break;
        case Kind::running: tracker.markRunning(index, label); break;
        case Kind::succeeded: tracker.markSucceeded(index); break;
        case Kind::failed: tracker.markFailed(index, state.message()); break;
        case Kind::skipped: tracker.markSkipped(index); break;
        case Kind::stopped: tracker.markStopped(index); break;
        }
    };
}

void AvdPreparationPipeline::announceOperatorPause(int stepIndex, const StepLabelCallback& onStepLabel) {
    const auto n = std::to_string(static_cast<long long>(stepIndex) + 1);
    pipelineLog().info("[Script] Paused at step " + n + " — operator decision required");
    if (onStepLabel) onStepLabel("Paused at step " + n + " — waiting for operator");
}

std::optional<std::string> AvdPreparationPipeline::installAppUnderTest(
    const std::string& adbPath, const std::optional<TestSession>& session, const std::optional<std::string>& serial,
    const InstallFileLookup& resolveInstallFile, const RunLogTarget& logFileURL, int step,
    std::stop_token stop, const AvdPipelineTools& tools) {
    const auto marker = AvdPipelineStepRunner::stepMarker(step);
    stepLog().info(marker + "] Installing app (fileId=" + (session ? session->fileId.toString() : std::string("nil")) +
                   ")");
    std::optional<std::string> localFile;
    if (resolveInstallFile) {
        try {
            localFile = resolveInstallFile(session);
        } catch (const std::exception& e) {
            // The installer reports the missing file.
            stepLog().error(marker + "] build file not resolved: " + e.what());
        }
    }
    RealAppInstaller installer(adbPath, tools.locator, *tools.runner);
    const auto result = installer.install(localFile, serial, std::move(stop));
    if (!result.succeeded()) {
        stepLog().error(marker + "] app install failed: " + result.message());
        if (logFileURL)
            appendPreparationEvent(*tools.clock, *logFileURL, step, Level::error, "INSTALL FAILED — %@",
                                   {result.message()});
        return std::nullopt;
    }
    stepLog().info(marker + "] app installed successfully");
    if (logFileURL)
        appendPreparationEvent(*tools.clock, *logFileURL, step, Level::ok, "APP INSTALLED — apk=%@", {result.apkPath()});
    return result.apkPath();
}

AvdPreparationPipeline::ScriptDecision AvdPreparationPipeline::decideScriptRun(
    const std::optional<TestSession>& session, const std::optional<std::string>& installedApkPath,
    const TestCaseRepositoryProtocol& testCases) {
    ScriptDecision decision;
    decision.appInstalled = installedApkPath.has_value();
    if (!session || !session->testCaseId) {
        decisionLog().debug("[Decision] no testCaseId -- hasScript=false");
        return decision;
    }
    std::string script;
    try {
        if (const auto testCase = testCases.fetch(*session->testCaseId))
            script = text::trimWhitespaceAndNewlines(testCase->testScript.value_or(""));
    } catch (const std::exception&) {
        script.clear();
    }
    decisionLog().debug("[Decision] testCaseId=" + session->testCaseId->toString() +
                        ", script empty=" + (script.empty() ? "true" : "false"));
    decision.hasScript = !script.empty();
    return decision;
}

bool AvdPreparationPipeline::takeLaunchScreenshot(const Uuid& sessionId, const std::string& adbPath,
                                                  const std::optional<std::string>& serial,
                                                  const std::filesystem::path& sessionFolderURL,
                                                  const std::filesystem::path& logFileURL,
                                                  ScreenshotAnalysisRepositoryProtocol& screenshotAnalyses, int step,
                                                  std::stop_token stop, Clock& clock) {
    stepLog().info(AvdPipelineStepRunner::stepMarker(step) + "] Taking screenshot…");
    try {
        clock.sleepFor(launchScreenshotDelay, std::move(stop));
    } catch (const CancellationError&) {
        // A stop cuts the wait short; the capture still happens.
    }
    const auto file = sessionFolderURL / launchScreenshotName;
    // The capture itself waits for a dropped transport and retries once.
    if (!DeviceScreenCapture::capture(file, adbPath, serial)) {
        appendPreparationEvent(clock, logFileURL, step, Level::error, "SCREENSHOT FAILED");
        return false;
    }
    const auto name = file.filename().string();
    appendPreparationEvent(clock, logFileURL, step, Level::ok, "SCREENSHOT TAKEN — file=%@", {name});
    try {
        screenshotAnalyses.insert(ScreenshotAnalysis::captured(sessionId, file.string(), name, clock));
    } catch (const std::exception& e) {
        stepLog().error(std::string(" Failed to persist ScreenshotAnalysis: ") + e.what());
    }
    return true;
}

} // namespace kelvora

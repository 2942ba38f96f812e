#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "domain/InstallFileLookup.h"
#include "domain/TestSession.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepExecutionState.h"
#include "preparation/android/AvdPipelineStepRunner.h"
#include "preparation/android/AvdPipelineTools.h"
#include "preparation/android/AvdPreparationContext.h"
#include "preparation/android/AvdScriptStepMap.h"
#include "preparation/android/PipelineResult.h"
#include "support/Uuid.h"

namespace kelvora {

class AvdRuntimeSupervisor;
class BrickExecuting;
class FileStorageServiceProtocol;
class LogcatManager;
class ScreenshotAnalysisRepositoryProtocol;
class SessionControlBridge;
class SessionControlRegistry;
class StepProgressTracker;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestSessionRepositoryProtocol;

// The operations every step of the emulator preparation pipeline shares, and the install, the
// script decision and the launch screenshot. Nothing here throws; failures are logged (the
// application log and the session's run log) and come back as absent results.
class AvdPreparationPipeline {
public:
    // Forwards a step state to the run's step tracker: script index, state, label.
    using StepStateCallback =
        std::function<void(int stepIndex, const StepExecutionState& state, const std::optional<std::string>& label)>;
    using StepLabelCallback = std::function<void(const std::string& label)>;
    // Resident memory of the process in bytes, or none.
    using FootprintReader = std::function<std::optional<std::uint64_t>()>;

    struct ScriptDecision {
        bool hasScript = false;
        bool appInstalled = false;
        friend bool operator==(const ScriptDecision&, const ScriptDecision&) = default;
    };

    // What one run works on. The repositories and the logcat manager are required; the
    // supervisor and the bridge may be absent.
    struct RunInputs {
        AvdPreparationContext context;
        std::shared_ptr<TestFileInfoRepositoryProtocol> testFiles;
        std::shared_ptr<FileStorageServiceProtocol> fileStorage;
        std::shared_ptr<TestCaseRepositoryProtocol> testCases;
        std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalyses;
        std::shared_ptr<TestSessionRepositoryProtocol> sessions;
        std::shared_ptr<LogcatManager> logcat;
        std::shared_ptr<AvdRuntimeSupervisor> supervisor;
        std::shared_ptr<SessionControlBridge> bridge;
        StepLabelCallback onStepLabel;
        StepStateCallback onStepState;
        std::function<void()> onSessionsChanged;
        std::function<void(const Uuid&)> onScheduleFinalization;
        // Once the script has ended, before its session is completed: a view that reads the
        // steps and the record never sees a next step after the record says the run ended.
        std::function<void()> onScriptEnded;
    };

    // How a run does its work; the defaults are the production ones.
    struct RunServices {
        AvdPipelineTools tools{};
        // Runs the script's bricks; the real executor when absent.
        std::shared_ptr<BrickExecuting> executor;
        // The session's build file; resolved from the run's test files and file storage when
        // absent.
        InstallFileLookup resolveInstallFile;
        SessionControlRegistry* controls = nullptr;  // the process-wide registry when null
        FootprintReader footprint;
    };

    static constexpr Duration launchScreenshotDelay = std::chrono::seconds(3);
    static constexpr const char* launchScreenshotName = "0_app_launch_screenshot.png";

    AvdPreparationPipeline() = delete;

    // Prepares the emulator of the context's session and runs its script there, or finishes the
    // session early. Blocking and sequential; `stop` (and the bridge's abort request) is
    // honoured at the run's cancellation checks, and reaches the tools, the step runner's waits
    // and the script engine. Never throws.
    static PipelineResult run(const RunInputs& inputs, std::stop_token stop, const RunServices& services);
    static PipelineResult run(const RunInputs& inputs, std::stop_token stop = {});

    // toolingUnavailable when nothing executable is at `adbPath`, or when a system image path
    // is given and nothing exists there; else none.
    static std::optional<PipelineError> checkTooling(const std::string& adbPath,
                                                     const std::optional<std::string>& systemImagePath);

    // "[MEMORY] <label> — footprint: <MB> MB" (category "AvdPreparationPipeline"); nothing when
    // the footprint cannot be read.
    static void logMemoryFootprint(const std::string& label, const FootprintReader& reader = {});

    static bool isCancellationRequested(std::stop_token stop, const SessionControlBridge* bridge);
    // A failed result with the steps so far; its error is `cancelled` when a cancellation is
    // requested at this moment, whatever failed.
    static PipelineResult failureResult(const PipelineError& error, std::stop_token stop,
                                        const SessionControlBridge* bridge,
                                        std::map<std::string, PipelineStepOutcome> steps);

    // The script position of the type, else the next running number.
    static int stepNumber(AvdScriptStepMap& map, BrickType type);
    // Forwards the state to the script step the type maps to. A cleanLaunch member that stands
    // at the cleanLaunch position forwards only `running`: the one step carries the group's
    // outcome.
    static void markScriptStep(const AvdScriptStepMap& map, BrickType type, const StepExecutionState& state,
                               const std::optional<std::string>& label, const StepStateCallback& onStepState);
    // The step-state callback over the run's tracker.
    static StepStateCallback trackerForwarding(StepProgressTracker& tracker);
    // "[Script] Paused at step <n> — operator decision required" and the label
    // "Paused at step <n> — waiting for operator" (n = index + 1).
    static void announceOperatorPause(int stepIndex, const StepLabelCallback& onStepLabel);

    // Installs the session's build file; the installed APK path, or none.
    static std::optional<std::string> installAppUnderTest(const std::string& adbPath,
                                                          const std::optional<TestSession>& session,
                                                          const std::optional<std::string>& serial,
                                                          const InstallFileLookup& resolveInstallFile,
                                                          const RunLogTarget& logFileURL, int step,
                                                          std::stop_token stop = {}, const AvdPipelineTools& tools = {});
    // Whether the session's test case has a script (its trimmed text is not empty) and whether
    // an app was installed. Repository errors count as no script.
    static ScriptDecision decideScriptRun(const std::optional<TestSession>& session,
                                          const std::optional<std::string>& installedApkPath,
                                          const TestCaseRepositoryProtocol& testCases);
    // Waits 3 s, captures "0_app_launch_screenshot.png" into the session folder (one retry after
    // a transport drop, inside the capture) and records it with the session's screenshots. True
    // when the screen was captured.
    static bool takeLaunchScreenshot(const Uuid& sessionId, const std::string& adbPath,
                                     const std::optional<std::string>& serial,
                                     const std::filesystem::path& sessionFolderURL,
                                     const std::filesystem::path& logFileURL,
                                     ScreenshotAnalysisRepositoryProtocol& screenshotAnalyses, int step,
                                     std::stop_token stop = {}, Clock& clock = Clock::system());
};

} // namespace kelvora

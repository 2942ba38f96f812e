#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "control/PreparationSlot.h"
#include "domain/InstallFileLookup.h"
#include "domain/script/BrickTraceEntry.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepExecutionState.h"
#include "preparation/ios/SimPipelineResult.h"
#include "preparation/ios/SimPreparationContext.h"
#include "sessions/PreparationServiceProtocols.h"
#include "support/Clock.h"
#include "support/Signal.h"

namespace kelvora {

class AccessibilityTrust;
class BrickExecuting;
class ScreenshotAnalysisRepositoryProtocol;
class SessionControlBridge;
class SessionControlRegistry;
class SimulatorRuntimeSupervisor;
class StepProgressRegistry;
class StepProgressTracker;
class TestCaseRepositoryProtocol;
class TestSessionRepositoryProtocol;

// Starts and supervises the run of one test session on an iOS simulator: builds its context,
// step tracker and control bridge, claims the preparation slot and runs the preparation
// pipeline on a worker thread of its own, then settles the session from the pipeline's result.
//
// Thread-safe. The published state sits behind one mutex and every change is announced on its
// signal after the lock is released, on the thread that made it (the caller's for a launch, the
// run's worker thread afterwards). Each session id has at most one worker thread; destruction
// asks every run to stop and waits for it.
class SimPreparationService final : public SimPreparationServiceProtocol {
public:
    using StepLabelCallback = std::function<void(const std::string& label)>;
    using StepStateCallback =
        std::function<void(int stepIndex, const StepExecutionState& state, const std::optional<std::string>& label)>;

    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        // The local path of a session's build file (the build-file records and their storage).
        InstallFileLookup resolveInstallFile;
        const TestCaseRepositoryProtocol& testCaseRepository;
        // Required.
        std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalysisRepository;
        // Told the simulator's state by hand while the device steps run; none in some set-ups.
        SimulatorRuntimeSupervisor* supervisor;
        BrickExecuting& executor;
        AccessibilityTrust& accessibility;
        SessionControlRegistry& controlRegistry;
        StepProgressRegistry& progressRegistry;
        // Stamps the run-log lines and paces every wait of the run.
        Clock& clock;
    };

    // What the pipeline reports back while it runs.
    struct PipelineCallbacks {
        StepLabelCallback onStepLabel;
        StepStateCallback onStepState;
        SessionsChanged onSessionsChanged;
        ScheduleFinalization onScheduleFinalization;
        // Once the script has ended, before its session is completed.
        std::function<void()> onScriptEnded;
    };

    // The session's script as a run reads it: preflight first, or why it could not be read
    // (a test case that cannot be fetched, a script that does not decode). A session without a
    // test case has no steps.
    struct ScriptRead {
        std::vector<ScriptStep> steps;
        std::optional<std::string> unreadable;
        bool testCaseFound = false;
    };

    static constexpr const char* preparingLabel = "Preparing simulator…";

    explicit SimPreparationService(Dependencies deps);
    ~SimPreparationService();
    SimPreparationService(const SimPreparationService&) = delete;
    SimPreparationService& operator=(const SimPreparationService&) = delete;

    // Returns at once; the .ipa extraction and the pipeline run on the session's worker thread.
    // The log folder and its paths on the session are made before it returns. A session without
    // simulator UDID or name is only logged.
    void launchSimulatorPreparation(const Uuid& sessionId, const std::optional<std::string>& simulatorUDID,
                                    const std::optional<std::string>& simulatorName, bool eraseBeforeRun) override;
    // Asks the session's run to stop, also after another launch took the slot; the published
    // state stays until the run has settled.
    void cancelPreparation(const Uuid& sessionId) override;
    // Asks the run of the current preparation task to stop, whatever session it serves.
    void cancelPreparationTask() override;

    bool isPreparingSimulator() const;
    PreparationSlot slot() const override;
    std::optional<std::string> preparationStepLabel() const;
    std::shared_ptr<StepProgressTracker> stepProgressTracker() const;
    std::shared_ptr<SessionControlBridge> controlBridge() const;
    // True while a preparation task is current (it has not settled, nor been cancelled).
    bool hasPreparationTask() const override;

    void setOnSessionsChanged(SessionsChanged callback) override;
    void setOnScheduleFinalization(ScheduleFinalization callback) override;
    void setOnSessionCompleted(SessionCompleted callback) override;

    Signal<bool> isPreparingSimulatorChanged;
    Signal<const PreparationSlot&> slotChanged;
    Signal<const std::optional<std::string>&> preparationStepLabelChanged;
    Signal<> stepProgressTrackerChanged;
    Signal<> controlBridgeChanged;
    Signal<> preparationTaskChanged;
    // The three callbacks were replaced.
    Signal<> callbacksChanged;

    // True when the run's stop token has been asked to stop, or the bridge (when given) has
    // a stop request pending (`abortRequested`).
    static bool isAborted(std::stop_token stop, const SessionControlBridge* bridge);

    // A failed result with the steps so far and no script result. Its error is `cancelled`
    // when the run is aborted at this moment, whatever failed, else the given error.
    static SimPipelineResult failureResult(const SimPipelineError& error, std::stop_token stop,
                                           const SessionControlBridge* bridge,
                                           std::map<std::string, PipelineStepOutcome> steps);

    // Takes the session from its chosen simulator to the end of its script. Blocks; never
    // throws. `deps.controlRegistry`, `progressRegistry` and `resolveInstallFile` are not used.
    static SimPipelineResult runPipeline(const SimPreparationContext& context, const Dependencies& deps,
                                         const std::shared_ptr<SessionControlBridge>& controlBridge,
                                         const PipelineCallbacks& callbacks, std::stop_token stop = {});

    // What a script paused for an operator decision shows: an application-log line and the label.
    static void pauseNotice(int stepIndex, const StepLabelCallback& onStepLabel);

    static ScriptRead readScript(const std::optional<TestSession>& session,
                                 const TestCaseRepositoryProtocol& testCases);

    // The script indices whose step the pipeline itself carries out and logs: the first step
    // of each device, app and preflight brick.
    static std::set<int> pipelineCoveredIndices(const std::vector<ScriptStep>& steps);

    // One trace entry per step outcome of the run's script, none without a script result.
    static std::vector<BrickTraceEntry> brickTrace(const SimPipelineResult& result);

private:
    struct Run;
    struct Lifeline;

    void runTask(SimPreparationContext context, std::shared_ptr<SessionControlBridge> bridge,
                 std::shared_ptr<StepProgressTracker> tracker, std::stop_token stop);
    void settle(const SimPreparationContext& context, const SimPipelineResult& result);
    void releaseSlot(const Uuid& sessionId);
    void finishSlot(const Uuid& sessionId);
    void setStepLabel(std::optional<std::string> label);
    // Joins the runs that have ended; never waits for one that still works.
    void reapEndedRuns();

    Dependencies deps_;
    std::shared_ptr<Lifeline> lifeline_;

    mutable std::mutex mutex_;
    bool isPreparingSimulator_ = false;
    PreparationSlot slot_;
    std::optional<std::string> preparationStepLabel_;
    std::shared_ptr<StepProgressTracker> stepProgressTracker_;
    std::shared_ptr<SessionControlBridge> controlBridge_;
    // The session whose task is the current preparation task.
    std::optional<Uuid> preparationTask_;
    SessionsChanged onSessionsChanged_;
    ScheduleFinalization onScheduleFinalization_;
    SessionCompleted onSessionCompleted_;
    std::map<Uuid, std::unique_ptr<Run>> runs_;
    // Runs replaced by a later launch for the same session, kept until they end.
    std::vector<std::unique_ptr<Run>> replacedRuns_;
};

} // namespace kelvora

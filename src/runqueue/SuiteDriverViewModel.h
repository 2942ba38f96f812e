#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <type_traits>
#include <vector>

#include "control/StopInitiator.h"
#include "domain/TestSession.h"
#include "runqueue/RunPlanExecution.h"
#include "runqueue/SuiteDriverListItem.h"
#include "runqueue/SuiteDriverPipeline.h"
#include "sessions/OwnerGuard.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class AppSettings;
class BackgroundTasks;
class SessionControlBridge;
class SessionControlRegistry;
class StepProgressTracker;
class TestCaseRepositoryProtocol;

// The suite driver: queues executions of run plans and hands their cases, one at a time, to
// the case runner; a completion watcher turns each case's session outcome into its status,
// shuts the device down between cases and keeps it as the leftover after the last one.
//
// Threads: every operation may be called from any thread. The state sits behind one mutex,
// held over each step between two call-outs and never over one (the case runner, the device
// functions, the resolvers, the signals), so a case is handed to the case runner once however
// watcher ticks, shutdown ends and enqueues interleave. Device shutdowns run as background
// tasks; their continuation comes back here only while the driver exists.
class SuiteDriverViewModel {
public:
    using RunCase = std::function<std::optional<Uuid>(const TestCase&, const RunPlanExecution&)>;
    // Blocking: returns once the device was told to stop.
    using ShutdownDevice = std::function<void(const std::optional<TestSession>& session, const RunQueueDevice& device,
                                              bool captureScreenshot, std::stop_token stop)>;
    using SweepEmulators = std::function<void()>;
    using SessionResolver = std::function<std::optional<TestSession>(const Uuid&)>;
    using TrackerResolver = std::function<std::shared_ptr<StepProgressTracker>(const Uuid&)>;
    // Blocking: returns once the bridge's run has yielded, or after forcing its stop.
    using WaitUntilStopped = std::function<void(const std::shared_ptr<SessionControlBridge>& bridge, double timeoutSeconds)>;

    static constexpr Duration completionWatcherInterval = std::chrono::milliseconds(500);
    static constexpr Duration settlePollInterval = std::chrono::milliseconds(100);
    static constexpr double secondChanceLimit = 5.0;
    static constexpr const char* testDriverClosedReason = "Test Driver closed";

    struct ConnectorRunMemory {
        std::optional<Uuid> sessionId;
        std::optional<std::string> cancellationReason;
        friend bool operator==(const ConnectorRunMemory&, const ConnectorRunMemory&) = default;
    };
    // A session still running when all runs are stopped.
    struct LiveRun {
        Uuid sessionId;
        std::shared_ptr<SessionControlBridge> bridge;
        RunQueueDevice device;
    };
    // The session and device a case end or the window's close may shut down.
    struct ShutdownContext {
        std::optional<TestSession> session;
        std::optional<RunQueueDevice> device;
    };
    // A device left running by a finished case, with the session that last used it.
    struct Leftover {
        std::optional<Uuid> sessionId;
        RunQueueDevice device;
        friend bool operator==(const Leftover&, const Leftover&) = default;
    };

    // Everything the driver's lock guards. Change the pipeline through changePipeline so that
    // observers hear of it.
    struct State {
        SuiteDriverPipeline pipeline;
        bool isShuttingDown = false;
        bool connectorStopHold = false;
        bool isStoppingAll = false;
        double stopLandingTimeout = 20.0;
        std::optional<Leftover> liveLeftoverFromLastExecution;
        std::optional<Uuid> selectedQueueItemId;
        bool userOverrodeSelection = false;
        std::map<Uuid, ConnectorRunMemory> connectorRunMemory;
        bool completionWatcherRunning = false;

        template <class F>
        void changePipeline(F&& change) {
            change(pipeline);
            ++pipelineRevision;
        }

    private:
        friend class SuiteDriverViewModel;
        std::uint64_t pipelineRevision = 0;
        std::optional<Uuid> caseStarting;  // the item being handed to the case runner
        std::optional<Uuid> caseEnding;    // the item whose end a tick is settling
        std::optional<ScheduledWork> watcher;
        RunCase onRunCase;
        ShutdownDevice onShutdownDevice;
        SweepEmulators onSweepEmulators;
        SessionResolver sessionResolver;
        TrackerResolver trackerResolver;
        WaitUntilStopped waitUntilStopped;
    };

    struct Dependencies {
        Clock& clock;
        Scheduler& scheduler;       // runs the completion watcher
        BackgroundTasks& tasks;     // runs the device shutdowns
        AppSettings& settings;
        SessionControlRegistry& bridges;
        TestCaseRepositoryProtocol* testCaseRepository = nullptr;  // for the embedded live view
    };

    explicit SuiteDriverViewModel(Dependencies deps);
    ~SuiteDriverViewModel();
    SuiteDriverViewModel(const SuiteDriverViewModel&) = delete;
    SuiteDriverViewModel& operator=(const SuiteDriverViewModel&) = delete;

    // The functions connecting the driver to the rest of the system; replaceable at any time.
    void setOnRunCase(RunCase runCase);
    void setOnShutdownDevice(ShutdownDevice shutdown);
    void setOnSweepEmulators(SweepEmulators sweep);
    void setSessionResolver(SessionResolver resolver);
    void setTrackerResolver(TrackerResolver resolver);
    // Replaces the bridge wait of stop all (the forced-stop wait on the driver's clock).
    void setWaitUntilStopped(WaitUntilStopped wait);
    bool hasOnRunCase() const;
    bool hasOnShutdownDevice() const;
    TestCaseRepositoryProtocol* testCaseRepository() const { return deps_.testCaseRepository; }

    // Queues a new execution and, on an idle driver, starts its first case (after the emulator
    // sweep and the leftover device's shutdown). Returns the execution's id.
    Uuid enqueue(RunPlan plan, Platform platform, RunQueueDevice device, TestFileInfo testFileInfo,
                 RunInitiator initiator, RunSessionOptions options);
    // Hands the current case to the case runner unless a shutdown or a stop of all runs is in
    // progress, or no case runner is installed.
    void startCurrentCaseIfReady();
    void runCurrentCase();
    void removePendingExecution(const Uuid& executionId);
    // History (oldest first), the current execution, then pending (oldest first).
    std::vector<RunPlanExecution> allExecutions() const;
    bool isExternallyDrivenSession(const Uuid& sessionId) const;
    void autoSelectIfNeeded();
    void followRunningCase();
    void handleBecameIdle();

    // One tick of the completion watcher.
    void checkCompletion();
    // The repeating 0.5 s watcher on the scheduler; starting a running one or stopping a
    // stopped one changes nothing.
    void startCompletionWatcher();
    void stopCompletionWatcher();

    // The leftover device to stop as the window closes (the setting on), taken out of the record.
    std::optional<ShutdownContext> takeLeftoverShutdownContext();
    // Blocking: the window-close line in the session log, then the device shutdown.
    void shutdownLeftoverDevice(const std::optional<TestSession>& session, const RunQueueDevice& device);
    void reset();
    void resetForSignOut();

    // Stop all. Blocking, on the caller's worker thread: asks every running session to stop,
    // lands each stop (bounded wait, then one shorter second chance), empties the queue, shuts
    // the runs' devices down and gives connector executions the reason "Test Driver closed".
    // Holds no lock over its waits; an execution enqueued meanwhile is told apart from the
    // known ones. Concurrent calls each do every step; the first to end clears isStoppingAll.
    void stopAll(StopInitiator initiator);
    // Blocking: shuts down the devices of every driver session that still has a control
    // bridge and the leftover device, one at a time, then sweeps the emulators unless several
    // are allowed. Does nothing without a shutdown function.
    void shutdownQueueDevices();
    // Blocking: polls the session every 0.1 s on the clock until it is neither created nor
    // running, or the time-out has passed; true when it ended (or cannot be found).
    bool waitForSessionToSettle(const Uuid& sessionId, double timeoutSeconds);
    // The end of stop all: clears isStoppingAll, restarts the watcher when it ran before and
    // none runs now, and starts the case of a current execution enqueued during the stop.
    void finishStopAll(bool watcherWasRunning, const std::set<Uuid>& knownExecutions);
    // A current or a pending execution.
    bool hasActiveWork() const;

    // Execution control, for the connector and the Test Driver window's Skip and Stop.
    // The session of the execution's first item (recorded in the connector run memory), else
    // the remembered one.
    std::optional<Uuid> sessionIdForExecution(const Uuid& executionId);
    std::optional<std::string> cancellationReasonForExecution(const Uuid& executionId) const;
    // True when the execution is not in the pipeline or none of its items is still open.
    bool executionIsTerminal(const Uuid& executionId) const;
    // Asks the execution's session (or the remembered one) to stop and records the reason;
    // false when neither the execution nor a memory entry is known.
    bool cancelExecution(const Uuid& executionId, const std::string& reason, bool advanceQueue,
                         StopInitiator initiator);
    void recordCancellationReason(const std::string& reason, const Uuid& executionId);
    // False when the execution has no session or its session no bridge.
    bool pauseExecution(const Uuid& executionId);
    bool resumeExecution(const Uuid& executionId);

    // The queue list and the selection, computed from the state on each call.
    std::vector<SuiteDriverListItem> listItems() const;
    // A tap on a row: selects the item and stops following the running case.
    void selectQueueItem(const Uuid& queueItemId);
    std::optional<RunPlanQueueItem> selectedQueueItem() const;
    std::optional<RunPlanExecution> selectedExecution() const;
    std::optional<Uuid> selectedSessionId() const;
    std::optional<TestSession> displayedSession() const;
    bool ownsLiveEmulator() const;
    bool hasQueuedNext() const;
    bool isExternallyDriven() const;

    // Runs `f` on the state as one step alone; observers are told after the lock is released.
    template <class F>
    auto withState(F&& f) -> std::invoke_result_t<F, State&> {
        Step step(*this);
        return f(step.state);
    }
    State snapshot() const;
    SuiteDriverPipeline pipeline() const;

    Signal<> pipelineChanged;
    Signal<bool> isShuttingDownChanged;
    Signal<bool> connectorStopHoldChanged;
    Signal<bool> isStoppingAllChanged;
    Signal<double> stopLandingTimeoutChanged;
    Signal<const std::optional<Leftover>&> liveLeftoverChanged;
    Signal<const std::optional<Uuid>&> selectedQueueItemIdChanged;
    Signal<bool> userOverrodeSelectionChanged;
    Signal<> connectorRunMemoryChanged;
    Signal<bool> completionWatcherChanged;

private:
    // What observers are told about, compared before and after each step.
    struct Observed {
        std::uint64_t pipelineRevision = 0;
        bool isShuttingDown = false;
        bool connectorStopHold = false;
        bool isStoppingAll = false;
        double stopLandingTimeout = 0;
        std::optional<Leftover> liveLeftover;
        std::optional<Uuid> selectedQueueItemId;
        bool userOverrodeSelection = false;
        std::map<Uuid, ConnectorRunMemory> connectorRunMemory;
        bool completionWatcherRunning = false;
    };
    static Observed observe(const State& s);

    // The lock over one step, and the notifications of what the step changed once released.
    struct Step {
        explicit Step(SuiteDriverViewModel& owner);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        SuiteDriverViewModel& owner;
        std::unique_lock<std::mutex> lock;
        State& state;
        Observed before;
    };

    struct CaseEnd;
    void runCurrentCase(bool onlyWhenReady);
    void finishCase(const Uuid& itemId, const std::optional<TestSession>& session, RunPlanCaseStatus status,
                    bool advance);
    void startShutdown(std::optional<TestSession> session, RunQueueDevice device, ShutdownDevice shutdown);
    void endShutdown();
    void notify(const Observed& before, const Observed& after);

    static void autoSelect(State& s);
    static void follow(State& s);
    static void becameIdle(State& s);
    static void removePending(State& s, const Uuid& executionId);
    static void recordReason(State& s, const std::string& reason, const Uuid& executionId);
    static std::vector<RunPlanExecution> executionsOf(const SuiteDriverPipeline& p);
    static const RunPlanExecution* find(const SuiteDriverPipeline& p, const Uuid& executionId);
    void startWatcher(State& s);
    void landStop(const LiveRun& run, double timeout, const WaitUntilStopped& wait);

    Dependencies deps_;
    mutable std::mutex mutex_;
    State state_;
    OwnerGuard<SuiteDriverViewModel> guard_{this};
};

} // namespace kelvora

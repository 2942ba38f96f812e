/*
 * Runs queued executions case by case as a state machine behind one mutex. Work follows one
 * pattern: a short locked step checks the state, claims the work and copies what it needs. The
 * call-out then runs unlocked, and a second locked step checks the state again before recording
 * the result. Enqueueing starts the first case, and watcher ticks turn the outcome of the case's
 * session into a queue status. Between cases a background shutdown of the device leads on to the
 * next start. Signals go out after each step, from copies taken before and after it.
 */
#include "runqueue/SuiteDriverViewModel.h"

#include <algorithm>

#include "config/AppSettings.h"
#include "control/ForcedStop.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "preparation/PreparationSteps.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

namespace {

const AppLogger& suiteDriverViewModelLog() {
    static const AppLogger instance("SuiteDriverViewModel");
    return instance;
}

// A missing tracker or an empty list of states counts as no failure, so a completed session
// without step information ends up as done.
bool anyStepFailed(const std::shared_ptr<StepProgressTracker>& tracker) {
    if (!tracker) return false;
    const auto states = tracker->stepStates();
    return std::any_of(states.begin(), states.end(),
                       [](const StepExecutionState& s) { return s.kind() == StepExecutionState::Kind::failed; });
}

} // namespace

// The initialisers run in the order the members are declared, so the mutex is already held when
// the first copy of the observed values is taken.
SuiteDriverViewModel::Step::Step(SuiteDriverViewModel& o)
    : owner(o), lock(o.mutex_), state(o.state_), before(observe(o.state_)) {}

// The second copy is taken while the lock is still held, then the lock is released before anything
// is emitted. std::mutex is not recursive, so an observer that called back into the driver under
// the lock would block on itself.
SuiteDriverViewModel::Step::~Step() {
    auto after = observe(state);
    lock.unlock();
    owner.notify(before, after);
}

// The order here must match the declaration order of Observed, because this is positional
// aggregate initialisation. Several neighbours are bools, so swapping two of them would still
// compile and fire the wrong signals.
SuiteDriverViewModel::Observed SuiteDriverViewModel::observe(const State& s) {
    return {s.pipelineRevision,      s.isShuttingDown,        s.connectorStopHold, s.isStoppingAll,
            s.stopLandingTimeout,    s.liveLeftoverFromLastExecution, s.selectedQueueItemId,
            s.userOverrodeSelection, s.connectorRunMemory,    s.completionWatcherRunning};
}

// Only the net effect of a step counts: a flag set and cleared again within one step emits
// nothing. The pipeline is compared by its revision counter instead of its contents, so each
// changePipeline call is reported, even one that altered nothing.
void SuiteDriverViewModel::notify(const Observed& b, const Observed& a) {
    if (a.pipelineRevision != b.pipelineRevision) pipelineChanged.emit();
    if (a.isShuttingDown != b.isShuttingDown) isShuttingDownChanged.emit(a.isShuttingDown);
    if (a.connectorStopHold != b.connectorStopHold) connectorStopHoldChanged.emit(a.connectorStopHold);
    if (a.isStoppingAll != b.isStoppingAll) isStoppingAllChanged.emit(a.isStoppingAll);
    if (a.stopLandingTimeout != b.stopLandingTimeout) stopLandingTimeoutChanged.emit(a.stopLandingTimeout);
    if (a.liveLeftover != b.liveLeftover) liveLeftoverChanged.emit(a.liveLeftover);
    if (a.selectedQueueItemId != b.selectedQueueItemId) selectedQueueItemIdChanged.emit(a.selectedQueueItemId);
    if (a.userOverrodeSelection != b.userOverrodeSelection) userOverrodeSelectionChanged.emit(a.userOverrodeSelection);
    if (a.connectorRunMemory != b.connectorRunMemory) connectorRunMemoryChanged.emit();
    if (a.completionWatcherRunning != b.completionWatcherRunning) completionWatcherChanged.emit(a.completionWatcherRunning);
}

SuiteDriverViewModel::SuiteDriverViewModel(Dependencies deps) : deps_(deps) {
    // The capture binds to the clock itself, not to the driver, so a copy of this function taken
    // out of the state does not depend on the driver's lifetime, only on the clock's.
    state_.waitUntilStopped = [&clock = deps_.clock](const std::shared_ptr<SessionControlBridge>& bridge,
                                                     double timeoutSeconds) {
        ForcedStop::waitUntilStopped(bridge, timeoutSeconds, clock);
    };
}

SuiteDriverViewModel::~SuiteDriverViewModel() {
    // Watcher ticks and shutdown continuations reach the driver through weak handles from this
    // guard, so it is reset before anything else. The watcher is then cancelled while the mutex
    // and state that a tick uses still exist.
    guard_.reset();
    stopCompletionWatcher();
}

// Like the other setters, this swaps the function under the lock. A call-out already under way
// works on its own copy, so the replacement takes effect from the next step that copies the
// function.
void SuiteDriverViewModel::setOnRunCase(RunCase runCase) {
    withState([&](State& s) { s.onRunCase = std::move(runCase); });
}
void SuiteDriverViewModel::setOnShutdownDevice(ShutdownDevice shutdown) {
    withState([&](State& s) { s.onShutdownDevice = std::move(shutdown); });
}
void SuiteDriverViewModel::setOnSweepEmulators(SweepEmulators sweep) {
    withState([&](State& s) { s.onSweepEmulators = std::move(sweep); });
}
void SuiteDriverViewModel::setSessionResolver(SessionResolver resolver) {
    withState([&](State& s) { s.sessionResolver = std::move(resolver); });
}
void SuiteDriverViewModel::setTrackerResolver(TrackerResolver resolver) {
    withState([&](State& s) { s.trackerResolver = std::move(resolver); });
}
void SuiteDriverViewModel::setWaitUntilStopped(WaitUntilStopped wait) {
    withState([&](State& s) { s.waitUntilStopped = std::move(wait); });
}
bool SuiteDriverViewModel::hasOnRunCase() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(state_.onRunCase);
}
bool SuiteDriverViewModel::hasOnShutdownDevice() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(state_.onShutdownDevice);
}

// Returns a copy made under the lock, so the caller can read it at leisure while other threads go
// on changing the driver. It may be out of date as soon as it is returned.
SuiteDriverViewModel::State SuiteDriverViewModel::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

SuiteDriverPipeline SuiteDriverViewModel::pipeline() const {
    std::lock_guard lock(mutex_);
    return state_.pipeline;
}

// Enqueue -------------------------------------------------------------------------------------

Uuid SuiteDriverViewModel::enqueue(RunPlan plan, Platform platform, RunQueueDevice device, TestFileInfo testFileInfo,
                                   RunInitiator initiator, RunSessionOptions options) {
    auto execution = RunPlanExecution::make(std::move(plan), platform, std::move(device), std::move(testFileInfo),
                                            initiator, options);
    // Copied out now because the execution is moved into the pipeline below.
    const auto id = execution.id;
    // Read once, so that the sweep and the leftover decision below follow the same value even if
    // the setting changes in between.
    const bool allowMultiple = deps_.settings.allowMultipleEmulators.get();
    SweepEmulators sweep;
    const bool startsWork = withState([&](State& s) {
        // Must be read before the enqueue, which ends the idle state. On a busy driver the new
        // execution only waits its turn, and the selection is filled in only if there is none.
        const bool wasIdle = s.pipeline.isIdle();
        s.changePipeline([&](SuiteDriverPipeline& p) { p.enqueue(std::move(execution), deps_.clock.now()); });
        if (!wasIdle) {
            autoSelect(s);
            return false;
        }
        const auto& current = *s.pipeline.current;
        if (!current.queueItems.empty()) s.selectedQueueItemId = current.queueItems.front().id;
        // A new start from idle drops the user's earlier choice of row, so the selection follows
        // the running case again.
        s.userOverrodeSelection = false;
        if (s.isStoppingAll) return false;  // the end of stop all starts the case
        if (!allowMultiple) sweep = s.onSweepEmulators;
        return true;
    });
    if (!startsWork) return id;
    // Runs unlocked and before the leftover is looked at. Other threads may change the state
    // meanwhile, which is why the next step reads everything afresh.
    if (sweep) sweep();

    ShutdownDevice shutdown;
    std::optional<Leftover> leftover;
    SessionResolver resolver;
    bool run = false;
    withState([&](State& s) {
        if (!allowMultiple && s.liveLeftoverFromLastExecution && s.onShutdownDevice) {
            // Taking the leftover and raising isShuttingDown happen in one step, so a second
            // caller cannot take the same device and startCurrentCaseIfReady holds back. The new
            // execution's first case is then started by endShutdown, not here. With several
            // emulators allowed, this branch is skipped and the leftover stays recorded.
            leftover = std::exchange(s.liveLeftoverFromLastExecution, std::nullopt);
            s.isShuttingDown = true;
            shutdown = s.onShutdownDevice;
            resolver = s.sessionResolver;
            return;
        }
        const auto* item = s.pipeline.current ? s.pipeline.current->currentItem() : nullptr;
        // Without a case runner nothing starts and the case stays pending, so a later start call
        // can still pick it up.
        run = s.onRunCase && item && item->status == RunPlanCaseStatus::pending;
    });
    if (leftover) {
        // The leftover goes whatever device the new execution uses, the same one included.
        std::optional<TestSession> session;
        if (leftover->sessionId && resolver) session = resolver(*leftover->sessionId);
        startShutdown(std::move(session), leftover->device, std::move(shutdown));
    } else if (run) {
        runCurrentCase(false);
    }
    return id;
}

void SuiteDriverViewModel::startCurrentCaseIfReady() { runCurrentCase(true); }

void SuiteDriverViewModel::runCurrentCase() { runCurrentCase(false); }

// Hands over the current case in three parts: claim it under the lock, call the runner unlocked,
// then record the session under the lock. With onlyWhenReady false, the shutdown and stop-all
// flags are not consulted.
void SuiteDriverViewModel::runCurrentCase(bool onlyWhenReady) {
    std::optional<RunPlanExecution> execution;
    std::optional<RunPlanQueueItem> item;
    RunCase runner;
    withState([&](State& s) {
        // Any claim blocks, whichever item it is for, so one hand-over runs at a time. If two
        // threads arrive together, the first sets caseStarting and the second returns here,
        // although the case still reads as pending until its session is recorded.
        if (!s.onRunCase || s.caseStarting) return;
        if (onlyWhenReady && (s.isShuttingDown || s.isStoppingAll)) return;
        const auto* current = s.pipeline.current ? s.pipeline.current->currentItem() : nullptr;
        if (!current || current->status != RunPlanCaseStatus::pending) return;
        s.caseStarting = current->id;
        // Copies, because the pipeline may change or lose this execution while the runner works
        // without the lock.
        execution = *s.pipeline.current;
        item = *current;
        runner = s.onRunCase;
    });
    // The runner is copied only after a successful claim, so an empty one means there is nothing
    // to do and no claim to give back.
    if (!runner) return;

    std::optional<Uuid> sessionId;
    // A std::exception is treated like a runner that returned no session: the id stays empty, the
    // claim is released below and the case remains pending.
    try {
        sessionId = runner(item->testCase, *execution);
    } catch (const std::exception& e) {
        suiteDriverViewModelLog().error(std::string("onRunCase failed: ") + e.what());
    }

    withState([&](State& s) {
        if (s.caseStarting == item->id) s.caseStarting.reset();
        if (!sessionId) return;  // the case runner reported its own failure; the case stays pending
        auto* current = s.pipeline.current ? s.pipeline.current->currentItem() : nullptr;
        // The queue may have moved on during the call, for example through reset(). The new
        // session must not be attached to whatever item is current now, so it is only logged.
        if (!current || current->id != item->id || current->status != RunPlanCaseStatus::pending) {
            suiteDriverViewModelLog().warning("case " + item->id.toString() + " left the queue while its session " +
                             sessionId->toString() + " started");
            return;
        }
        s.changePipeline([&](SuiteDriverPipeline& p) { p.current->markCurrentCaseStarted(sessionId, deps_.clock.now()); });
        // Comes after the mark, since follow selects an item only once it is running.
        follow(s);
    });
}

void SuiteDriverViewModel::removePendingExecution(const Uuid& executionId) {
    withState([&](State& s) { removePending(s, executionId); });
}

// Works on pending executions only; the current one is left alone. An unknown id removes nothing
// but still raises the pipeline revision, so pipelineChanged is emitted.
void SuiteDriverViewModel::removePending(State& s, const Uuid& executionId) {
    const auto match = [&](const RunPlanExecution& e) { return e.id == executionId; };
    for (const auto& e : s.pipeline.pending) {
        if (!match(e) || !s.selectedQueueItemId) continue;
        const auto holds = std::any_of(e.queueItems.begin(), e.queueItems.end(),
                                       [&](const RunPlanQueueItem& i) { return i.id == *s.selectedQueueItemId; });
        // The selection is cleared before the erase, while the execution's items can still be
        // searched. Otherwise it would go on naming an item that is no longer in the queue.
        if (holds) {
            s.selectedQueueItemId.reset();
            s.userOverrodeSelection = false;
        }
    }
    s.changePipeline([&](SuiteDriverPipeline& p) { std::erase_if(p.pending, match); });
    if (s.pipeline.isEmpty()) becameIdle(s);
}

std::vector<RunPlanExecution> SuiteDriverViewModel::allExecutions() const {
    std::lock_guard lock(mutex_);
    return executionsOf(state_.pipeline);
}

std::vector<RunPlanExecution> SuiteDriverViewModel::executionsOf(const SuiteDriverPipeline& p) {
    std::vector<RunPlanExecution> all(p.history.begin(), p.history.end());
    if (p.current) all.push_back(*p.current);
    all.insert(all.end(), p.pending.begin(), p.pending.end());
    return all;
}

bool SuiteDriverViewModel::isExternallyDrivenSession(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto& p = state_.pipeline;
    // Initiator and session must match within the same execution. History is searched too, so a
    // finished session still counts until its execution leaves the pipeline.
    const auto drives = [&](const RunPlanExecution& e) {
        return e.initiator == RunInitiator::mcp &&
               std::any_of(e.queueItems.begin(), e.queueItems.end(),
                           [&](const RunPlanQueueItem& i) { return i.sessionId == sessionId; });
    };
    return std::any_of(p.history.begin(), p.history.end(), drives) || (p.current && drives(*p.current)) ||
           std::any_of(p.pending.begin(), p.pending.end(), drives);
}

void SuiteDriverViewModel::autoSelectIfNeeded() { withState(autoSelect); }
void SuiteDriverViewModel::followRunningCase() { withState(follow); }
void SuiteDriverViewModel::handleBecameIdle() { withState(becameIdle); }

// Fills an empty selection and leaves an existing one alone. The order of choice is the running
// item, then the current item, then the last item of the newest history entry. With items done,
// running and pending, the second is selected.
void SuiteDriverViewModel::autoSelect(State& s) {
    if (s.selectedQueueItemId) return;
    if (const auto& current = s.pipeline.current) {
        const auto& items = current->queueItems;
        const auto running = std::find_if(items.begin(), items.end(), [](const RunPlanQueueItem& i) {
            return i.status == RunPlanCaseStatus::running;
        });
        if (running != items.end()) {
            s.selectedQueueItemId = running->id;
            return;
        }
        if (const auto* item = current->currentItem()) {
            s.selectedQueueItemId = item->id;
            return;
        }
    }
    if (!s.pipeline.history.empty() && !s.pipeline.history.back().queueItems.empty())
        s.selectedQueueItemId = s.pipeline.history.back().queueItems.back().id;
}

// Unlike autoSelect, this replaces an existing selection, but only while the user has not chosen a
// row and only with a running item.
void SuiteDriverViewModel::follow(State& s) {
    if (s.userOverrodeSelection || !s.pipeline.current) return;
    const auto* item = s.pipeline.current->currentItem();
    if (item && item->status == RunPlanCaseStatus::running) s.selectedQueueItemId = item->id;
}

// Keeps whatever is selected, so a user's choice survives the end of the queue; otherwise the last
// item of the newest finished execution is shown.
void SuiteDriverViewModel::becameIdle(State& s) {
    if (s.selectedQueueItemId || s.pipeline.history.empty()) return;
    const auto& newest = s.pipeline.history.back();
    if (!newest.queueItems.empty()) s.selectedQueueItemId = newest.queueItems.back().id;
}

// Completion watcher ---------------------------------------------------------------------------

void SuiteDriverViewModel::startCompletionWatcher() {
    withState([&](State& s) { startWatcher(s); });
}

// The caller must hold the lock, since the check and the assignment have to be one step to avoid
// two watchers. The scheduled work keeps a weak handle, not a plain pointer to the driver.
void SuiteDriverViewModel::startWatcher(State& s) {
    if (s.watcher) return;
    s.watcher = deps_.scheduler.every(completionWatcherInterval, [weak = guard_.weak()] {
        weak.with([](SuiteDriverViewModel& driver) { driver.checkCompletion(); });
    });
    s.completionWatcherRunning = true;
}

void SuiteDriverViewModel::stopCompletionWatcher() {
    std::optional<ScheduledWork> work;
    withState([&](State& s) {
        // Emptying the slot under the lock gives the work to one caller: of two concurrent stops,
        // the second finds nothing to cancel.
        work = std::exchange(s.watcher, std::nullopt);
        s.completionWatcherRunning = false;
    });
    // Waits for a tick in progress on another thread, so never under the lock.
    if (work) work->cancel();
}

// Claims the running case through caseEnding, works out its result without the lock, then either
// gives the claim back or passes it to finishCase. An overlapping tick finds the claim and
// returns, so the same end is not settled twice.
void SuiteDriverViewModel::checkCompletion() {
    Uuid itemId;
    Uuid sessionId;
    SessionResolver resolver;
    TrackerResolver trackerResolver;
    const bool claimed = withState([&](State& s) {
        if (s.caseEnding || !s.pipeline.current) return false;
        const auto* item = s.pipeline.current->currentItem();
        // Without a resolver or a recorded session the outcome cannot be looked up, so no claim is
        // made and the case stays running.
        if (!item || item->status != RunPlanCaseStatus::running || !item->sessionId || !s.sessionResolver)
            return false;
        itemId = item->id;
        sessionId = *item->sessionId;
        resolver = s.sessionResolver;
        trackerResolver = s.trackerResolver;
        s.caseEnding = itemId;
        return true;
    });
    if (!claimed) return;
    const auto release = [&] {
        withState([&](State& s) {
            if (s.caseEnding == itemId) s.caseEnding.reset();
        });
    };

    const auto session = resolver(sessionId);
    // A session that cannot be found decides nothing: the claim is released and a later tick tries
    // again.
    if (!session) return release();
    // Stays empty while the session is still open. The advance flag says whether the queue may go
    // on to the next case.
    std::optional<RunPlanCaseStatus> status;
    bool advance = true;
    switch (session->status()) {
    case TestSessionStatus::created:
    case TestSessionStatus::running: break;
    case TestSessionStatus::completed:
        // The script's own verdict outranks the step states: true gives done even if a step
        // failed. Only without a verdict does the tracker decide, and with neither the case counts
        // as done.
        if (session->scriptSucceeded)
            status = *session->scriptSucceeded ? RunPlanCaseStatus::done : RunPlanCaseStatus::failed;
        else
            status = trackerResolver && anyStepFailed(trackerResolver(sessionId)) ? RunPlanCaseStatus::failed
                                                                                  : RunPlanCaseStatus::done;
        break;
    case TestSessionStatus::stopped: {
        // The advance flag is used once.
        const auto bridge = deps_.bridges.bridge(sessionId);
        // Without a bridge this is false, so a plain stop leaves the queue waiting.
        const bool advanceOnStop = bridge && bridge->advanceQueueOnStop.set(false);
        // A stop after the script had already failed is recorded as a failure, and the queue
        // advances whatever the flag said, because advance keeps its initial true.
        if (session->scriptSucceeded == false) {
            status = RunPlanCaseStatus::failed;
        } else {
            status = RunPlanCaseStatus::stopped;
            advance = advanceOnStop;
        }
        break;
    }
    case TestSessionStatus::interrupted:
        status = RunPlanCaseStatus::stopped;
        advance = false;
        break;
    }
    if (!status) return release();
    finishCase(itemId, session, *status, advance);
}

// Records the result and decides in the same locked step what follows; the shutdown or the next
// start is then launched after the lock is released.
void SuiteDriverViewModel::finishCase(const Uuid& itemId, const std::optional<TestSession>& session,
                                      RunPlanCaseStatus status, bool advance) {
    enum class Then { nothing, shutDown, startNext };
    Then then = Then::nothing;
    std::optional<RunQueueDevice> device;
    ShutdownDevice shutdown;
    withState([&](State& s) {
        const bool mine = s.caseEnding == itemId;
        // Released before the checks below, because an early return that kept the claim would make
        // later ticks return at once. If the item is no longer the current running one, for
        // example after reset(), the result is dropped.
        if (mine) s.caseEnding.reset();
        const auto* item = s.pipeline.current ? s.pipeline.current->currentItem() : nullptr;
        if (!mine || !item || item->id != itemId || item->status != RunPlanCaseStatus::running) return;

        // Taken before the mark, which may move the execution out of current.
        device = s.pipeline.current->device;
        const bool wasBusy = !s.pipeline.isEmpty();
        // The item pointer above points into the pipeline, so it must not be used after this
        // change.
        s.changePipeline([&](SuiteDriverPipeline& p) { p.markCurrentCase(status, deps_.clock.now()); });
        if (wasBusy && s.pipeline.isEmpty()) becameIdle(s);

        // Remembers the device as still running, together with the session that last used it, so
        // that the next enqueue or the closing window can shut it down.
        const auto keepDevice = [&] {
            if (device) s.liveLeftoverFromLastExecution = Leftover{session ? std::optional(session->id) : std::nullopt, *device};
        };
        if (!advance) return keepDevice();  // the queue waits
        const bool idle = s.pipeline.isEmpty();
        // The hold is used up by one case end. A case end that does not advance returns before
        // this check and leaves the hold in place for a later one.
        if (s.connectorStopHold) {
            s.connectorStopHold = false;
            return keepDevice();
        }
        if (idle) return keepDevice();
        if (device && s.onShutdownDevice) {
            // Also between two cases on the same device.
            s.liveLeftoverFromLastExecution.reset();
            // Raised in the same step as the mark, so another thread's startCurrentCaseIfReady
            // cannot put the next case on a device about to go down. With three advancing cases,
            // the device is shut down after the first and second and kept after the third.
            s.isShuttingDown = true;
            shutdown = s.onShutdownDevice;
            then = Then::shutDown;
            return;
        }
        // Reached when no shutdown function is installed: the next case starts without the device
        // being stopped.
        then = Then::startNext;
    });
    if (then == Then::shutDown)
        startShutdown(session, *device, std::move(shutdown));
    else if (then == Then::startNext)
        startCurrentCaseIfReady();
}

void SuiteDriverViewModel::startShutdown(std::optional<TestSession> session, RunQueueDevice device,
                                         ShutdownDevice shutdown) {
    deps_.tasks.post([weak = guard_.weak(), session = std::move(session), device = std::move(device),
                      shutdown = std::move(shutdown)](std::stop_token stop) {
        // A shutdown that throws a std::exception is logged and the continuation still runs, so
        // the queue goes on to its next case instead of staying in the shutting-down state.
        try {
            shutdown(session, device, false, stop);
        } catch (const std::exception& e) {
            suiteDriverViewModelLog().error(std::string("device shutdown failed: ") + e.what());
        }
        weak.with([](SuiteDriverViewModel& driver) { driver.endShutdown(); });
    });
}

void SuiteDriverViewModel::endShutdown() {
    // Must come before the start, which returns without doing anything while the flag is set.
    withState([](State& s) { s.isShuttingDown = false; });
    startCurrentCaseIfReady();
}

// Leftover device and reset -------------------------------------------------------------------

std::optional<SuiteDriverViewModel::ShutdownContext> SuiteDriverViewModel::takeLeftoverShutdownContext() {
    const bool enabled = deps_.settings.stopEmulatorOnDriverWindowClose.get();
    std::optional<Leftover> leftover;
    SessionResolver resolver;
    withState([&](State& s) {
        // With the setting off or no shutdown function installed, the record is left in place, so
        // the device can still be dealt with at the next enqueue.
        if (!enabled || !s.onShutdownDevice || !s.liveLeftoverFromLastExecution) return;
        leftover = std::exchange(s.liveLeftoverFromLastExecution, std::nullopt);
        resolver = s.sessionResolver;
    });
    if (!leftover) return std::nullopt;
    ShutdownContext context{std::nullopt, leftover->device};
    // The session may be missing from the result when it was not recorded or cannot be resolved;
    // the device is returned either way.
    if (leftover->sessionId && resolver) context.session = resolver(*leftover->sessionId);
    return context;
}

void SuiteDriverViewModel::shutdownLeftoverDevice(const std::optional<TestSession>& session,
                                                  const RunQueueDevice& device) {
    ShutdownDevice shutdown;
    withState([&](State& s) { shutdown = s.onShutdownDevice; });
    if (!shutdown) return;
    // Written before the blocking shutdown, so the log already gives the reason while the device
    // goes down. Without a session or a log file only this line is skipped, not the shutdown.
    if (session && session->logFilePath)
        appendPreparationEvent(deps_.clock, *session->logFilePath, std::nullopt, SessionLogService::LogLevel::warn,
                               "EMULATOR STOPPED — Test Driver window closed");
    suiteDriverViewModelLog().info("🪟 Test Driver closed with the setting on — stopping the leftover device");
    // The empty braces make a stop token without a stop source, so no cancellation request can
    // reach this shutdown through it.
    shutdown(session, device, false, {});
}

void SuiteDriverViewModel::reset() {
    std::optional<Uuid> leftoverSession;
    withState([&](State& s) {
        // Keeps the link from a connector execution to its session, which would be lost with the
        // pipeline. A session id already remembered wins; otherwise the first item that has one
        // supplies it. For items with no session, S2 and S3, S2 is kept, and an existing
        // cancellation reason is not touched.
        const auto remember = [&](const RunPlanExecution& e) {
            if (e.initiator != RunInitiator::mcp) return;
            const auto entry = s.connectorRunMemory.find(e.id);
            if (entry != s.connectorRunMemory.end() && entry->second.sessionId) return;
            const auto started = std::find_if(e.queueItems.begin(), e.queueItems.end(),
                                              [](const RunPlanQueueItem& i) { return i.sessionId.has_value(); });
            if (started != e.queueItems.end()) s.connectorRunMemory[e.id].sessionId = started->sessionId;
        };
        const auto& p = s.pipeline;
        for (const auto& e : p.history) remember(e);
        if (p.current) remember(*p.current);
        for (const auto& e : p.pending) remember(e);

        // Only after the loops above have read the executions. The claims caseStarting and
        // caseEnding are left set on purpose of their holders, who release them when they return
        // and find their item gone.
        s.changePipeline([](SuiteDriverPipeline& pipeline) { pipeline = SuiteDriverPipeline{}; });
        s.selectedQueueItemId.reset();
        if (s.liveLeftoverFromLastExecution) leftoverSession = s.liveLeftoverFromLastExecution->sessionId;
        s.liveLeftoverFromLastExecution.reset();
        s.isShuttingDown = false;
        s.connectorStopHold = false;
        s.userOverrodeSelection = false;
    });
    // Ends that session's run control; the device itself is left alone.
    if (leftoverSession) deps_.bridges.unregister(*leftoverSession);
}

void SuiteDriverViewModel::resetForSignOut() {
    // Has to run first: reset() itself adds entries to the connector run memory, so clearing
    // before it would leave the signed-out user's runs behind.
    reset();
    withState([](State& s) { s.connectorRunMemory.clear(); });
}

} // namespace kelvora

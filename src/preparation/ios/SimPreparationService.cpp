/*
 * Turns a launch request into a stoppable background run and keeps the published state in step
 * with it. A launch builds the bridge, context and tracker on the caller's thread, publishes them,
 * claims the slot, then hands them to a worker thread. That worker prepares the app, runs the
 * pipeline, settles the session record, clears the published state and last reports completion.
 * State shared between threads is read and written under `mutex_`, while signals and stored
 * callbacks are invoked after it is released. Ended threads are joined at the next launch or on
 * destruction.
 */
#include "preparation/ios/SimPreparationService.h"

#include <atomic>
#include <exception>
#include <stdexcept>
#include <utility>

#include "control/ForcedStop.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "logs/RunArtifactMirror.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "preparation/PreparationSteps.h"
#include "preparation/android/AvdPreparationPipeline.h"
#include "preparation/ios/SimPreparationContextFactory.h"
#include "sessions/SessionCompletionService.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& simServiceLog() {
    static const AppLogger logger("SimPreparationService");
    return logger;
}

// Folds a storage failure into the same empty result as an absent session, so callers on either
// thread have one case to handle and no exception to catch.
std::optional<TestSession> fetchQuietly(const TestSessionRepositoryProtocol& repository, const Uuid& id) {
    try {
        return repository.fetch(id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The service as its bridges' callbacks reach it: gone once the service is.
struct SimPreparationService::Lifeline {
    // Held for the whole of a callback, not just for the pointer check, so the destructor cannot
    // get past clearing `service` while a callback is still inside the service.
    std::mutex mutex;
    SimPreparationService* service = nullptr;

    // Runs `f` only while the service exists and otherwise does nothing. `f` may take `mutex_`, so
    // the lock order is this mutex first, then `mutex_`; code holding `mutex_` must not come in
    // here.
    template <class F>
    void with(F&& f) {
        std::lock_guard lock(mutex);
        if (service) f(*service);
    }
};

// One session's worker thread.
struct SimPreparationService::Run {
    // Shared with the worker's lambda, so the worker can report its end without reaching into this
    // struct, whose owner moves between containers.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    // Destroying a `std::jthread` requests stop and joins, so dropping a `Run` blocks until its
    // work is over. Never let one be destroyed while `mutex_` is held, because the worker needs
    // that mutex to finish.
    std::jthread thread;
};

SimPreparationService::SimPreparationService(Dependencies deps)
    : deps_(std::move(deps)), lifeline_(std::make_shared<Lifeline>()) {
    // Checked before the lifeline is given its pointer, so a failed construction leaves nothing
    // pointing at this object.
    if (!deps_.screenshotAnalysisRepository) throw std::invalid_argument("no screenshot analysis repository");
    lifeline_->service = this;
}

// Shutdown order matters: cut off the bridge callbacks, take the runs out under the lock, ask them
// all to stop, then join. The lifeline mutex is released before the join, since a callback waiting
// for it on a worker would otherwise never let that worker end.
SimPreparationService::~SimPreparationService() {
    {
        std::lock_guard lock(lifeline_->mutex);
        lifeline_->service = nullptr;
    }
    // The runs are moved to a local list so that the join happens without `mutex_`, which each
    // worker takes on its way out, for instance in `finishSlot`.
    std::vector<std::unique_ptr<Run>> runs;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, run] : runs_) runs.push_back(std::move(run));
        runs_.clear();
        for (auto& run : replacedRuns_) runs.push_back(std::move(run));
        replacedRuns_.clear();
    }
    // All runs are asked before the first is joined, so they wind down side by side and the wait
    // is not the sum of one shutdown after another.
    for (auto& run : runs) run->thread.request_stop();
    runs.clear(); // joins
}

bool SimPreparationService::isAborted(std::stop_token stop, const SessionControlBridge* bridge) {
    return isPreparationAborted(std::move(stop), bridge);
}

SimPipelineResult SimPreparationService::failureResult(const SimPipelineError& error, std::stop_token stop,
                                                       const SessionControlBridge* bridge,
                                                       std::map<std::string, PipelineStepOutcome> steps) {
    SimPipelineResult result;
    result.success = false;
    result.steps = std::move(steps);
    // The abort check is made when the result is built, so a step that failed because the run was
    // being stopped is reported as cancelled. `settle` relies on this to choose between a stopped
    // and a completed session.
    result.error = isAborted(std::move(stop), bridge) ? SimPipelineError::cancelled() : error;
    return result;
}

std::vector<BrickTraceEntry> SimPreparationService::brickTrace(const SimPipelineResult& result) {
    if (!result.scriptResult) return {};
    return SessionCompletionService::brickTrace(result.scriptResult->stepOutcomes);
}

bool SimPreparationService::isPreparingSimulator() const {
    std::lock_guard lock(mutex_);
    return isPreparingSimulator_;
}

PreparationSlot SimPreparationService::slot() const {
    std::lock_guard lock(mutex_);
    return slot_;
}

std::optional<std::string> SimPreparationService::preparationStepLabel() const {
    std::lock_guard lock(mutex_);
    return preparationStepLabel_;
}

// The caller gets shared ownership: the tracker stays usable after `finishSlot` drops the
// service's own reference. The same holds for `controlBridge`.
std::shared_ptr<StepProgressTracker> SimPreparationService::stepProgressTracker() const {
    std::lock_guard lock(mutex_);
    return stepProgressTracker_;
}

std::shared_ptr<SessionControlBridge> SimPreparationService::controlBridge() const {
    std::lock_guard lock(mutex_);
    return controlBridge_;
}

bool SimPreparationService::hasPreparationTask() const {
    std::lock_guard lock(mutex_);
    return preparationTask_.has_value();
}

// A run reads the stored callback each time it needs it, so a replacement made in mid-run applies
// from the next call. The context factory is the exception: it receives the copy taken at launch.
void SimPreparationService::setOnSessionsChanged(SessionsChanged callback) {
    {
        std::lock_guard lock(mutex_);
        onSessionsChanged_ = std::move(callback);
    }
    callbacksChanged();
}

void SimPreparationService::setOnScheduleFinalization(ScheduleFinalization callback) {
    {
        std::lock_guard lock(mutex_);
        onScheduleFinalization_ = std::move(callback);
    }
    callbacksChanged();
}

void SimPreparationService::setOnSessionCompleted(SessionCompleted callback) {
    {
        std::lock_guard lock(mutex_);
        onSessionCompleted_ = std::move(callback);
    }
    callbacksChanged();
}

// Setting the label it already has is silent. The signal carries the parameter rather than the
// field, because another thread may change the field once the lock is gone.
void SimPreparationService::setStepLabel(std::optional<std::string> label) {
    {
        std::lock_guard lock(mutex_);
        if (preparationStepLabel_ == label) return;
        preparationStepLabel_ = label;
    }
    preparationStepLabelChanged(label);
}

// Frees the slot when the script is about to start, while the run itself goes on. A repeated call,
// or one from a session that no longer holds the slot, changes nothing and raises no signal.
void SimPreparationService::releaseSlot(const Uuid& sessionId) {
    PreparationSlot now;
    {
        std::lock_guard lock(mutex_);
        if (!slot_.holds(sessionId) || !slot_.isPreparingDevice) return;
        slot_.release(sessionId);
        now = slot_;
    }
    slotChanged(now);
}

void SimPreparationService::launchSimulatorPreparation(const Uuid& sessionId,
                                                       const std::optional<std::string>& simulatorUDID,
                                                       const std::optional<std::string>& simulatorName,
                                                       bool eraseBeforeRun) {
    if (!simulatorUDID || !simulatorName) {
        simServiceLog().warning("launchSimulatorPreparation() — skipped, simulator info is nil for session " +
                             sessionId.toString());
        return;
    }
    // Registered before the context is built: building it tells the sessions screen, whose own
    // coordinator then sees the session running and must find it held.
    auto bridge = std::make_shared<SessionControlBridge>(deps_.clock);
    // The bridge is shared with the registry and may outlive the service, so its callbacks hold a
    // weak lifeline and the session id instead of a bare `this`.
    bridge->interruptPreparation.set([weak = std::weak_ptr<Lifeline>(lifeline_), sessionId] {
        if (auto life = weak.lock()) life->with([&](SimPreparationService& s) { s.cancelPreparation(sessionId); });
    });
    bridge->onScriptWillStart.set([weak = std::weak_ptr<Lifeline>(lifeline_), sessionId] {
        if (auto life = weak.lock()) life->with([&](SimPreparationService& s) { s.releaseSlot(sessionId); });
    });
    // Every stop request then arms the watcher that cancels a run that does not yield in time.
    ForcedStop::install(bridge, deps_.clock);
    deps_.controlRegistry.registerBridge(sessionId, bridge);

    // Copied out so that the factory can call it without `mutex_` held; a listener that reads the
    // service's state would otherwise deadlock.
    SessionsChanged sessionsChanged;
    {
        std::lock_guard lock(mutex_);
        sessionsChanged = onSessionsChanged_;
    }
    auto context = SimPreparationContextFactory::build(sessionId, *simulatorUDID, *simulatorName, eraseBeforeRun,
                                                       deps_.repository, deps_.resolveInstallFile, sessionsChanged,
                                                       deps_.clock);

    auto tracker = std::make_shared<StepProgressTracker>();
    const auto script = readScript(fetchQuietly(deps_.repository, sessionId), deps_.testCaseRepository);
    // A script that does not decode still shows the preflight step the run starts with.
    const auto trackerSteps = script.testCaseFound && script.steps.empty()
                                  ? ScriptStep::ensurePreflightFirst({})
                                  : script.steps;
    if (script.testCaseFound) {
        // States and brick types are parallel lists indexed by script step: three steps give three
        // pending states and three type names. Without a test case the tracker is still published,
        // but left as constructed.
        std::vector<std::string> brickTypes;
        for (const auto& step : trackerSteps) brickTypes.emplace_back(toRaw(step.brickType));
        tracker->setStepStates(std::vector<StepExecutionState>(trackerSteps.size(), StepExecutionState::pending()));
        tracker->setBrickTypes(std::move(brickTypes));
        tracker->setCurrentStepIndex(std::nullopt);
        tracker->setPhaseLabel(std::nullopt);
    }
    {
        std::lock_guard lock(mutex_);
        stepProgressTracker_ = tracker;
    }
    stepProgressTrackerChanged();
    deps_.progressRegistry.registerTracker(tracker, sessionId);

    {
        std::lock_guard lock(mutex_);
        controlBridge_ = bridge;
    }
    controlBridgeChanged();

    // One flag serves all sessions, so a launch made while another is still preparing finds it
    // already true and raises no signal.
    bool preparingChanged = false;
    {
        std::lock_guard lock(mutex_);
        preparingChanged = !isPreparingSimulator_;
        isPreparingSimulator_ = true;
    }
    if (preparingChanged) isPreparingSimulatorChanged(true);

    const PreparationSlot claimed{sessionId, true};
    bool slotMoved = false;
    {
        std::lock_guard lock(mutex_);
        slotMoved = slot_ != claimed;
        slot_ = claimed;
    }
    if (slotMoved) slotChanged(claimed);
    // Set after the slot is claimed and before the worker starts, so it cannot overwrite a label
    // that the run itself reports.
    setStepLabel(std::string(preparingLabel));

    auto run = std::make_unique<Run>();
    // Capturing `this` is sound because the destructor joins the worker before the members go.
    // `ended` is stored only after `runTask` has returned, so a launch made from the completion
    // callback sees its own run as unfinished and does not try to join the thread it is on.
    run->thread = std::jthread([this, context = std::move(context), bridge, tracker,
                                ended = run->ended](std::stop_token stop) mutable {
        runTask(std::move(context), std::move(bridge), std::move(tracker), std::move(stop));
        ended->store(true);
    });
    bool taskChanged = false;
    {
        std::lock_guard lock(mutex_);
        if (auto earlier = runs_.find(sessionId); earlier != runs_.end()) {
            // A relaunch of the same session: the earlier run is asked to stop and kept until it ends.
            earlier->second->thread.request_stop();
            // Moved aside rather than destroyed, since destroying it would join under `mutex_`.
            // The entry must also be gone before the `emplace` below, which leaves an existing key
            // untouched.
            replacedRuns_.push_back(std::move(earlier->second));
            runs_.erase(earlier);
        }
        runs_.emplace(sessionId, std::move(run));
        taskChanged = preparationTask_ != sessionId;
        preparationTask_ = sessionId;
    }
    if (taskChanged) preparationTaskChanged();
    reapEndedRuns();
}

void SimPreparationService::reapEndedRuns() {
    // Declared outside the locked block so that the threads are joined after `mutex_` is released.
    std::vector<std::unique_ptr<Run>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = runs_.begin(); it != runs_.end();) {
            if (it->second->ended->load()) {
                ended.push_back(std::move(it->second));
                it = runs_.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(replacedRuns_, [&](std::unique_ptr<Run>& run) {
            if (!run->ended->load()) return false;
            ended.push_back(std::move(run));
            return true;
        });
    }
    // Each of these has returned from its work: joining only waits for the thread to exit.
    ended.clear();
}

void SimPreparationService::cancelPreparation(const Uuid& sessionId) {
    bool taskChanged = false;
    {
        std::lock_guard lock(mutex_);
        if (auto run = runs_.find(sessionId); run != runs_.end()) run->second->thread.request_stop();
        // The current task is cleared only if this session still owns it. If A is cancelled after
        // B was launched, A's thread is asked to stop but B's task stays current.
        if (slot_.holds(sessionId) && preparationTask_ == sessionId) {
            preparationTask_.reset();
            taskChanged = true;
        }
    }
    if (taskChanged) preparationTaskChanged();
}

// Clearing the task makes a second call a no-op. The slot, label, tracker and bridge stay
// published until the worker reaches `finishSlot`.
void SimPreparationService::cancelPreparationTask() {
    {
        std::lock_guard lock(mutex_);
        if (!preparationTask_) return;
        if (auto run = runs_.find(*preparationTask_); run != runs_.end()) run->second->thread.request_stop();
        preparationTask_.reset();
    }
    preparationTaskChanged();
}

void SimPreparationService::runTask(SimPreparationContext context, std::shared_ptr<SessionControlBridge> bridge,
                                    std::shared_ptr<StepProgressTracker> tracker, std::stop_token stop) {
    const Uuid sessionId = context.sessionId;
    // Declared outside the block because the brick trace is built from it after the context's app
    // folder is gone.
    SimPipelineResult result;
    {
        // The unpacked app lives as long as this context: whichever way the run ends, it goes here.
        SimPreparationContextFactory::prepareApp(context, stop);

        PipelineCallbacks callbacks;
        callbacks.onStepLabel = [this, sessionId](const std::string& label) {
            // A later launch owns the label once it holds the slot.
            if (slot().holds(sessionId)) setStepLabel(label);
        };
        // The emulator preparation maps step states onto its tracker the same way.
        callbacks.onStepState = [tracker, forward = AvdPreparationPipeline::trackerForwarding(*tracker)](
                                    int index, const StepExecutionState& state,
                                    const std::optional<std::string>& label) { forward(index, state, label); };
        // Copies the callback under the lock and calls it afterwards, so the listener may call
        // back into the service.
        callbacks.onSessionsChanged = [this] {
            SessionsChanged f;
            {
                std::lock_guard lock(mutex_);
                f = onSessionsChanged_;
            }
            if (f) f();
        };
        callbacks.onScheduleFinalization = [this](const Uuid& id) {
            ScheduleFinalization f;
            {
                std::lock_guard lock(mutex_);
                f = onScheduleFinalization_;
            }
            if (f) f(id);
        };
        // The steps are final before the record says the run ended, so a view reading both agrees.
        callbacks.onScriptEnded = [tracker] { tracker->finishRemainingSteps(); };
        result = runPipeline(context, deps_, bridge, callbacks, stop);
        // A run that ended before its script did leaves its steps here.
        tracker->finishRemainingSteps();
        // Runs while the context is intact, since it needs the log paths, and before `finishSlot`,
        // so the session record is dealt with before the published state is cleared.
        settle(context, result);
        // Released here explicitly because `context` is a parameter and would otherwise keep the
        // folder until after the completion callback.
        context.extractionFolder.reset();
    }

    // Comes before the completion callback, so a callback that launches the next session does not
    // have its fresh claim and state wiped by this run.
    finishSlot(sessionId);

    const auto trace = brickTrace(result);
    SessionCompleted completed;
    {
        std::lock_guard lock(mutex_);
        completed = onSessionCompleted_;
    }
    if (completed) completed(sessionId, trace);
}

void SimPreparationService::settle(const SimPreparationContext& context, const SimPipelineResult& result) {
    const Uuid& sessionId = context.sessionId;
    const std::string id = sessionId.toString();
    // Success is judged by the absence of an error; the result's `success` flag is not consulted.
    if (!result.error) {
        simServiceLog().info("Pipeline succeeded for session " + id);
    } else {
        // Picks one of two endings. A cancelled run logs a warning, leaves `scriptSucceeded` empty
        // and becomes stopped; any other error logs an error, stores false and becomes completed.
        const bool cancelled = result.error->errorCase() == SimPipelineError::Case::cancelled;
        if (cancelled)
            simServiceLog().info("Pipeline cancelled for session " + id);
        else
            simServiceLog().warning("Pipeline completed with error for session " + id + ": " +
                                 result.error->textualForm());
        auto session = fetchQuietly(deps_.repository, sessionId);
        // Only a session still created or running is closed here. One that already has a final
        // status keeps it, even though the pipeline returned an error.
        if (session && (session->status() == TestSessionStatus::created ||
                        session->status() == TestSessionStatus::running)) {
            using Level = SessionLogService::LogLevel;
            appendPreparationEvent(
                deps_.clock, context.logSetup.logFileURL, std::nullopt, cancelled ? Level::warn : Level::error,
                cancelled ? "SESSION STOPPED — stopped before the first step"
                          : "SESSION COMPLETED — preparation failed before any script step (no steps run)");
            session->scriptSucceeded = cancelled ? std::nullopt : std::optional<bool>(false);
            try {
                // The script outcome is saved before the status moves, so a reader who sees the
                // final status can also find the outcome. If the save throws, the status is not
                // touched.
                deps_.repository.save(*session);
                deps_.repository.updateStatus(sessionId, cancelled ? TestSessionStatus::stopped
                                                                   : TestSessionStatus::completed);
            } catch (const std::exception&) {
                // the session stays as it was
            }
            // Listeners are told even when storing failed, as the attempt is over either way.
            SessionsChanged changed;
            {
                std::lock_guard lock(mutex_);
                changed = onSessionsChanged_;
            }
            if (changed) changed();
        }
    }
    // Reached on success, failure and cancellation alike.
    RunArtifactMirror::mirrorScreenshots(context.logSetup.folderURL, sessionId, 10);
}

void SimPreparationService::finishSlot(const Uuid& sessionId) {
    bool wasPreparing = false, hadLabel = false, hadTask = false, hadTracker = false, hadBridge = false;
    PreparationSlot now;
    {
        std::lock_guard lock(mutex_);
        // When the slot does not finish for this session, for example because a later launch has
        // claimed it, the published state belongs to another run and must be left alone.
        if (!slot_.finish(sessionId)) return;
        now = slot_;
        // Each old value is noted as it is cleared, all under one lock, so readers never see a
        // half-cleared state and only the parts that really changed are announced below.
        wasPreparing = std::exchange(isPreparingSimulator_, false);
        hadLabel = preparationStepLabel_.has_value();
        preparationStepLabel_.reset();
        hadTask = preparationTask_.has_value();
        preparationTask_.reset();
        hadTracker = static_cast<bool>(stepProgressTracker_);
        stepProgressTracker_.reset();
        hadBridge = static_cast<bool>(controlBridge_);
        controlBridge_.reset();
    }
    // Sent from the snapshot taken under the lock, since a new launch may already be changing
    // `slot_`.
    slotChanged(now);
    if (wasPreparing) isPreparingSimulatorChanged(false);
    if (hadLabel) preparationStepLabelChanged(std::nullopt);
    if (hadTask) preparationTaskChanged();
    if (hadTracker) stepProgressTrackerChanged();
    if (hadBridge) controlBridgeChanged();
}

} // namespace kelvora

/*
 * Runs each AVD preparation on a worker thread of its own and publishes its progress to observers.
 * A launch registers the control bridge, builds the context, claims the slot, creates the worker
 * and publishes, and only then lets the worker proceed. When the pipeline returns, the worker
 * settles the session, clears the published fields and reports completion. mutex_ guards those
 * fields and the worker list, and joinMutex_ guards joining; where both are needed, joinMutex_ is
 * taken first. Changes are gathered under mutex_ and emitted after its release.
 */
#include "preparation/android/AvdPreparationService.h"

#include <atomic>
#include <future>
#include <shared_mutex>
#include <thread>

#include "control/ForcedStop.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "logs/RunArtifactMirror.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "preparation/PreparationSteps.h"
#include "preparation/android/AvdScriptSource.h"
#include "preparation/ios/SimPreparationContextFactory.h"
#include "sessions/SessionCompletionService.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;

const AppLogger& serviceLog() {
    static const AppLogger logger("AvdPreparationService");
    return logger;
}

const AppLogger& factoryLog() {
    static const AppLogger logger("AvdPreparationContextFactory");
    return logger;
}

const char* flagText(bool value) { return value ? "true" : "false"; }

// Strips every slash at the end: "images/x//" becomes "images/x", and a path of slashes alone
// becomes empty.
std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

// The thread keeps a raw pointer to its Worker, so the object is held by unique_ptr and keeps its
// address when workers_ grows. It must be joined before it is destroyed, because destroying a
// joinable std::thread terminates the process.
struct AvdPreparationService::Worker {
    Uuid sessionId;
    std::uint64_t task = 0;
    std::stop_source stop;
    std::promise<void> published;
    // Set as the thread's last act, when it no longer needs mutex_, so a join that follows only
    // waits for the thread to return.
    std::atomic<bool> done{false};
    std::thread thread;
};

// How the bridge's closures reach the service without keeping it: cleared, under its lock,
// before the service goes.
struct AvdPreparationService::Lifeline {
    std::shared_mutex mutex;
    AvdPreparationService* service = nullptr;

    template <class F>
    void with(F&& f) {
        // Held for the whole call: several bridge calls may run side by side, while the
        // destructor's exclusive lock waits for them. f must not destroy the service, since the
        // destructor would then wait for a lock its own thread holds.
        std::shared_lock lock(mutex);
        if (service) f(*service);
    }
};

// The published fields a change touched, told to observers once the lock is released.
struct AvdPreparationService::Changes {
    std::optional<bool> isPreparingAvd;
    std::optional<PreparationSlot> slot;
    // The outer optional says whether the field was touched, the inner one is its new value. An
    // outer value holding an empty inner one announces a cleared label; an empty outer one sends
    // nothing.
    std::optional<std::optional<std::string>> label;
    std::optional<std::shared_ptr<StepProgressTracker>> tracker;
    std::optional<std::shared_ptr<SessionControlBridge>> bridge;
    std::optional<std::optional<std::uint64_t>> task;
};

AvdPreparationService::AvdPreparationService(Dependencies dependencies, AvdsProvider availableAvds,
                                             AvdPreparationPipeline::RunServices services)
    : dependencies_(std::move(dependencies)), services_(std::move(services)), lifeline_(std::make_shared<Lifeline>()) {
    lifeline_->service = this;
    availableAvdsProvider.set(std::move(availableAvds));
}

AvdPreparationService::~AvdPreparationService() {
    {
        // Waits for bridge calls already inside and turns later ones into no-ops. The join must
        // follow before any member goes, because running workers still use this object.
        std::unique_lock lock(lifeline_->mutex);
        lifeline_->service = nullptr;
    }
    waitForPreparations();
}

// Blocks until the runs have ended and does not itself ask them to stop. It must not be called on
// a worker thread, for instance from onSessionCompleted, because a thread cannot join itself.
void AvdPreparationService::waitForPreparations() {
    // Workers leave the list only under the join lock, so a worker found here stays while it is
    // joined; it stays listed meanwhile, so that its run can still be cancelled.
    std::lock_guard joining(joinMutex_);
    for (;;) {
        Worker* next = nullptr;
        {
            // Only the search holds mutex_. Joining under it would deadlock, as the worker takes
            // mutex_ for its labels and its final clean-up. A joined thread is no longer joinable,
            // so each pass finds another one until none is left.
            std::lock_guard lock(mutex_);
            for (const auto& worker : workers_)
                if (worker->thread.joinable()) {
                    next = worker.get();
                    break;
                }
        }
        if (!next) break;
        next->thread.join();
    }
    std::lock_guard lock(mutex_);
    workers_.clear();
}

// Called at each launch, so that ended threads do not pile up. A launch made from a worker's own
// completion callback does not join itself here, because that worker is not marked done yet.
void AvdPreparationService::reapFinishedWorkers() {
    // Someone waiting for every run (the teardown) joins these as well.
    std::unique_lock joining(joinMutex_, std::try_to_lock);
    if (!joining.owns_lock()) return;
    std::vector<std::unique_ptr<Worker>> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if ((*it)->done.load()) {
                // Taken out of the list first, so that joining and destroying happen without
                // mutex_.
                finished.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& worker : finished)
        if (worker->thread.joinable()) worker->thread.join();
}

// This getter and those below return copies taken under the lock, since a worker may change the
// fields at any time. Two calls in a row can therefore see different states.
bool AvdPreparationService::isPreparingAvd() const {
    std::lock_guard lock(mutex_);
    return isPreparingAvd_;
}

PreparationSlot AvdPreparationService::slot() const {
    std::lock_guard lock(mutex_);
    return slot_;
}

std::optional<std::string> AvdPreparationService::preparationStepLabel() const {
    std::lock_guard lock(mutex_);
    return preparationStepLabel_;
}

// The returned pointer keeps the tracker alive for the caller even after the run has cleared the
// field.
std::shared_ptr<StepProgressTracker> AvdPreparationService::stepProgressTracker() const {
    std::lock_guard lock(mutex_);
    return stepProgressTracker_;
}

std::shared_ptr<SessionControlBridge> AvdPreparationService::controlBridge() const {
    std::lock_guard lock(mutex_);
    return controlBridge_;
}

std::optional<std::uint64_t> AvdPreparationService::preparationTask() const {
    std::lock_guard lock(mutex_);
    return preparationTask_;
}

// To be called with mutex_ released, because an observer may call the getters from its handler and
// they lock it again.
void AvdPreparationService::publish(const Changes& changes) {
    if (changes.isPreparingAvd) isPreparingAvdChanged.emit(*changes.isPreparingAvd);
    if (changes.slot) slotChanged.emit(*changes.slot);
    if (changes.label) preparationStepLabelChanged.emit(*changes.label);
    if (changes.tracker) stepProgressTrackerChanged.emit(*changes.tracker);
    if (changes.bridge) controlBridgeChanged.emit(*changes.bridge);
    if (changes.task) preparationTaskChanged.emit(*changes.task);
}

void AvdPreparationService::setStepLabel(const std::optional<std::string>& label) {
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        // Compared before the assignment, so that repeating the same label sends no event.
        if (preparationStepLabel_ != label) changes.label = label;
        preparationStepLabel_ = label;
    }
    publish(changes);
}

// Reached through the bridge when the script is about to start, so the slot is given up while the
// run itself goes on. An event is sent only if the release changed the slot.
void AvdPreparationService::releaseSlot(const Uuid& sessionId) {
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        const auto before = slot_;
        slot_.release(sessionId);
        if (slot_ != before) changes.slot = slot_;
    }
    publish(changes);
}

AvdPreparationContext AvdPreparationService::buildContext(const Uuid& sessionId, const std::string& avdName,
                                                          bool wipeData, const std::optional<std::string>& avdPath) {
    const auto& locator = services_.tools.locator;
    AvdPreparationContext context;
    context.sessionId = sessionId;
    context.avdName = avdName;
    context.wipeData = wipeData;
    context.adbPath = locator.locateAdb().path;
    // The first entry with the name wins. Without a provider or a match this stays empty, and the
    // AVD then counts as not running and has no serial.
    std::optional<AvdInfo> listed;
    if (const auto provider = availableAvdsProvider.get()) {
        for (auto& info : provider())
            if (info.name == avdName) {
                listed = std::move(info);
                break;
            }
    }
    context.avdIsRunning = listed && listed->isRunning;
    if (context.avdIsRunning) context.serial = listed->emulatorSerial;
    // The caller's path wins over the listed one. With neither, the path stays empty and the
    // pipeline skips the wipe.
    context.resolvedAvdPath = avdPath ? avdPath : listed ? listed->avdPath : std::nullopt;
    // Root "/sdk" and directory "images/x/" give "/sdk/images/x". An unset or empty directory
    // leaves systemImagePath unset instead of letting it point at the SDK root.
    if (listed && listed->systemImageDir && !listed->systemImageDir->empty())
        context.systemImagePath = locator.locateSdkRoot().path + "/" + withoutTrailingSlashes(*listed->systemImageDir);
    factoryLog().info(" build() — session=" + sessionId.toString() + ", avd=" + avdName +
                      ", running=" + flagText(context.avdIsRunning) + ", serial=" + context.serial.value_or("nil") +
                      ", wipe=" + flagText(wipeData) + ", adbPath=" + context.adbPath);

    auto& sessions = *dependencies_.repository;
    try {
        // A failed read leaves the session empty and the build goes on; the log is then set up
        // without session details.
        context.session = sessions.fetch(sessionId);
    } catch (const std::exception&) {
        context.session.reset();
    }
    std::optional<SessionLogService::SessionDetails> details;
    if (context.session) details = SimPreparationContextFactory::sessionDetails(*context.session);
    context.logSetup = SessionLogService::makeLogSetup(sessionId, details, wipeData, *services_.tools.clock);
    try {
        // The listener is called inside the try, so only after the paths were stored. A failure is
        // logged and does not keep the run from starting.
        sessions.updateLogPaths(sessionId, context.logSetup.folderURL.string(), context.logSetup.logFileURL.string());
        if (const auto changed = onSessionsChanged.get()) changed();
    } catch (const std::exception& e) {
        factoryLog().error(std::string("Failed to update log paths: ") + e.what());
    }
    return context;
}

std::shared_ptr<StepProgressTracker> AvdPreparationService::makeTracker(const Uuid& sessionId) const {
    auto tracker = std::make_shared<StepProgressTracker>();
    std::optional<TestSession> session;
    try {
        session = dependencies_.repository->fetch(sessionId);
    } catch (const std::exception&) {
        session.reset();
    }
    const auto script = AvdScriptSource::load(session, *dependencies_.testCaseRepository);
    if (script.loaded) {
        std::vector<std::string> names;
        for (const auto& step : script.steps) names.emplace_back(toRaw(step.brickType));
        // One pending state for each step, in script order, with as many names as states: three
        // steps give three of each. A script that did not load leaves the tracker as it was
        // created.
        tracker->setStepStates(std::vector<StepExecutionState>(script.steps.size(), StepExecutionState::pending()));
        tracker->setBrickTypes(std::move(names));
        tracker->setCurrentStepIndex(std::nullopt);
        tracker->setPhaseLabel(std::nullopt);
    }
    return tracker;
}

// Reading the store, locating the tools and setting up the log happen on the caller's thread; only
// the pipeline run moves to the worker.
void AvdPreparationService::launchAvdPreparation(const Uuid& sessionId, const std::optional<std::string>& avdName,
                                                 bool wipeData, const std::optional<std::string>& avdPath) {
    if (!avdName) {
        serviceLog().warning("launchAvdPreparation() -- skipped, avdName is nil for session " + sessionId.toString());
        return;
    }
    reapFinishedWorkers();
    // Registered before the context is built: building it tells the sessions screen, whose own
    // coordinator then sees the session running and must find it held.
    auto bridge = std::make_shared<SessionControlBridge>(*services_.tools.clock);
    const std::weak_ptr<Lifeline> lifeline = lifeline_;
    // Holds the lifeline weakly and the session id by value. The bridge is shared with others and
    // may be called after the service is gone, in which case nothing happens.
    bridge->interruptPreparation.set([lifeline, sessionId] {
        if (const auto l = lifeline.lock()) l->with([&](AvdPreparationService& s) { s.cancelPreparation(sessionId); });
    });
    bridge->onScriptWillStart.set([lifeline, sessionId] {
        if (const auto l = lifeline.lock()) l->with([&](AvdPreparationService& s) { s.releaseSlot(sessionId); });
    });
    // Every stop request then arms the watcher that cancels a run that does not yield in time.
    ForcedStop::install(bridge, *services_.tools.clock);
    bridge->logcatCapture = dependencies_.logcatManager;
    (services_.controls ? *services_.controls : SessionControlRegistry::shared()).registerBridge(sessionId, bridge);
    auto context = buildContext(sessionId, *avdName, wipeData, avdPath);

    auto tracker = makeTracker(sessionId);
    StepProgressRegistry::shared().registerTracker(tracker, sessionId);

    AvdPreparationPipeline::RunInputs inputs;
    inputs.context = std::move(context);
    inputs.testFiles = dependencies_.testFileInfoRepository;
    inputs.fileStorage = dependencies_.fileStorageService;
    inputs.testCases = dependencies_.testCaseRepository;
    inputs.screenshotAnalyses = dependencies_.screenshotAnalysisRepository;
    inputs.sessions = dependencies_.repository;
    inputs.logcat = dependencies_.logcatManager;
    inputs.supervisor = dependencies_.supervisor;
    inputs.bridge = bridge;
    // Capturing this directly works here, unlike in the bridge's closures, because the callbacks
    // belong to the run and the destructor waits for the run to end.
    inputs.onStepLabel = [this](const std::string& label) { setStepLabel(label); };
    // Takes the tracker by reference; the worker's lambda holds the shared pointer for as long as
    // the run lasts.
    inputs.onStepState = AvdPreparationPipeline::trackerForwarding(*tracker);
    inputs.onScriptEnded = [tracker] { tracker->finishRemainingSteps(); };
    inputs.onSessionsChanged = [this] {
        if (const auto changed = onSessionsChanged.get()) changed();
    };
    inputs.onScheduleFinalization = [this](const Uuid& id) {
        if (const auto schedule = onScheduleFinalization.get()) schedule(id);
    };

    Changes changes;
    auto worker = std::make_unique<Worker>();
    worker->sessionId = sessionId;
    // Still valid after the move into workers_, since only the owning pointer moves, not the
    // object.
    Worker* running = worker.get();
    {
        std::lock_guard lock(mutex_);
        // Grows with each launch, so cancelPreparationTask can tell this run from an earlier one
        // of the same session.
        const auto task = ++nextTask_;
        changes.tracker = stepProgressTracker_ = tracker;
        changes.bridge = controlBridge_ = bridge;
        if (!isPreparingAvd_) changes.isPreparingAvd = true;
        isPreparingAvd_ = true;
        const PreparationSlot claimed{sessionId, true};
        if (slot_ != claimed) changes.slot = claimed;
        // A launch takes the slot whoever held it. An earlier run goes on, but the published
        // fields now describe this one.
        slot_ = claimed;
        const std::optional<std::string> label = "Preparing AVD…";
        if (preparationStepLabel_ != label) changes.label = label;
        preparationStepLabel_ = label;
        changes.task = preparationTask_ = task;
        running->task = task;
        // The run waits until the launch is published, so that its own writes come after it.
        running->thread = std::thread(
            [this, running, go = running->published.get_future(), inputs = std::move(inputs), tracker]() mutable {
                go.wait();
                runPreparation(running->stop.get_token(), inputs, tracker);
                running->done = true;
            });
        workers_.push_back(std::move(worker));
    }
    publish(changes);
    running->published.set_value();
}

void AvdPreparationService::cancelPreparation(const Uuid& sessionId) {
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        // The stop reaches each worker of the session, whether or not the session still holds the
        // slot. The published task is cleared only if it does, since otherwise the task may belong
        // to another session's launch.
        for (auto& worker : workers_)
            if (worker->sessionId == sessionId) worker->stop.request_stop();
        if (slot_.holds(sessionId) && preparationTask_) {
            preparationTask_.reset();
            changes.task = preparationTask_;
        }
    }
    publish(changes);
}

bool AvdPreparationService::hasPreparationTask() const {
    std::lock_guard lock(mutex_);
    return preparationTask_.has_value();
}

// Goes by the published task, not by session: with task 7 published, only worker 7 is asked to
// stop. A second call finds no task and returns without an event.
void AvdPreparationService::cancelPreparationTask() {
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        if (!preparationTask_) return;
        for (auto& worker : workers_)
            if (worker->task == *preparationTask_) worker->stop.request_stop();
        preparationTask_.reset();
        changes.task = preparationTask_;
    }
    publish(changes);
}

void AvdPreparationService::runPreparation(std::stop_token stop, const AvdPreparationPipeline::RunInputs& inputs,
                                           const std::shared_ptr<StepProgressTracker>& tracker) {
    const auto& context = inputs.context;
    // Returns only when the run is over. The session is settled before the fields are cleared and
    // completion is reported, so observers are told about a record already dealt with.
    const auto result = AvdPreparationPipeline::run(inputs, stop, services_);
    // A run that ended before its script did leaves its steps here.
    tracker->finishRemainingSteps();
    settleSession(context, result);
    RunArtifactMirror::mirrorScreenshots(context.logSetup.folderURL, context.sessionId,
                                         RunArtifactMirror::defaultKeepCount);

    Changes changes;
    {
        std::lock_guard lock(mutex_);
        // Decides whether the fields are still this run's to clear. Once a later launch has
        // claimed the slot, they describe that launch and must stay.
        if (slot_.finish(context.sessionId)) {
            changes.slot = slot_;
            if (isPreparingAvd_) changes.isPreparingAvd = false;
            isPreparingAvd_ = false;
            // The typed empty optional marks the label as touched and now empty. A bare nullopt
            // would leave the outer optional empty, and no event would be sent.
            if (preparationStepLabel_) changes.label = std::optional<std::string>();
            preparationStepLabel_.reset();
            if (preparationTask_) changes.task = std::optional<std::uint64_t>();
            preparationTask_.reset();
            changes.tracker = stepProgressTracker_ = nullptr;
            changes.bridge = controlBridge_ = nullptr;
        }
    }
    publish(changes);

    // A run that never reached the engine gives an empty trace; its completion is reported all the
    // same.
    const auto trace = result.scriptResult ? SessionCompletionService::brickTrace(result.scriptResult->stepOutcomes)
                                           : std::vector<BrickTraceEntry>{};
    if (const auto completed = onSessionCompleted.get()) completed(context.sessionId, trace);
}

// Gives an end to sessions whose run returned an error. A run whose script was executed carries
// none, even when the script failed, and returns at once.
void AvdPreparationService::settleSession(const AvdPreparationContext& context, const PipelineResult& result) {
    const auto id = context.sessionId.toString();
    if (!result.error) {
        serviceLog().info("Pipeline succeeded for session " + id);
        return;
    }
    const bool cancelled = result.error->errorCase() == PipelineError::Case::cancelled;
    if (cancelled)
        serviceLog().info("Pipeline cancelled for session " + id);
    else
        serviceLog().warning("Pipeline completed with error for session " + id + ": " +
                             result.error->debugDescription());

    auto& sessions = *dependencies_.repository;
    std::optional<TestSession> session;
    try {
        session = sessions.fetch(context.sessionId);
    } catch (const std::exception&) {
        // Without the stored record it is unknown whether the session is still open, so nothing is
        // written.
        return;
    }
    // A session another component has already closed keeps its end.
    if (!session || (session->status() != TestSessionStatus::created &&
                     session->status() != TestSessionStatus::running))
        return;
    Clock& clock = *services_.tools.clock;
    if (cancelled)
        appendPreparationEvent(clock, context.logSetup.logFileURL, std::nullopt, Level::warn,
                               "SESSION STOPPED — stopped before the first step");
    else
        appendPreparationEvent(clock, context.logSetup.logFileURL, std::nullopt, Level::error,
                               "SESSION COMPLETED — preparation failed before any script step (no steps run)");
    // Failures leave the stored record as it is; the owner's views show that.
    try {
        // A stop leaves the verdict empty, as nothing was judged. A failed preparation stores
        // false, which marks it as unsuccessful although its status becomes completed.
        session->scriptSucceeded = cancelled ? std::nullopt : std::optional<bool>(false);
        // Saved before the status update, because this copy still holds the old status; saving it
        // afterwards could put that back over the new one.
        sessions.save(*session);
    } catch (const std::exception&) {
    }
    // A try block of its own, so that the status is still updated when the save above failed.
    try {
        sessions.updateStatus(context.sessionId, cancelled ? TestSessionStatus::stopped : TestSessionStatus::completed);
    } catch (const std::exception&) {
    }
    // Told whether or not the two writes succeeded.
    if (const auto changed = onSessionsChanged.get()) changed();
}

} // namespace kelvora

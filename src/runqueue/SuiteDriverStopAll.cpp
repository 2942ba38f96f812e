// Stop all and the shutdown of the queue devices (sign-out), members of SuiteDriverViewModel.
#include <algorithm>
#include <cmath>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "preparation/PreparationSteps.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& suiteDriverStopAllLog() {
    static const AppLogger instance("SuiteDriverViewModel");
    return instance;
}

Duration seconds(double s) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

std::string wholeSeconds(double s) { return std::to_string(static_cast<long long>(std::trunc(s))); }

} // namespace

void SuiteDriverViewModel::stopAll(StopInitiator initiator) {
    bool watcherWasRunning = false;
    std::optional<ScheduledWork> watcher;
    std::set<Uuid> known;
    std::vector<RunPlanExecution> executions;
    SessionResolver resolver;
    ShutdownDevice shutdown;
    WaitUntilStopped wait;
    double landing = 20.0;
    withState([&](State& s) {
        s.isStoppingAll = true;
        watcher = std::exchange(s.watcher, std::nullopt);
        watcherWasRunning = watcher.has_value();
        s.completionWatcherRunning = false;
        executions = executionsOf(s.pipeline);
        for (const auto& e : executions) {
            known.insert(e.id);
            if (e.initiator != RunInitiator::mcp) continue;
            const auto started = std::find_if(e.queueItems.begin(), e.queueItems.end(),
                                              [](const RunPlanQueueItem& i) { return i.sessionId.has_value(); });
            auto& entry = s.connectorRunMemory[e.id];
            if (!entry.sessionId && started != e.queueItems.end()) entry.sessionId = started->sessionId;
            recordReason(s, testDriverClosedReason, e.id);
        }
        resolver = s.sessionResolver;
        shutdown = s.onShutdownDevice;
        wait = s.waitUntilStopped;
        landing = s.stopLandingTimeout;
    });
    // Waits for a tick in progress, so never under the lock; ticks start no case from now on.
    if (watcher) watcher->cancel();

    std::vector<LiveRun> live;
    for (const auto& e : executions) {
        for (const auto& item : e.queueItems) {
            if (item.status != RunPlanCaseStatus::running || !item.sessionId) continue;
            if (auto bridge = deps_.bridges.bridge(*item.sessionId))
                live.push_back(LiveRun{*item.sessionId, std::move(bridge), e.device});
        }
    }
    const auto resolve = [&](const Uuid& id) { return resolver ? resolver(id) : std::nullopt; };

    // Every run is asked to stop before the first wait.
    for (const auto& run : live) {
        const auto session = resolve(run.sessionId);
        if (session && session->logFilePath)
            appendPreparationEvent(deps_.clock, *session->logFilePath, std::nullopt, SessionLogService::LogLevel::warn,
                                   "DRIVER WINDOW CLOSED — user closed the session driver window");
        run.bridge->requestStop(false, true, initiator);
    }
    for (const auto& run : live) landStop(run, landing, wait);

    withState([&](State& s) {
        const bool wasBusy = !s.pipeline.isEmpty();
        if (s.pipeline.current && !known.contains(s.pipeline.current->id)) {
            // Enqueued while the driver stood idle during the stop: it and what came after stay.
            std::vector<Uuid> stale;
            for (const auto& e : s.pipeline.pending)
                if (known.contains(e.id)) stale.push_back(e.id);
            for (const auto& id : stale) removePending(s, id);
            return;
        }
        s.changePipeline([&](SuiteDriverPipeline& p) { p.stopAll(deps_.clock.now()); });
        if (wasBusy) becameIdle(s);
    });

    if (shutdown) {
        for (const auto& run : live) {
            try {
                shutdown(resolve(run.sessionId), run.device, false, {});
            } catch (const std::exception& e) {
                suiteDriverStopAllLog().error(std::string("device shutdown failed: ") + e.what());
            }
        }
    }
    withState([&](State& s) {
        const auto& leftover = s.liveLeftoverFromLastExecution;
        if (!leftover || !leftover->sessionId) return;
        const auto stopped = std::any_of(live.begin(), live.end(),
                                         [&](const LiveRun& run) { return run.sessionId == *leftover->sessionId; });
        if (stopped) s.liveLeftoverFromLastExecution.reset();
    });
    finishStopAll(watcherWasRunning, known);
}

void SuiteDriverViewModel::landStop(const LiveRun& run, double timeout, const WaitUntilStopped& wait) {
    const auto deadline = deps_.clock.deadlineAfter(seconds(timeout));
    if (wait) wait(run.bridge, timeout);
    const auto left = std::chrono::duration<double>(deadline - deps_.clock.steadyNow()).count();
    const bool settled = waitForSessionToSettle(run.sessionId, std::max(0.0, left));
    if (!run.bridge->isExecuting.get() && !run.bridge->isRunInFlight.get() && settled) return;
    suiteDriverStopAllLog().warning("🪟 Stop all — run " + run.sessionId.toString() + " did not land its stop in " +
                     wholeSeconds(timeout) + " s; the armed force is cancelling its task");
    const double secondChance = std::min(timeout, secondChanceLimit);
    if (wait) wait(run.bridge, secondChance);
    waitForSessionToSettle(run.sessionId, secondChance);
}

bool SuiteDriverViewModel::waitForSessionToSettle(const Uuid& sessionId, double timeoutSeconds) {
    SessionResolver resolver;
    withState([&](State& s) { resolver = s.sessionResolver; });
    const auto deadline = deps_.clock.deadlineAfter(seconds(timeoutSeconds));
    while (deps_.clock.steadyNow() < deadline) {
        const auto session = resolver ? resolver(sessionId) : std::nullopt;
        if (!session) return true;
        if (session->statusRaw != "created" && session->statusRaw != "running") return true;
        deps_.clock.sleepFor(std::min<Duration>(settlePollInterval, deadline - deps_.clock.steadyNow()));
    }
    const auto session = resolver ? resolver(sessionId) : std::nullopt;
    if (!session) return true;
    const auto status = session->status();
    return status != TestSessionStatus::created && status != TestSessionStatus::running;
}

void SuiteDriverViewModel::finishStopAll(bool watcherWasRunning, const std::set<Uuid>& knownExecutions) {
    const bool startNew = withState([&](State& s) {
        s.isStoppingAll = false;
        if (watcherWasRunning) startWatcher(s);  // a watcher started meanwhile stays the one
        return s.pipeline.current && !knownExecutions.contains(s.pipeline.current->id);
    });
    if (startNew) startCurrentCaseIfReady();
}

bool SuiteDriverViewModel::hasActiveWork() const {
    std::lock_guard lock(mutex_);
    return !state_.pipeline.isEmpty();
}

void SuiteDriverViewModel::shutdownQueueDevices() {
    ShutdownDevice shutdown;
    SessionResolver resolver;
    std::vector<RunPlanExecution> executions;
    std::optional<Leftover> leftover;
    const bool installed = withState([&](State& s) {
        if (!s.onShutdownDevice) return false;
        shutdown = s.onShutdownDevice;
        resolver = s.sessionResolver;
        executions = executionsOf(s.pipeline);
        leftover = std::exchange(s.liveLeftoverFromLastExecution, std::nullopt);
        return true;
    });
    if (!installed) return;
    const auto resolve = [&](const Uuid& id) { return resolver ? resolver(id) : std::nullopt; };

    std::set<Uuid> seen;
    std::set<Uuid> collected;
    std::vector<std::pair<std::optional<TestSession>, RunQueueDevice>> devices;
    for (const auto& e : executions) {
        for (const auto& item : e.queueItems) {
            if (!item.sessionId || !seen.insert(*item.sessionId).second) continue;
            if (!deps_.bridges.bridge(*item.sessionId)) continue;
            collected.insert(*item.sessionId);
            devices.emplace_back(resolve(*item.sessionId), e.device);
        }
    }
    // The leftover goes unless its device is already in the list: a leftover whose session
    // has lost its bridge is still a running device.
    if (leftover) {
        if (!leftover->sessionId)
            devices.emplace_back(std::nullopt, leftover->device);
        else if (!collected.contains(*leftover->sessionId))
            devices.emplace_back(resolve(*leftover->sessionId), leftover->device);
    }
    for (const auto& [session, device] : devices) {
        try {
            shutdown(session, device, false, {});
        } catch (const std::exception& e) {
            suiteDriverStopAllLog().error(std::string("device shutdown failed: ") + e.what());
        }
    }
    if (deps_.settings.allowMultipleEmulators.get()) return;
    SweepEmulators sweep;
    withState([&](State& s) { sweep = s.onSweepEmulators; });
    if (sweep) sweep();
}

} // namespace kelvora

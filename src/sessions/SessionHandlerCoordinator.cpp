/*
 * Builds the session handlers and monitors, then connects them so that an event in one becomes a
 * call on another. A session enters through startSession, which opens a window and uses the run
 * handler, or through runQueuedCase, which marks it running itself; launchPreparation then hands a
 * stored session to the service for its platform. Callbacks hold a weak handle from guard_, and
 * reactions that must not run on the calling thread are posted to the lifecycle queue. mutex_
 * covers the AVD provider and the list of known simulators.
 */
#include "sessions/SessionHandlerCoordinator.h"

#include <exception>

#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/script/BrickCatalogue.h"
#include "domain/script/ScriptStep.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "sessions/SessionExportImportHandlerProtocol.h"
#include "sessions/TestSessionDriverWindowCoordinatorProtocol.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"
#include "support/SerialWorkQueue.h"

namespace kelvora {

namespace {

// Built on first use and shared by the members here, including the static scriptNeedsAdbRoot,
// which has no object to take a logger from.
const AppLogger& sessionHandlerCoordinatorLog() {
    static const AppLogger logger("SessionHandlerCoordinator");
    return logger;
}

} // namespace

// Members are initialised in the order of their declaration, so deps_ and services_ must stay
// declared before the handlers and monitors that are built from them. Both parameters are moved
// from first; the later initialisers and the body have to read the members instead.
SessionHandlerCoordinator::SessionHandlerCoordinator(Dependencies deps, Collaborators collaborators)
    : deps_(std::move(deps)),
      services_(std::move(collaborators)),
      rerunHandler(services_.rerunHandler),
      finalizationHandler({deps_.repository, deps_.lifecycle, deps_.scheduler, deps_.clock, deps_.settings,
                           deps_.bridges}),
      terminationHandler({deps_.repository, deps_.screenshotAnalysisRepository, deps_.logcat, deps_.clock,
                          deps_.bridges, deps_.steps}),
      reviewHandler({deps_.repository, deps_.screenshotAnalysisRepository, deps_.tasks, services_.resolveLocally,
                     services_.makeArtifactLoader}),
      visibilityHandler(deps_.repository, deps_.clock),
      runHandler(deps_.repository, services_.trackUsage),
      avdMonitor_({deps_.repository, deps_.lifecycle, deps_.scheduler, deps_.bridges}, deps_.avdSupervisor),
      deviceMonitor_({deps_.repository, deps_.lifecycle, deps_.scheduler, deps_.bridges},
                     [&] {
                         // The lambda is called on the spot to build the list. A host without a
                         // simulator supervisor gets a list with the AVD supervisor alone, so the
                         // monitor is not handed a null entry for it.
                         std::vector<std::shared_ptr<DeviceSupervisorProtocol>> supervisors{deps_.avdSupervisor};
                         if (deps_.simSupervisor) supervisors.push_back(deps_.simSupervisor);
                         return supervisors;
                     }(),
                     deps_.liveness) {
    if (services_.deviceRelease) terminationHandler.setDeviceRelease(services_.deviceRelease, deps_.tasks);
    // Until the screens wire their callbacks, a completion still reaches the planner.
    terminationHandler.onSessionCompleted = services_.onSessionCompleted;
    for (PreparationServiceProtocol* service :
         {static_cast<PreparationServiceProtocol*>(services_.avdPreparationService.get()),
          static_cast<PreparationServiceProtocol*>(services_.simPreparationService.get())})
        if (service) service->setOnSessionCompleted(services_.onSessionCompleted);
    // Gives the re-run handler and the AVD preparation service a provider that answers with an
    // empty list until a caller sets another one.
    setAvailableAvdsProvider([] { return std::vector<AvdInfo>(); });
    if (rerunHandler) {
        // Captures the test case repository and not the coordinator, so no guard is needed here.
        // The repository must outlive the re-run handler, which is shared and may live on after
        // this object.
        rerunHandler->setScriptNeedsAdbRootProvider(
            [&testCases = deps_.testCaseRepository](const std::optional<Uuid>& id) {
                return scriptNeedsAdbRoot(id, testCases);
            });
        // The list is copied under the lock and returned after its release. Before the first
        // listing has finished, or once the coordinator has gone, the answer is an empty list.
        rerunHandler->setAvailableSimulatorsProvider([weak = guard_.weak()] {
            std::vector<SimulatorInfo> simulators;
            weak.with([&](SessionHandlerCoordinator& c) {
                std::lock_guard lock(c.mutex_);
                simulators = c.knownSimulators_;
            });
            return simulators;
        });
    }
    services_.driverWindowCoordinator->setTestCaseRepository(&deps_.testCaseRepository);
}

SessionHandlerCoordinator::~SessionHandlerCoordinator() {
    // Comes first so that callbacks arriving from here on find no owner, while the handlers and
    // monitors they would use are still whole.
    guard_.reset();
    // The windows read the finalization handler: they go before it.
    services_.driverWindowCoordinator->closeDriverWindows();
}

// The lock covers the assignment only; the handler and the service are called after its release,
// so neither runs with mutex_ held. The provider is copied for the first two receivers and moved
// into the last one, an order to keep when another receiver is added.
void SessionHandlerCoordinator::setAvailableAvdsProvider(AvailableAvdsProvider provider) {
    {
        std::lock_guard lock(mutex_);
        availableAvdsProvider_ = provider;
    }
    if (rerunHandler) rerunHandler->setAvailableAvdsProvider(provider);
    services_.avdPreparationService->setAvailableAvdsProvider(std::move(provider));
}

// Returns a copy, so the caller can run the provider without holding mutex_.
SessionHandlerCoordinator::AvailableAvdsProvider SessionHandlerCoordinator::availableAvdsProvider() const {
    std::lock_guard lock(mutex_);
    return availableAvdsProvider_;
}

// Replaces the completion callbacks the constructor set and fills in the rest. The lambdas capture
// the weak handle instead of this, because the collaborators are shared and can outlive the
// coordinator.
void SessionHandlerCoordinator::wireCallbacks(std::function<void()> onSessionsChanged,
                                              std::function<void(const std::string&)> onError,
                                              SessionCompleted onSessionCompleted) {
    const Weak weak = guard_.weak();
    auto& windows = *services_.driverWindowCoordinator;

    runHandler.onError = onError;
    runHandler.onSessionsChanged = onSessionsChanged;
    // The window receives a start callback here, so the run begins when the window calls it.
    // startSession passes an empty one and starts the run itself. The id is copied because the
    // session reference may no longer be valid by then.
    runHandler.onOpenDriverWindow = [weak](const TestSession& session) {
        weak.with([&](SessionHandlerCoordinator& c) {
            const auto id = session.id;
            c.driverWindowCoordinator().openDriverWindow(session, c.finalizationHandler, [weak, id] {
                weak.with([&](SessionHandlerCoordinator& owner) { owner.runHandler.startSession(id); });
            });
        });
    };
    runHandler.onLaunchPreparation = [weak](const Uuid& id) {
        weak.with([&](SessionHandlerCoordinator& c) { c.openDriverWindowAndLaunch(id); });
    };
    runHandler.onPresentRerunSheet = [weak](const TestSession& session) {
        weak.with([&](SessionHandlerCoordinator& c) {
            // Without a re-run handler the request is dropped silently.
            if (c.rerunHandler) c.rerunHandler->presentRerunSheet(session);
        });
    };

    if (rerunHandler) rerunHandler->setReporters(onError, onSessionsChanged);

    finalizationHandler.onStopAvdAndTerminate = [weak](const Uuid& id) {
        weak.with([&](SessionHandlerCoordinator& c) {
            c.terminationHandler.stopDeviceAndTerminate(id, TerminationCause::finalized);
        });
    };

    terminationHandler.onError = onError;
    terminationHandler.onSessionsChanged = onSessionsChanged;
    terminationHandler.onCancelFinalizationTimers = [weak](const Uuid& id) {
        weak.with([&](SessionHandlerCoordinator& c) { c.finalizationHandler.cancelFinalizationTimers(id); });
    };
    // Joins the planner and the screen into one function, planner first. Setting only the screen's
    // callback would cut off the planner that the constructor had connected. Termination and both
    // preparation services get the same function, so a completion is passed on alike whichever of
    // them reports it.
    const SessionCompleted completion = [planner = services_.onSessionCompleted, onSessionCompleted](
                                            const Uuid& id, const std::vector<BrickTraceEntry>& trace) {
        if (planner) planner(id, trace);
        if (onSessionCompleted) onSessionCompleted(id, trace);
    };
    terminationHandler.onSessionCompleted = completion;

    if (services_.exportImportHandler) {
        services_.exportImportHandler->setOnError(onError);
        services_.exportImportHandler->setOnSessionsChanged(onSessionsChanged);
    }
    reviewHandler.onError = onError;
    visibilityHandler.onError = onError;
    visibilityHandler.onSessionsChanged = onSessionsChanged;

    // The finalization handler works on the lifecycle queue; the services call from their threads.
    const auto scheduleFinalization = [weak, &queue = deps_.lifecycle](const Uuid& id) {
        // The guard is asked when the queued job runs, not when it is posted, since the
        // coordinator may go while the job waits. The queue itself is held by reference and must
        // outlive the services.
        queue.async([weak, id] {
            weak.with([&](SessionHandlerCoordinator& c) { c.finalizationHandler.scheduleFinalizationTimeout(id); });
        });
    };
    for (PreparationServiceProtocol* service :
         {static_cast<PreparationServiceProtocol*>(services_.avdPreparationService.get()),
          static_cast<PreparationServiceProtocol*>(services_.simPreparationService.get())}) {
        service->setOnSessionsChanged(onSessionsChanged);
        service->setOnSessionCompleted(completion);
        service->setOnScheduleFinalization(scheduleFinalization);
    }

    // This monitor sees the AVD slot alone and cancels on the AVD service alone; the device
    // monitor below looks at both slots and cancels on both services.
    avdMonitor_.setPreparingSessionIdProvider([weak] {
        std::optional<Uuid> id;
        weak.with([&](SessionHandlerCoordinator& c) { id = c.preparingAvdSessionId(); });
        return id;
    });
    avdMonitor_.setOnCancelPreparation(
        [weak](const Uuid& id) { weak.with([&](SessionHandlerCoordinator& c) { c.cancelAvdPreparation(id); }); });
    avdMonitor_.setOnTerminateSession(
        [weak](const Uuid& id) { weak.with([&](SessionHandlerCoordinator& c) { c.handleAvdClosedExternally(id); }); });
    deviceMonitor_.setPreparingSessionIdProvider([weak] {
        std::optional<Uuid> id;
        weak.with([&](SessionHandlerCoordinator& c) { id = c.preparingDeviceSessionId(); });
        return id;
    });
    deviceMonitor_.setOnCancelPreparation(
        [weak](const Uuid& id) { weak.with([&](SessionHandlerCoordinator& c) { c.cancelSessionPreparations(id); }); });
    deviceMonitor_.setOnTerminateSession([weak](const Uuid& id) {
        weak.with([&](SessionHandlerCoordinator& c) { c.handleDeviceClosedExternally(id); });
    });

    // The window closes on the UI thread; the reaction joins the other session ends on the queue.
    windows.setOnTerminate([weak, &queue = deps_.lifecycle](const Uuid& id) {
        queue.async([weak, id] { weak.with([&](SessionHandlerCoordinator& c) { c.handleDriverWindowClosed(id); }); });
    });
}

// A failed read gives the same answer as a missing record, so it suits only callers that have
// nothing to report to the user.
std::optional<TestSession> SessionHandlerCoordinator::fetchQuietly(const Uuid& sessionId) const {
    try {
        return deps_.repository.fetch(sessionId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// True means the record is in the repository, whether inserted now or found there already. On
// false the error has been reported through runHandler.onError, so callers just stop.
bool SessionHandlerCoordinator::saveNewSession(const TestSession& session) {
    try {
        // Handing over the same record again saves nothing: the stored one may have moved on.
        if (!deps_.repository.fetch(session.id)) deps_.repository.insert(session);
    } catch (const std::exception& e) {
        if (runHandler.onError) runHandler.onError(std::string("Failed to save session: ") + e.what());
        return false;
    }
    return true;
}

// The record is stored before the window opens and the run starts, because the run handler is
// given only the id. After a failed save neither step happens.
void SessionHandlerCoordinator::startSession(const TestSession& session) {
    if (!saveNewSession(session)) return;
    driverWindowCoordinator().openDriverWindow(session, finalizationHandler, {});
    runHandler.startSession(session.id);
}

// Does its own status change, usage tracking and change report, since this route does not call
// runHandler.startSession. If marking the session as running fails, the record saved just before
// stays in the repository and nothing is launched.
bool SessionHandlerCoordinator::runQueuedCase(const TestSession& session) {
    if (!saveNewSession(session)) return false;
    try {
        deps_.repository.updateStatus(session.id, TestSessionStatus::running);
    } catch (const std::exception& e) {
        if (runHandler.onError) runHandler.onError(std::string("Failed to start session: ") + e.what());
        return false;
    }
    SessionRunHandler::trackSessionRun(services_.trackUsage);
    if (runHandler.onSessionsChanged) runHandler.onSessionsChanged();
    launchPreparationInPlace(session.id);
    return true;
}

void SessionHandlerCoordinator::openDriverWindowAndLaunch(const Uuid& sessionId) { launchPreparation(sessionId, true); }

void SessionHandlerCoordinator::launchPreparationInPlace(const Uuid& sessionId) { launchPreparation(sessionId, false); }

// Works from the stored record, read again by id, and not from a copy the caller may hold. A
// failed read returns without a log line, while a missing record is logged with the name of the
// entry point, chosen by openWindow.
void SessionHandlerCoordinator::launchPreparation(const Uuid& sessionId, bool openWindow) {
    std::optional<TestSession> session;
    try {
        session = deps_.repository.fetch(sessionId);
    } catch (const std::exception&) {
        return;
    }
    if (!session) {
        sessionHandlerCoordinatorLog().warning(std::string(openWindow ? "openDriverWindowAndLaunch()" : "launchPreparationInPlace()") +
                      " — session not found: " + sessionId.toString());
        return;
    }
    // The window is opened before the preparation is launched. With openWindow false this step
    // alone is left out.
    if (openWindow) driverWindowCoordinator().openDriverWindow(*session, finalizationHandler, {});
    if (session->platform() == Platform::iOS)
        simPreparationService().launchSimulatorPreparation(sessionId, session->simulatorUdid, session->simulatorName,
                                                           session->wipeData);
    else
        avdPreparationService().launchAvdPreparation(sessionId, session->avdName, session->wipeData,
                                                     session->avdPath);
}

// Takes no session id: whatever either service is preparing is cancelled, unlike
// cancelSessionPreparations, which leaves other sessions alone.
void SessionHandlerCoordinator::terminateAllActivity() {
    avdPreparationService().cancelPreparationTask();
    simPreparationService().cancelPreparationTask();
    deps_.logcat.terminateAll();
}

void SessionHandlerCoordinator::startDeviceMonitoring() {
    avdMonitor_.start();
    deviceMonitor_.start();
    deps_.avdSupervisor->startPolling();
    if (deps_.simSupervisor) deps_.simSupervisor->startPolling();
    // Only posts the listing, so the simulators become known some time after this call returns.
    refreshKnownSimulators();
}

void SessionHandlerCoordinator::refreshKnownSimulators() {
    // The discover function is copied into the task, so the listing needs no live coordinator;
    // only storing the result does. If the coordinator has gone by then, the result is dropped.
    deps_.tasks.post([weak = guard_.weak(), discover = services_.discoverSimulators](std::stop_token stop) {
        std::vector<SimulatorInfo> simulators;
        try {
            simulators = discover ? discover(stop) : IosSimulatorCatalogProvider::status(stop).simulators();
        } catch (const std::exception& e) {
            // The list is still empty at this point and is stored all the same, so a failed
            // listing replaces the one known before.
            sessionHandlerCoordinatorLog().warning(std::string("simulator listing failed: ") + e.what());
        }
        weak.with([&](SessionHandlerCoordinator& c) {
            std::lock_guard lock(c.mutex_);
            c.knownSimulators_ = std::move(simulators);
        });
    });
}

// No id, a failed read and an unknown test case all answer false, so a caller cannot tell them
// from a script that needs no root.
bool SessionHandlerCoordinator::scriptNeedsAdbRoot(const std::optional<Uuid>& testCaseId,
                                                   const TestCaseRepositoryProtocol& testCaseRepository) {
    if (!testCaseId) return false;
    std::optional<TestCase> testCase;
    try {
        testCase = testCaseRepository.fetch(*testCaseId);
    } catch (const std::exception&) {
        return false;
    }
    if (!testCase) return false;
    // The first brick that needs root settles it: with three steps of which the second needs root,
    // the third is not looked at. An empty script gives false.
    for (const auto& step : ScriptStep::decodeSteps(testCase->testScript).steps)
        if (BrickCatalogue::entry(step.brickType).descriptor.requiresAdbRoot) return true;
    return false;
}

} // namespace kelvora

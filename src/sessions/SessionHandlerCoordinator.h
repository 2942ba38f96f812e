#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/ios/SimulatorInfo.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "domain/script/BrickTraceEntry.h"
#include "sessions/DeviceMonitor.h"
#include "sessions/OwnerGuard.h"
#include "sessions/PreparationServiceProtocols.h"
#include "sessions/SessionFinalizationHandler.h"
#include "sessions/SessionRerunning.h"
#include "sessions/SessionReviewHandler.h"
#include "sessions/SessionRunHandler.h"
#include "sessions/SessionTerminationHandler.h"
#include "sessions/SessionVisibilityHandler.h"
#include "support/Uuid.h"

namespace kelvora {

class AppSettings;
class BackgroundTasks;
class DeviceLivenessRegistry;
class Scheduler;
class ScreenshotAnalysisRepositoryProtocol;
class SerialWorkQueue;
class SessionControlRegistry;
class SessionDeviceRelease;
class SessionExportImportHandlerProtocol;
class StepProgressRegistry;
class TestCaseRepositoryProtocol;
class TestSessionDriverWindowCoordinatorProtocol;
class TestSessionRepositoryProtocol;
class UserDefaults;
struct TestSession;

// The hub of the session lifecycle behind the sessions screen. Owns the run, re-run,
// finalization, termination, review and visibility handlers and the two device monitors,
// drives the two preparation services and the driver windows, and connects their callbacks to
// each other and to its owner.
//
// Threads: the entry points return at once on the caller's (UI) thread; the device reactions,
// the finalization and the terminations run on the lifecycle queue; the stop after a closed
// driver window waits in a background task; the reconciliation blocks and runs off the UI
// thread. Every installed callback reaches the coordinator through its guard: one that fires
// after the coordinator has gone does nothing (a provider then answers no session).
class SessionHandlerCoordinator {
public:
    using SessionCompleted = std::function<void(const Uuid&, const std::vector<BrickTraceEntry>&)>;
    using AvailableAvdsProvider = std::function<std::vector<AvdInfo>()>;

    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        TestCaseRepositoryProtocol& testCaseRepository;
        ScreenshotAnalysisRepositoryProtocol& screenshotAnalysisRepository;
        std::shared_ptr<AvdRuntimeSupervisor> avdSupervisor;
        std::shared_ptr<SimulatorRuntimeSupervisor> simSupervisor;  // none when the host has none
        std::function<std::optional<Uuid>()> currentUserIdProvider;  // the signed-in user, if any
        SerialWorkQueue& lifecycle;
        Scheduler& scheduler;
        Clock& clock;
        AppSettings& settings;
        UserDefaults& defaults;
        SessionControlRegistry& bridges;
        StepProgressRegistry& steps;
        DeviceLivenessRegistry& liveness;
        LogcatStopping& logcat;
        BackgroundTasks& tasks;
    };

    // What later parts of the application bring.
    struct Collaborators {
        std::shared_ptr<SimPreparationServiceProtocol> simPreparationService;
        std::shared_ptr<AvdPreparationServiceProtocol> avdPreparationService;
        std::shared_ptr<TestSessionDriverWindowCoordinatorProtocol> driverWindowCoordinator;
        std::shared_ptr<SessionExportImportHandlerProtocol> exportImportHandler;  // optional
        TrackUsageEvent trackUsage;
        SessionReviewHandler::ResolveLocally resolveLocally;            // optional
        SessionReviewHandler::ArtifactLoaderFactory makeArtifactLoader;  // optional
        std::shared_ptr<SessionDeviceRelease> deviceRelease;             // optional: devices are left alone
        std::shared_ptr<SessionRerunning> rerunHandler;                  // optional: no "Run Again" sheet
        // The simulators of the host; the simulator catalogue when unset.
        std::function<std::vector<SimulatorInfo>(std::stop_token)> discoverSimulators;
        // Told of every completed session before the screens are (the upload planner); optional.
        SessionCompleted onSessionCompleted = {};
    };

    SessionHandlerCoordinator(Dependencies deps, Collaborators collaborators);
    ~SessionHandlerCoordinator();
    SessionHandlerCoordinator(const SessionHandlerCoordinator&) = delete;
    SessionHandlerCoordinator& operator=(const SessionHandlerCoordinator&) = delete;

private:
    Dependencies deps_;
    Collaborators services_;

public:
    const std::shared_ptr<SessionRerunning> rerunHandler;  // may be null
    SessionFinalizationHandler finalizationHandler;
    SessionTerminationHandler terminationHandler;
    SessionReviewHandler reviewHandler;
    SessionVisibilityHandler visibilityHandler;
    SessionRunHandler runHandler;

    SimPreparationServiceProtocol& simPreparationService() const { return *services_.simPreparationService; }
    AvdPreparationServiceProtocol& avdPreparationService() const { return *services_.avdPreparationService; }
    TestSessionDriverWindowCoordinatorProtocol& driverWindowCoordinator() const {
        return *services_.driverWindowCoordinator;
    }
    SessionAvdMonitor& avdMonitor() { return avdMonitor_; }
    DeviceMonitor& deviceMonitor() { return deviceMonitor_; }

    // One provider for the re-run handler, the AVD preparation service and this coordinator.
    void setAvailableAvdsProvider(AvailableAvdsProvider provider);
    AvailableAvdsProvider availableAvdsProvider() const;

    void wireCallbacks(std::function<void()> onSessionsChanged, std::function<void(const std::string&)> onError,
                       SessionCompleted onSessionCompleted);

    // Saves a new created session, opens its driver window and starts it.
    void startSession(const TestSession& session);
    // Saves a session the run queue dequeued, marks it running and launches its preparation
    // without a driver window. True when all of that happened.
    bool runQueuedCase(const TestSession& session);
    void openDriverWindowAndLaunch(const Uuid& sessionId);
    void launchPreparationInPlace(const Uuid& sessionId);
    // Cancels both services' preparation tasks and every logcat capture.
    void terminateAllActivity();
    // Starts both monitors and the supervisors' polling; later calls change nothing.
    void startDeviceMonitoring();
    // Whether the test case's script uses a brick that needs adb root; false on any failure.
    static bool scriptNeedsAdbRoot(const std::optional<Uuid>& testCaseId,
                                   const TestCaseRepositoryProtocol& testCaseRepository);

    // Marks sessions left running without a live run as interrupted; returns how many.
    // Blocking (it polls the supervisors): never on the UI thread.
    int reconcileStaleRunningSessions();
    // The same in a background task; `done` receives the count there.
    void reconcileStaleRunningSessionsInBackground(std::function<void(int)> done);

    // The device reactions, run on the lifecycle queue.
    std::optional<Uuid> preparingAvdSessionId() const;
    std::optional<Uuid> preparingDeviceSessionId() const;
    // Cancels the preparation of that session only, on the AVD service, or on both services.
    void cancelAvdPreparation(const Uuid& sessionId);
    void cancelSessionPreparations(const Uuid& sessionId);
    void handleAvdClosedExternally(const Uuid& sessionId);
    void handleDeviceClosedExternally(const Uuid& sessionId);
    // The user closed the session's driver window: a running session is stopped and its device
    // released once the run has yielded; any other only has its own preparation cancelled.
    void handleDriverWindowClosed(const Uuid& sessionId);

    // How long the closed-window reaction waits for the run to yield before releasing the device.
    static constexpr double driverWindowStopTimeout = 20.0;

private:
    using Weak = OwnerGuard<SessionHandlerCoordinator>::Weak;

    void launchPreparation(const Uuid& sessionId, bool openWindow);
    bool saveNewSession(const TestSession& session);
    void handleClosedExternally(const Uuid& sessionId, const std::string& text);
    void appendRunLog(const std::optional<TestSession>& session, const std::string& text) const;
    std::optional<TestSession> fetchQuietly(const Uuid& sessionId) const;
    bool isStaleRunning(const TestSession& session, const AvdRuntimeSupervisor::States& emulatorStates,
                        const SimulatorRuntimeSupervisor::States& simulatorStates) const;
    // The process may hold several coordinators (the sessions screen keeps its own): a run one of
    // them launched holds neither another's window nor its slots, but its control bridge is
    // registered process-wide from its launch until its device is released.
    bool heldHere(const Uuid& sessionId) const;
    bool heldByAnotherCoordinator(const Uuid& sessionId) const;
    void refreshKnownSimulators();

    SessionAvdMonitor avdMonitor_;
    DeviceMonitor deviceMonitor_;
    mutable std::mutex mutex_;
    AvailableAvdsProvider availableAvdsProvider_;
    std::vector<SimulatorInfo> knownSimulators_;
    OwnerGuard<SessionHandlerCoordinator> guard_{this};
};

} // namespace kelvora

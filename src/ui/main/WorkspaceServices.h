#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/Platform.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlan.h"
#include "domain/TestSuite.h"
#include "runqueue/RunEnqueueOutcome.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunPlanExecution.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/connector/ConnectorFeed.h"

class QWidget;

namespace kelvora {
class BackgroundTasks;
class ExportSessionUseCase;
class ImportSessionUseCase;
class Scheduler;
class SessionFolderMaterializing;
enum class UsageEventType;
class UpdateAvailabilityCoordinator;
struct ConnectorStatus;
} // namespace kelvora

namespace kelvora::ui {

class TestSessionsViewModel;
class WorkExecutor;

// What the store ownership check decided (the composition root's guard, as the window sees it).
enum class WorkspaceOwnership { unchanged, adopted, wiped, wipeFailed };

// Team sync and the outbox drain may start only after a check that left one organization's
// data in the store.
inline bool allowsSync(WorkspaceOwnership outcome) { return outcome != WorkspaceOwnership::wipeFailed; }

// The re-run handler's look-ups and enqueue, handed to the sessions coordinator on appearance.
struct RerunHooks {
    std::function<std::optional<TestCase>(const Uuid&)> findTestCase;
    std::function<std::optional<TestFileInfo>(const Uuid&)> findTestFile;
    std::function<RunEnqueueOutcome(const RunPlan&, Platform, const RunQueueDevice&, const TestFileInfo&,
                                    const RunSessionOptions&)>
        enqueueRun;
};

// The session handler coordinator the main window keeps while it is shown (built wired and
// with its device monitors started); the sessions screen's model takes it over once it exists.
class SessionsCoordinatorHandle {
public:
    virtual ~SessionsCoordinatorHandle() = default;
    virtual void startDeviceMonitoring() = 0;
    virtual void installRerunHooks(RerunHooks hooks) = 0;
};

// The catalogue use cases behind the detail screens' actions. Each blocks and throws its
// error; the window runs them on a worker.
struct CatalogActionServices {
    std::function<void(const Uuid&)> publishTestCase;
    std::function<void(const Uuid&)> softDeleteTestCase;
    std::function<void(const Uuid&)> restoreTestCase;
    std::function<void(const Uuid&)> deleteTestCase;
    std::function<void(const Uuid&)> duplicateTestCase;
    std::function<void(const TestSuite&)> promoteTestSuite;
    std::function<void(const Uuid&, const std::vector<Uuid>&)> setTestSuiteCases;
    std::function<void(const Uuid&, const std::string& name, const std::string& description)> updateTestSuite;
    std::function<void(const TestPlan&)> promoteTestPlan;
    std::function<void(const Uuid&, const std::vector<Uuid>&)> setTestPlanSuites;
    std::function<void(const Uuid&)> detachLocalFile;
    std::function<void(const Uuid&, const std::string& url)> promoteLocalFile;

    // The suite and plan lists and their add sheets.
    std::function<void(const Uuid&)> archiveTestSuite;
    std::function<void(const Uuid&)> restoreTestSuite;
    std::function<TestSuite(const Uuid& applicationId, const std::string& name, const std::string& description)>
        registerTestSuite;
    std::function<void(const Uuid&)> archiveTestPlan;
    std::function<void(const Uuid&)> restoreTestPlan;
    std::function<void(const std::string& name, const std::string& description)> registerTestPlan;
};

// The suite driver as the enqueue of the main window reaches it.
struct SuiteDriverServices {
    // Asks the user synchronously when tooling is missing; a value is a blocked outcome.
    std::function<std::optional<RunEnqueueOutcome>(Platform)> preflightToolchain;
    std::function<void(bool activate)> showWindow;
    std::function<Uuid(RunPlan, Platform, RunQueueDevice, TestFileInfo, RunInitiator, RunSessionOptions)> enqueue;
};

// What the main window starts, stops and asks of the composition root, beyond the services of
// its UiContext. The application fills it from its container; tests hand in fakes. An empty
// function is skipped.
struct WorkspaceServices {
    // Blocking (it may wipe the store): run on a worker.
    std::function<WorkspaceOwnership(const std::optional<std::string>& organizationId)> checkOwnership;
    std::function<void()> startNetworkMonitor;
    std::function<void()> stopNetworkMonitor;
    std::function<void(double intervalSeconds)> startPeriodicSync;
    std::function<void()> stopPeriodicSync;
    // Stops sync and forgets its stored cursor.
    std::function<void()> resetSyncState;
    std::function<void()> startBackendProbing;
    // The banner's retry: the maintenance schedule, then a health probe. Blocking.
    std::function<void(std::stop_token)> refreshBackendAvailability;
    std::function<void()> requestOutboxDrain;

    std::function<std::unique_ptr<SessionsCoordinatorHandle>()> makeSessionsCoordinator;
    std::function<void(SessionsCoordinatorHandle&)> installCaseRunner;
    std::function<void()> removeCaseRunner;

    // The sign-out request of the menu and of the blocked-workspace strip.
    std::function<void()> requestSignOut;

    // The device discoveries behind the wizard's and the enqueue sheet's loaders. Blocking.
    std::function<std::vector<AvdInfo>(std::stop_token)> discoverAvds;
    std::function<std::vector<SimulatorInfo>(std::stop_token)> discoverSimulators;
    // Why a discovery found no device: the first failing check of the platform's toolchain, in
    // words, or nothing when every check passes. Blocking (it re-runs the checks).
    std::function<std::optional<std::string>(Platform)> explainNoDevices;
    // Opens the Environment window.
    std::function<void()> openEnvironment;

    // The connector's state for the sidebar's dot.
    std::function<ConnectorStatus()> connectorStatus;
    Signal<const ConnectorStatus&>* connectorStatusChanged = nullptr;
    // The connector screen's and the dot's view of it.
    ConnectorFeed connector;

    // The update coordinator of the sidebar's card; none shows no card.
    UpdateAvailabilityCoordinator* updates = nullptr;
    // The user's update check (the card's click). Blocking.
    std::function<void(std::stop_token)> checkForUpdates;
    // The same check with its outcome shown over the given window.
    std::function<void(QWidget* parent)> showUpdateCheck;

    SuiteDriverServices suiteDriver;
    CatalogActionServices catalog;

    // The organization settings page: remembers the team's name after each load (an empty
    // name once trimmed is not kept); hands an incoming invitation to the accept flow.
    std::function<void(const std::string& name)> rememberTeamName;
    std::function<void(const Uuid& invitationId, const std::optional<std::string>& email)> openInvitation;
    // Builds the sessions screen's model over the container's services (once per process).
    std::function<std::unique_ptr<TestSessionsViewModel>(WorkExecutor&, Scheduler&)> makeTestSessionsViewModel;

    // Session review windows: whether a run still holds a session's device (its control bridge
    // is registered), and the folders besides the session folders whose logs may be imported
    // (the cache of downloaded sessions).
    std::function<bool(const Uuid&)> isSessionDeviceHeld;
    std::vector<std::filesystem::path> logImportRoots;
    // Stops the device a run still holds for the session (blocking); nothing when none is held.
    std::function<void(const Uuid&)> stopSessionDevice;
    // The share sheet's requests (blocking; they throw the backend's error).
    std::function<void(const Uuid& sessionId, const Uuid& recipientId, std::stop_token)> shareSession;
    std::function<void(const Uuid& sessionId, const Uuid& recipientId, std::stop_token)> unshareSession;
    // What the session export handler runs on; it is built over Qt panels by the window side.
    struct SessionExport {
        ExportSessionUseCase* exportSession = nullptr;
        ImportSessionUseCase* importSession = nullptr;
        SessionFolderMaterializing* materializeFolder = nullptr;
        BackgroundTasks* workers = nullptr;
        std::function<void(UsageEventType, const std::map<std::string, std::string>&)> track;
    } sessionExport;
};

} // namespace kelvora::ui

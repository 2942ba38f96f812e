/*
 * Fills two tables for the UI from the container: one mainly of callbacks that run its services on
 * demand, the other of plain pointers to them. Callbacks that capture the container look a service
 * up when called, while the pointers, the connector reference, the export tracker and the log
 * import roots are read once, as the table is built. Those members must therefore be in place
 * beforehand, and the container must outlive both tables. The sessions coordinator leaves here as
 * an opaque handle and is cast back to its concrete type when the case runner is installed.
 */
#include "app/gui/WorkspaceServicesFromContainer.h"

#include <memory>

#include "app/DIContainer.h"
#include "app/gui/SessionsModelFromContainer.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "backend/NetworkMonitorService.h"
#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"
#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "catalog/DeleteTestCaseUseCase.h"
#include "catalog/DuplicateTestCaseUseCase.h"
#include "catalog/PromoteLocalTestFileInfoUseCase.h"
#include "catalog/PromoteTeamCollectionUseCase.h"
#include "catalog/PublishTestCaseUseCase.h"
#include "catalog/RegisterTeamCollectionUseCase.h"
#include "catalog/RestoreTestCaseUseCase.h"
#include "catalog/SetTeamCollectionLinksUseCase.h"
#include "catalog/SoftDeleteTestCaseUseCase.h"
#include "catalog/TeamCollectionArchiveUseCase.h"
#include "catalog/TeamCollectionTraits.h"
#include "catalog/UpdateTestSuiteUseCase.h"
#include "config/InvitationDeepLinkHandler.h"
#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "connector/server/ConnectorController.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "preflight/PreflightToolchainAvailability.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "telemetry/EventTracker.h"
#include "devices/AppMetadataExtractor.h"
#include "persistence/ChangeRecordRepository.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/SessionTagRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/SHA256HashingService.h"
#include "runqueue/SessionRerunHandler.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "runqueue/SuiteDriverWindowCoordinator.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "sessions/SessionShareUseCase.h"
#include "support/AppLogger.h"
#include "team/outbox/TeamOutboxDrainService.h"
#include "team/sync/LastKnownTeamStore.h"
#include "team/sync/TeamSyncService.h"

namespace kelvora {

namespace {

// The container's session handler coordinator, held by the main window until the sessions
// screen's model takes it over.
class ContainerSessionsCoordinator final : public ui::SessionsCoordinatorHandle {
public:
    // Takes sole ownership. The other methods dereference the coordinator without a check, so it
    // must not be null.
    explicit ContainerSessionsCoordinator(std::unique_ptr<SessionHandlerCoordinator> coordinator)
        : coordinator_(std::move(coordinator)) {}

    void startDeviceMonitoring() override { coordinator_->startDeviceMonitoring(); }
    // The hooks fit only a SessionRerunHandler. With any other handler, or none, the cast gives
    // null and the hooks are dropped silently; otherwise the three callbacks replace those the
    // handler had.
    void installRerunHooks(ui::RerunHooks hooks) override {
        auto* handler = dynamic_cast<SessionRerunHandler*>(coordinator_->rerunHandler.get());
        if (!handler) return;
        handler->findTestCase = std::move(hooks.findTestCase);
        handler->findTestFile = std::move(hooks.findTestFile);
        handler->enqueueRun = std::move(hooks.enqueueRun);
    }
    // Lends the coordinator while the handle keeps owning it, so the reference is good only as
    // long as the handle lives.
    SessionHandlerCoordinator& coordinator() { return *coordinator_; }

private:
    std::unique_ptr<SessionHandlerCoordinator> coordinator_;
};

// Translates the guard's outcome one to one by name. The switch has no default, which lets a
// compiler with enum warnings point at an outcome added later and not yet mapped here.
ui::WorkspaceOwnership ownershipOf(StoreOwnershipGuard::Outcome outcome) {
    switch (outcome) {
    case StoreOwnershipGuard::Outcome::unchanged: return ui::WorkspaceOwnership::unchanged;
    case StoreOwnershipGuard::Outcome::adopted: return ui::WorkspaceOwnership::adopted;
    case StoreOwnershipGuard::Outcome::wiped: return ui::WorkspaceOwnership::wiped;
    case StoreOwnershipGuard::Outcome::wipeFailed: return ui::WorkspaceOwnership::wipeFailed;
    }
    // Reached only by a value outside the cases above. It counts as a failed wipe, so an unknown
    // outcome is not reported as a store in good order.
    return ui::WorkspaceOwnership::wipeFailed;
}

} // namespace

// The start, stop and probe calls sit inside lambdas, so they run when the window invokes them and
// not while the table is being built.
ui::WorkspaceServices workspaceServices(DIContainer& c) {
    ui::WorkspaceServices s;
    // The organization may be none and is passed on as it is; only the outcome is translated on
    // the way back.
    s.checkOwnership = [&c](const std::optional<std::string>& organization) {
        return ownershipOf(c.checkOwnership(organization));
    };
    s.startNetworkMonitor = [&c] { c.networkMonitorService->start(); };
    s.stopNetworkMonitor = [&c] { c.networkMonitorService->stop(); };
    s.startPeriodicSync = [&c](double seconds) { c.teamSyncService->startPeriodicSync(seconds); };
    s.stopPeriodicSync = [&c] { c.teamSyncService->stopPeriodicSync(); };
    s.resetSyncState = [&c] { c.teamSyncService->resetSyncState(); };
    s.startBackendProbing = [&c] { c.backendAvailabilityMonitor->startProbing(); };
    // The two calls are made in turn with copies of one stop token, so a single stop request
    // reaches both. An exception from the first would skip the second.
    s.refreshBackendAvailability = [&c](std::stop_token stop) {
        c.backendAvailabilityMonitor->fetchMaintenanceSchedule(stop);
        c.backendAvailabilityMonitor->probeHealth(stop);
    };
    s.requestOutboxDrain = [&c] { c.teamOutboxDrainService->requestDrain(); };

    // Each call makes a new coordinator, which the returned handle owns. Callbacks are wired
    // before device monitoring starts, so whatever monitoring reports finds them in place.
    s.makeSessionsCoordinator = [&c]() -> std::unique_ptr<ui::SessionsCoordinatorHandle> {
        auto coordinator = c.makeSessionHandlerCoordinator();
        // The error callback keeps its own copy of this logger, since the local is gone once the
        // handle has been returned.
        const AppLogger logger("ContentView");
        // Its runs come from the Test Driver's queue: the sessions screen hears of their sessions.
        coordinator->wireCallbacks([&c] { c.signals.testSessionsDidChange.emit(); },
                                   [logger](const std::string& error) { logger.error(error); }, {});
        coordinator->startDeviceMonitoring();
        return std::make_unique<ContainerSessionsCoordinator>(std::move(coordinator));
    };
    // The cast is unchecked: the handle must be one that makeSessionsCoordinator above has made,
    // as another subclass would be undefined behaviour. The container gets a reference, and
    // ownership stays with the handle.
    s.installCaseRunner = [&c](ui::SessionsCoordinatorHandle& handle) {
        c.installCaseRunner(static_cast<ContainerSessionsCoordinator&>(handle).coordinator());
    };
    s.removeCaseRunner = [&c] { c.removeCaseRunner(); };
    s.makeTestSessionsViewModel = sessionsModelBuilder(c);
    // A device counts as held for as long as the registry has a bridge under the session's id.
    s.isSessionDeviceHeld = [&c](const Uuid& id) { return c.sessionControlRegistry->bridge(id) != nullptr; };
    // The cache root is read once, so the list doesn't follow a later change of the store.
    s.logImportRoots = {c.artifactCacheStore->rootURL()};
    s.stopSessionDevice = [&c](const Uuid& id) {
        // A session with no bridge in the registry is passed over silently, so a stop asked for
        // after the bridge is gone does no harm.
        if (auto bridge = c.sessionControlRegistry->bridge(id)) bridge->requestDeviceStop(SessionLogService::LogOrigin::script);
    };
    // Session comes first and recipient second, here and in unshareSession; both are Uuids, so the
    // compiler won't notice a swap. Nothing is returned, so a failure can reach the caller only as
    // an exception.
    s.shareSession = [&c](const Uuid& session, const Uuid& recipient, std::stop_token stop) {
        c.shareTestSessionUseCase->execute(session, recipient, std::move(stop));
    };
    s.unshareSession = [&c](const Uuid& session, const Uuid& recipient, std::stop_token stop) {
        c.unshareTestSessionUseCase->execute(session, recipient, std::move(stop));
    };
    // These four are borrowed pointers: the container keeps ownership, and an empty member gives
    // null here.
    s.sessionExport.exportSession = c.exportSessionUseCase.get();
    s.sessionExport.importSession = c.importSessionUseCase.get();
    s.sessionExport.materializeFolder = c.materializeSessionFolderUseCase.get();
    s.sessionExport.workers = c.workerPool.get();
    // The tracker's pointer is copied into the lambda now, unlike the callbacks that go through
    // the container. A tracker put in its place later would not be used, and the call makes no
    // null check.
    s.sessionExport.track = [tracker = c.eventTracker.get()](UsageEventType type,
                                                              const std::map<std::string, std::string>& payload) {
        tracker->track(type, payload);
    };
    // Set by the application to the root's sign-out confirmation.
    s.requestSignOut = {};

    // Capturing this reference by reference binds the lambdas to the controller itself and not to
    // the local name, so they remain valid after the function returns. The signal addresses below
    // point into the same controller, which must live as long as the table.
    auto& connector = c.connectorController();
    s.connectorStatus = [&connector] { return connector.status(); };
    // The same signal is also handed out as s.connector.statusChanged, so a subscriber at either
    // place hears the same emissions.
    s.connectorStatusChanged = &connector.statusChanged;
    s.connector.controller = &connector;
    s.connector.statusChanged = &connector.statusChanged;
    s.connector.connectedBridgeVersionChanged = &connector.connectedBridgeVersionChanged;
    s.connector.activityTokenChanged = &connector.activityTokenChanged;
    s.connector.handshakeTokenChanged = &connector.handshakeTokenChanged;
    s.connector.lastActivityAtChanged = &connector.lastActivityAtChanged;
    s.connector.bridgeLogFiles = [&connector] { return connector.bridgeLogFiles(); };
    s.connector.bridgeExecutable = [&connector] { return connector.bridgeExecutableURL(); };
    // Stored as a value at build time, whereas the bridge's log files and executable are asked for
    // anew at each call.
    s.connector.discoveryFile = connector.discoveryFileURL();

    // The wizard's and the enqueue sheet's device lists; without them "Run Test" finds no device.
    s.discoverAvds = [](std::stop_token stop) {
        // The locator belongs to this call alone, and it both feeds the discovery and supplies the
        // adb path.
        const AndroidSDKLocator locator;
        const auto status = AvdDiscovery(locator).discoverAvds(locator.locateAdb().path, std::move(stop));
        // The list is read only behind isFound(). Any other status becomes an empty list, so the
        // caller can't tell a failed lookup from an SDK without AVDs; explainNoDevices may supply
        // the reason.
        return status.isFound() ? status.avds() : std::vector<AvdInfo>{};
    };
    s.discoverSimulators = [](std::stop_token stop) {
        // Any std::exception ends in an empty list, whatever its cause, so callers need no handler
        // of their own for it. Something thrown that doesn't derive from std::exception still gets
        // through.
        try {
            return IosSimulatorCatalogProvider::discover(std::move(stop));
        } catch (const std::exception&) {
            return std::vector<SimulatorInfo>{}; // no simulators on this host
        }
    };

    // Gives the detail of the platform's first row that is not ok: with rows ok, failed, failed,
    // it is the second row's text. None can mean no availability service, no snapshot or no
    // failing row, so it is no proof that the toolchain is in order.
    s.explainNoDevices = [&c](Platform platform) -> std::optional<std::string> {
        if (!c.toolchainAvailability) return std::nullopt;
        // Comes before snapshot(); the other way round, the answer would come from the report as
        // it stood before this call.
        c.toolchainAvailability->refresh();
        const auto snapshot = c.toolchainAvailability->snapshot();
        if (!snapshot) return std::nullopt;
        for (const auto& row : snapshot->rowsFor(platform))
            if (!row.isOk) return row.displayDetail();
        return std::nullopt;
    };
    // The opener is tested at the time of the call, so it may be set on the container after this
    // table is built. Until then the call does nothing.
    s.openEnvironment = [&c] {
        if (c.openEnvironmentWindow) c.openEnvironmentWindow();
    };

    s.suiteDriver.preflightToolchain = [&c](Platform platform) { return c.suiteDriverCoordinator->preflightToolchain(platform); };
    s.suiteDriver.showWindow = [&c](bool activate) { c.suiteDriverCoordinator->showWindow(activate); };
    // Plan, device and file arrive by value and are moved on, which spares a second copy. The view
    // model's result goes back to the caller.
    s.suiteDriver.enqueue = [&c](RunPlan plan, Platform platform, RunQueueDevice device, TestFileInfo file,
                                 RunInitiator initiator, RunSessionOptions options) {
        return c.suiteDriverViewModel->enqueue(std::move(plan), platform, std::move(device), std::move(file), initiator,
                                               options);
    };

    // It has to be a reference: with a plain auto the callbacks below would land in a copy, and
    // s.catalog would stay unset.
    auto& a = s.catalog;
    // This and the callbacks like it below return nothing, so the screen learns of a failure only
    // through an exception from the use case.
    a.publishTestCase = [&c](const Uuid& id) { c.publishTestCaseUseCase->execute(id); };
    a.softDeleteTestCase = [&c](const Uuid& id) { c.softDeleteTestCaseUseCase->execute(id); };
    a.restoreTestCase = [&c](const Uuid& id) { c.restoreTestCaseUseCase->execute(id); };
    a.deleteTestCase = [&c](const Uuid& id) { c.deleteTestCaseUseCase->execute(id); };
    a.duplicateTestCase = [&c](const Uuid& id) { c.duplicateTestCaseUseCase->execute(id); };
    // Takes the whole suite but passes on only its id, so edits made to the caller's object alone
    // don't reach the use case. promoteTestPlan below does the same.
    a.promoteTestSuite = [&c](const TestSuite& suite) { c.promoteTestSuiteUseCase->execute(suite.id); };
    a.setTestSuiteCases = [&c](const Uuid& id, const std::vector<Uuid>& ids) { c.setTestSuiteCasesUseCase->execute(id, ids); };
    a.updateTestSuite = [&c](const Uuid& id, const std::string& name, const std::string& description) {
        c.updateTestSuiteUseCase->execute(id, name, description);
    };
    a.promoteTestPlan = [&c](const TestPlan& plan) { c.promoteTestPlanUseCase->execute(plan.id); };
    a.setTestPlanSuites = [&c](const Uuid& id, const std::vector<Uuid>& ids) { c.setTestPlanSuitesUseCase->execute(id, ids); };
    // Detaching is a method of the use case that also attaches; uiServices hands out that same
    // instance for the attaching side.
    a.detachLocalFile = [&c](const Uuid& id) { c.attachLocalFileToTestFileInfoUseCase->detach(id); };
    a.archiveTestSuite = [&c](const Uuid& id) { c.archiveTestSuiteUseCase->execute(id); };
    a.restoreTestSuite = [&c](const Uuid& id) { c.restoreTestSuiteUseCase->execute(id); };
    // Returns the use case's result, so the caller can go on with the suite it has just
    // registered.
    a.registerTestSuite = [&c](const Uuid& applicationId, const std::string& name, const std::string& description) {
        return c.registerTestSuiteUseCase->execute(applicationId, name, description);
    };
    a.archiveTestPlan = [&c](const Uuid& id) { c.archiveTestPlanUseCase->execute(id); };
    a.restoreTestPlan = [&c](const Uuid& id) { c.restoreTestPlanUseCase->execute(id); };
    // Unlike registerTestSuite, it passes nothing back; a caller that needs the new plan has to
    // read it elsewhere.
    a.registerTestPlan = [&c](const std::string& name, const std::string& description) {
        c.registerTestPlanUseCase->execute(name, description);
    };
    a.promoteLocalFile = [&c](const Uuid& id, const std::string& url) { c.promoteLocalTestFileInfoUseCase->execute(id, url); };

    s.rememberTeamName = [&c](const std::string& name) { c.lastKnownTeamStore().remember(name); };
    // The root shows the accept flow for the pending invitation; the stored copy survives a restart.
    s.openInvitation = [&c](const Uuid& invitationId, const std::optional<std::string>& email) {
        // Both steps use this one value, so the pending and the stored invitation agree. Pending
        // comes first: if persisting throws, the invitation is already set for this run.
        const InvitationDeepLinkHandler::PendingInvitation invitation{invitationId, email};
        c.invitationDeepLinkHandler->setPendingInvitation(invitation);
        c.invitationDeepLinkHandler->persist(invitation);
    };
    return s;
}

// Copies addresses and transfers no ownership. Replacing a container member afterwards is not seen
// through a table already made, and its old pointer would dangle.
ui::UiServices uiServices(DIContainer& c) {
    ui::UiServices s;
    // These three are addresses of the container's own members and so are never null, while a
    // pointer taken with get() below is null if its member is empty.
    s.defaults = &c.defaults;
    s.settings = &c.settings;
    s.signals = &c.signals;
    s.modelContainer = c.modelContainer.get();
    s.authCoordinator = c.authCoordinator.get();
    s.networkMonitorService = c.networkMonitorService.get();
    s.backendAvailabilityMonitor = c.backendAvailabilityMonitor.get();
    s.organizationApiClient = c.organizationApiClient.get();
    s.teamSyncService = c.teamSyncService.get();
    s.eventTracker = c.eventTracker.get();
    s.featureAvailability = c.featureAvailability.get();
    s.avdRuntimeSupervisor = c.avdRuntimeSupervisor.get();
    s.simulatorRuntimeSupervisor = c.simulatorRuntimeSupervisor.get();
    // Can be null: explainNoDevices tests the same member before using it, and a screen that takes
    // it from this table needs the same test.
    s.toolchainAvailability = c.toolchainAvailability.get();
    // The same registry that isSessionDeviceHeld and stopSessionDevice ask, so screens and
    // callbacks see the same bridges.
    s.sessionControlRegistry = c.sessionControlRegistry.get();
    s.fileStorageService = c.fileStorageService.get();
    s.hashingService = c.hashingService.get();
    s.testedApplicationRepository = c.testedApplicationRepository.get();
    s.testCaseRepository = c.testCaseRepository.get();
    s.testSessionRepository = c.testSessionRepository.get();
    s.sessionTagRepository = c.sessionTagRepository.get();
    s.testFileInfoRepository = c.testFileInfoRepository.get();
    s.changeRecordRepository = c.changeRecordRepository.get();
    s.scriptPresetRepository = c.scriptPresetRepository.get();
    s.testSuiteRepository = c.testSuiteRepository.get();
    s.testPlanRepository = c.testPlanRepository.get();
    s.logLineRepository = c.logLineRepository.get();
    s.listTestedApplicationsUseCase = c.listTestedApplicationsUseCase.get();
    s.listTestCasesUseCase = c.listTestCasesUseCase.get();
    s.listTestSessionsUseCase = c.listTestSessionsUseCase.get();
    s.listScriptPresetsUseCase = c.listScriptPresetsUseCase.get();
    s.fetchLogLinesUseCase = c.fetchLogLinesUseCase.get();
    s.fetchChangeHistoryUseCase = c.fetchChangeHistoryUseCase.get();
    s.teamCreateApplicationUseCase = c.teamCreateApplicationUseCase.get();
    s.teamUpdateApplicationUseCase = c.teamUpdateApplicationUseCase.get();
    s.archiveTeamEntityUseCase = c.archiveTeamEntityUseCase.get();
    s.restoreTeamEntityUseCase = c.restoreTeamEntityUseCase.get();
    s.authoringNotesStore = c.authoringNotesStore.get();
    s.createTestFileInfoUseCase = c.createTestFileInfoUseCase.get();
    s.createLocalTestFileInfoUseCase = c.createLocalTestFileInfoUseCase.get();
    s.attachLocalFileToTestFileInfoUseCase = c.attachLocalFileToTestFileInfoUseCase.get();
    s.appMetadataExtractor = c.appMetadataExtractor.get();
    s.registerScriptPresetUseCase = c.registerScriptPresetUseCase.get();
    s.updateScriptPresetUseCase = c.updateScriptPresetUseCase.get();
    s.archiveScriptPresetUseCase = c.archiveScriptPresetUseCase.get();
    s.restoreScriptPresetUseCase = c.restoreScriptPresetUseCase.get();
    s.copyPresetToTeamUseCase = c.copyPresetToTeamUseCase.get();
    s.registerTestCaseUseCase = c.registerTestCaseUseCase.get();
    s.updateTestCaseUseCase = c.updateTestCaseUseCase.get();
    s.registerLocalOnlyTestCasesUseCase = c.registerLocalOnlyTestCasesUseCase.get();
    return s;
}

} // namespace kelvora

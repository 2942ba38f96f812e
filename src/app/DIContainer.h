#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/StoreOwnershipGuard.h"
#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "config/AppEnvironment.h"
#include "config/AppRuntime.h"
#include "config/AuthConfiguration.h"
#include "config/SessionConfiguration.h"
#include "connector/protocol/ConnectorOrg.h"
#include "connector/runs/AppRunLauncher.h"
#include "runqueue/SuiteDriverWindowCoordinator.h"
#include "support/ProcessInfo.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class AppSettings;
class AppSignals;
class BackgroundTasks;
class Clock;
class HttpClient;
class KeychainStore;
class ModelStore;
class Scheduler;
class UserDefaults;

class FileStorageService;
class SHA256HashingService;
class AppMetadataExtractor;
class LocalFileIntegrityChecker;
class ADBClient;
class EmulatorProbe;
class AvdRuntimeSupervisor;
class SimulatorProbe;
class SimulatorRuntimeSupervisor;

class AuthProvider;
class AppleAuthProvider;
class SessionStore;
class AuthApiClient;
class AuthenticatedRequestInterceptor;
class AuthCoordinator;
class NetworkMonitorService;
class BackendAvailabilityMonitor;
class TeamApiClient;
class OrganizationApiClient;
class ArtifactApiClient;
class FeedbackApiClient;
class PreflightService;
class InvitationDeepLinkHandler;
class FeatureAvailability;
class PreflightToolchainAvailability;
class EventsApiClient;
class QueuedEventRepository;
class EventTracker;

class TestedApplicationRepository;
class TestCaseRepository;
class TestSessionRepository;
class SessionTagRepository;
class ScreenshotAnalysisRepository;
class TestFileInfoRepository;
class ChangeRecordRepository;
class ScriptPresetRepository;
class TestSuiteRepository;
class TestPlanRepository;
class AuthoringNotesRepository;
class AuthoringNotesStore;
class PersistentTestSessionArtifactRepository;
class PersistentUploadQueueRepository;
class DiskArtifactCacheStore;
class PersistentSessionUploadStateRepository;

class SessionUploadLanes;
class ScanSessionArtifactsUseCase;
class EnsureSessionRegisteredUseCase;
class S3DirectUploader;
class UploadSessionArtifactsUseCase;
class SessionUploadRunner;
class EnqueueArtifactUploadsUseCase;
class ComputeSessionUploadIconStateUseCase;
class RetryFailedUploadsUseCase;
class ArtifactSyncCoordinator;
class S3DirectDownloader;
class DownloadArtifactUseCase;
class ArtifactPinSet;
class EvictArtifactCacheUseCase;
class EnsureArtifactsDownloadedUseCase;
class MaterializeSessionFolderUseCase;
class ExportSessionArchiveUseCase;
class SessionArtifactLoader;
struct TestSession;

class LogLineRepository;
class TeamOutboxRepository;
class TeamOutboxDrainService;
class CatalogLocalWrite;
class AttachLocalFileToTestFileInfoUseCase;
class ListTestedApplicationsUseCase;
class ListTestCasesUseCase;
class RegisterTestCaseUseCase;
class DuplicateTestCaseUseCase;
class UpdateTestCaseUseCase;
class RegisterLocalOnlyTestCasesUseCase;
class SoftDeleteTestCaseUseCase;
class DeleteTestCaseUseCase;
class RestoreTestCaseUseCase;
class ListScriptPresetsUseCase;
class RegisterScriptPresetUseCase;
class UpdateScriptPresetUseCase;
template <bool archive> class ScriptPresetArchiveUseCase;
class ListTestSessionsUseCase;
class CreateTestSessionUseCase;
class ParseLogFileUseCase;
class FetchLogLinesUseCase;
class RunTestCaseUseCase;
class ExportSessionUseCase;
class ImportSessionUseCase;
class DataWipeService;
class NotesSyncEngine;
class TeamSyncService;
class PublishTestCaseUseCase;
template <class T> class RegisterTeamCollectionUseCase;
template <class T, bool archive> class TeamCollectionArchiveUseCase;
template <class T> class PromoteTeamCollectionUseCase;
template <class T> class SetTeamCollectionLinksUseCase;
struct TestSuiteTraits;
struct TestPlanTraits;
class UpdateTestSuiteUseCase;
class RunTestPlanUseCase;
class RunTestSuiteUseCase;
class ShareTestSessionUseCase;
class UnshareTestSessionUseCase;
class ArchiveSessionForMeUseCase;
class RestoreSessionForMeUseCase;
class AssignSessionTagUseCase;
class UnassignSessionTagUseCase;
class CopyPresetToTeamUseCase;
class CreateTestFileInfoUseCase;
class CreateLocalTestFileInfoUseCase;
class PromoteLocalTestFileInfoUseCase;
class FetchChangeHistoryUseCase;
template <bool archive> class TeamEntityArchiveUseCase;
class TeamCreateApplicationUseCase;
class TeamUpdateApplicationUseCase;
class CreateOrganizationUseCase;
class InviteMembersUseCase;
class ResendInvitationUseCase;
class SessionControlRegistry;
class LogcatManager;
class BrickExecutor;
class SessionUploadPlanner;
class SessionSearchCoordinator;
class QueueDeviceShutdown;
class SuiteDriverViewModel;
class LastKnownTeamStore;
class SignOutMarker;
class DeleteOldSessionsUseCase;
class PurgeUnpublishedSessionsUseCase;
class SignOutSessionTerminator;
class SignOutFileCleaner;
class SignOutUseCase;
class ConnectorController;
struct ConnectorBackendHooks;
class QueuedCaseHost;
class SerialWorkQueue;
class SessionHandlerCoordinator;
class TestSessionDriverWindowCoordinatorProtocol;
class SuiteDriverWindowCoordinator;
class SuiteDriverWindowHost;
class HeadlessSuiteDriverWindowHost;

// What a session handler coordinator is built over. The optional inputs may stay empty: without
// a simulator supervisor only the AVD supervisor is watched and polled; without an artifact
// resolver a session's files are the local ones only.
struct SessionHandlerCoordinatorInputs {
    using ArtifactLoaderFactory = std::function<std::unique_ptr<SessionArtifactLoader>(
        const TestSession&, const ResolveSessionArtifactsUseCase::LocalResolution&)>;

    std::shared_ptr<TestSessionRepository> sessionRepository;
    std::shared_ptr<TestFileInfoRepository> testFileRepository;
    std::shared_ptr<FileStorageService> fileStorage;
    std::shared_ptr<TestCaseRepository> testCaseRepository;
    std::shared_ptr<ScreenshotAnalysisRepository> screenshotAnalysisRepository;
    ExportSessionUseCase* exportUseCase = nullptr;
    ImportSessionUseCase* importUseCase = nullptr;
    std::shared_ptr<AvdRuntimeSupervisor> avdSupervisor;
    std::shared_ptr<SimulatorRuntimeSupervisor> simSupervisor;  // optional
    ResolveSessionArtifactsUseCase* artifactResolver = nullptr;  // optional
    ArtifactLoaderFactory artifactLoaderFactory;                 // optional
    std::function<std::optional<Uuid>()> currentUserIdProvider;  // optional
    // The live-session windows of each coordinator, built by the user interface; headless
    // (a session starts as its window would start it, no window opens) when empty.
    using DriverWindowsFactory = std::function<std::shared_ptr<TestSessionDriverWindowCoordinatorProtocol>()>;
    DriverWindowsFactory driverWindows;
};

// The composition root: builds every service of the application once, in a fixed order, hands
// them the closures through which they reach one another, and owns them for the life of the
// process. Members are destroyed in the reverse order of their declaration; the destructor
// first ends the background work that could still reach them.
//
// Nothing is started here but the usage-event tracker: supervisors, monitors, team sync and
// the artifact coordinator start when the application asks (see start-up in main). A folder or
// store that cannot be made stops the process with a fatal message.
class DIContainer {
public:
    // What the process provides; the defaults are the process-wide instances.
    struct Options {
        std::optional<ProcessInfo> process;  // launch arguments; this process when none
        UserDefaults* defaults = nullptr;    // UserDefaults::standard()
        AppSettings* settings = nullptr;     // AppSettings::shared()
        AppSignals* signals = nullptr;       // AppSignals::shared()
        Clock* clock = nullptr;              // Clock::system()
        HttpClient* http = nullptr;          // HttpClient::shared()
        KeychainStore* keychain = nullptr;   // the Secret Service, built when the session store needs it
    };

    DIContainer(AppRuntime appRuntime, AppEnvironment appEnvironment);
    DIContainer(AppRuntime appRuntime, AppEnvironment appEnvironment, Options options);
    ~DIContainer();
    DIContainer(const DIContainer&) = delete;
    DIContainer& operator=(const DIContainer&) = delete;

    // The application's folder: the user's application-support folder (XDG) for Kelvora.
    static std::filesystem::path appSupportDirectoryURL();
    // The application's folder, then Files, then Logs; anything present at a path (even a file)
    // counts as present. The first failure is thrown (std::filesystem::filesystem_error).
    static void createStorageDirectories();
    // Makes Stores/<mode>/ ("unknown" for an empty mode) and returns its default.store.
    static std::filesystem::path storeURL(const std::string& modeName);
    static std::string storeOwnerKey(const std::string& modeName);

    // The store ownership check of the main window after sign-in. After `wipeFailed` the
    // caller must not start team sync or the outbox drain (StoreOwnershipGuard::allowsSync).
    // Then an enabled connector that is not listening is started.
    StoreOwnershipGuard::Outcome checkOwnership(const std::optional<std::string>& activeOrganizationId);

    // The remembered team name of this app mode, built on first use.
    LastKnownTeamStore& lastKnownTeamStore();
    std::string lastKnownTeamKey() const;

    // Whether the device of a session is alive (see closures::deviceAliveForSession).
    std::optional<bool> deviceAliveForSession(const Uuid& sessionId) const;

    // The will-sign-out hook of the auth coordinator; does nothing once the container is gone.
    std::function<void()> makeWillSignOutHook();
    // The hook's last step, run on the sign-out worker after the Test Driver window has
    // closed: the interface sets it to close the account's other windows (and to wait for
    // that, within a bound). Empty skips it.
    void setCloseAccountWindows(std::function<void()> step);

    // Where the application's start-up continues once the container exists.
    void startBackgroundServices();

    // The local connector, built on first use and kept for the container's life. Building it
    // starts nothing.
    ConnectorController& connectorController();
    // The organization the connector acts for: the owner of the local store, while a signed-in
    // user is a member of it; none otherwise.
    std::optional<ConnectorOrg> connectorOrganization() const;
    // Starts the connector when the user has enabled it ("connector.enabled") and it is not
    // listening yet; a failure to start is logged and dropped. True when it is listening.
    // Called at launch and after each sign-in.
    bool startConnectorIfEnabled();
    static constexpr const char* connectorEnabledKey = "connector.enabled";
    // Stops a listening connector without changing "connector.enabled" (at sign-out).
    void suspendConnector();

    // What the connector's run launcher and backend reach of the application. Hooks into the
    // suite driver hold the container weakly and, once it is gone, answer without acting.
    AppRunLauncher::Hooks makeConnectorRunHooks();
    ConnectorBackendHooks makeConnectorBackendHooks();
    // The assistant's run: queued in the suite driver with the connector's fixed options.
    std::optional<Uuid> enqueueConnectorRun(const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                            const TestFileInfo& testFile);

    // A new session handler coordinator over `inputs`, unwired and unstarted: the caller wires
    // it (wireCallbacks, setAvailableAvdsProvider) and starts it (startDeviceMonitoring). It
    // runs on the container's queues and must be destroyed before the container.
    std::unique_ptr<SessionHandlerCoordinator> makeSessionHandlerCoordinator(SessionHandlerCoordinatorInputs inputs);
    // The same over the container's own repositories, use cases and both supervisors.
    std::unique_ptr<SessionHandlerCoordinator> makeSessionHandlerCoordinator();
    SessionHandlerCoordinatorInputs sessionHandlerCoordinatorInputs() const;
    // Set by the user interface once it can build windows; copied into every coordinator's inputs.
    SessionHandlerCoordinatorInputs::DriverWindowsFactory sessionDriverWindows;
    // Installs the case runner over `coordinator` as the suite driver's onRunCase; `clearError`
    // clears the sessions screen's error line. Replaces the runner installed before. The
    // coordinator must outlive its runner: reinstall, or destroy the container, before it goes.
    void installCaseRunner(SessionHandlerCoordinator& coordinator, std::function<void()> clearError = {});
    // Takes the case runner out of the suite driver (before its coordinator goes).
    void removeCaseRunner();
    // The Test Driver window on screen: the headless host forwards to `host`, and the
    // coordinator asks through the two alerts, until removed (before the host goes).
    void installSuiteDriverWindow(SuiteDriverWindowHost& host, SuiteDriverWindowCoordinator::BlockedPrompt blockedPrompt,
                                  SuiteDriverWindowCoordinator::CloseConfirmation closeConfirmation);
    void removeSuiteDriverWindow();

    std::string modeName() const;

    // Opens the Environment window; the application sets it once its windows exist. The suite
    // driver's blocked-run prompt calls it from the UI thread.
    std::function<void()> openEnvironmentWindow;

    // Configuration.
    const AppRuntime appRuntime;
    const AppEnvironment appEnvironment;
    const AuthConfiguration authConfiguration;
    const SessionConfiguration sessionConfiguration;

    // Process-wide collaborators.
    ProcessInfo process;
    UserDefaults& defaults;
    AppSettings& settings;
    AppSignals& signals;
    Clock& clock;
    HttpClient& http;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<BackgroundTasks> workerPool;

    // Storage.
    std::filesystem::path filesDirectory;
    std::filesystem::path logsDirectory;
    std::unique_ptr<ModelStore> modelContainer;

    // Files and devices.
    std::shared_ptr<FileStorageService> fileStorageService;
    std::unique_ptr<SHA256HashingService> hashingService;
    std::shared_ptr<AppMetadataExtractor> appMetadataExtractor;
    std::unique_ptr<LocalFileIntegrityChecker> localFileIntegrityChecker;
    std::shared_ptr<ADBClient> adbClient;
    std::shared_ptr<EmulatorProbe> emulatorProbe;
    std::shared_ptr<AvdRuntimeSupervisor> avdRuntimeSupervisor;
    std::shared_ptr<SimulatorProbe> simulatorProbe;
    std::shared_ptr<SimulatorRuntimeSupervisor> simulatorRuntimeSupervisor;

    // Authentication and backend.
    std::unique_ptr<KeychainStore> ownedKeychain;
    std::unique_ptr<AuthProvider> googleAuthProvider;
    std::unique_ptr<AppleAuthProvider> appleAuthProvider;
    std::unique_ptr<SessionStore> sessionStore;
    // Set while a sign-out has not yet deleted the stored session; read by the start-up restore.
    std::unique_ptr<SignOutMarker> signOutMarker;
    std::unique_ptr<AuthApiClient> authApiClient;
    std::unique_ptr<AuthenticatedRequestInterceptor> requestInterceptor;
    std::unique_ptr<AuthCoordinator> authCoordinator;
    std::unique_ptr<NetworkMonitorService> networkMonitorService;
    std::unique_ptr<BackendAvailabilityMonitor> backendAvailabilityMonitor;
    std::unique_ptr<TeamApiClient> teamApiClient;
    std::unique_ptr<OrganizationApiClient> organizationApiClient;
    std::unique_ptr<ArtifactApiClient> artifactApiClient;
    std::unique_ptr<FeedbackApiClient> feedbackApiClient;
    std::unique_ptr<PreflightService> preflightService;
    std::unique_ptr<FeatureAvailability> featureAvailability;
    std::unique_ptr<PreflightToolchainAvailability> toolchainAvailability;
    std::unique_ptr<EventsApiClient> eventsApiClient;
    std::unique_ptr<QueuedEventRepository> queuedEventRepository;
    std::unique_ptr<EventTracker> eventTracker;

    // Repositories over the one store.
    std::shared_ptr<TestedApplicationRepository> testedApplicationRepository;
    std::shared_ptr<TestCaseRepository> testCaseRepository;
    std::shared_ptr<TestSessionRepository> testSessionRepository;
    std::shared_ptr<SessionTagRepository> sessionTagRepository;
    std::shared_ptr<ScreenshotAnalysisRepository> screenshotAnalysisRepository;
    std::shared_ptr<TestFileInfoRepository> testFileInfoRepository;
    std::shared_ptr<ChangeRecordRepository> changeRecordRepository;
    std::shared_ptr<ScriptPresetRepository> scriptPresetRepository;
    std::shared_ptr<TestSuiteRepository> testSuiteRepository;
    std::shared_ptr<TestPlanRepository> testPlanRepository;
    std::shared_ptr<AuthoringNotesRepository> authoringNotesRepository;
    std::unique_ptr<AuthoringNotesStore> authoringNotesStore;

    // Artifacts.
    std::unique_ptr<PersistentTestSessionArtifactRepository> testSessionArtifactRepository;
    std::unique_ptr<PersistentUploadQueueRepository> uploadQueueRepository;
    std::unique_ptr<DiskArtifactCacheStore> artifactCacheStore;
    std::unique_ptr<PersistentSessionUploadStateRepository> sessionUploadStateRepository;
    std::unique_ptr<SessionUploadLanes> uploadLanes;
    std::unique_ptr<ScanSessionArtifactsUseCase> scanSessionArtifactsUseCase;
    std::unique_ptr<EnsureSessionRegisteredUseCase> ensureSessionRegisteredUseCase;
    std::unique_ptr<S3DirectUploader> s3DirectUploader;
    std::unique_ptr<UploadSessionArtifactsUseCase> uploadSessionArtifactsUseCase;
    std::unique_ptr<SessionUploadRunner> sessionUploadRunner;
    std::unique_ptr<EnqueueArtifactUploadsUseCase> enqueueArtifactUploadsUseCase;
    std::unique_ptr<ComputeSessionUploadIconStateUseCase> computeSessionUploadIconStateUseCase;
    std::unique_ptr<RetryFailedUploadsUseCase> retryFailedUploadsUseCase;
    std::unique_ptr<ArtifactSyncCoordinator> artifactSyncCoordinator;
    std::unique_ptr<S3DirectDownloader> s3DirectDownloader;
    std::unique_ptr<DownloadArtifactUseCase> downloadArtifactUseCase;
    std::unique_ptr<ArtifactPinSet> artifactPins;  // sessions kept out of cache eviction
    std::unique_ptr<EvictArtifactCacheUseCase> evictArtifactCacheUseCase;
    std::unique_ptr<EnsureArtifactsDownloadedUseCase> ensureArtifactsDownloadedUseCase;
    std::unique_ptr<ResolveSessionArtifactsUseCase> resolveSessionArtifactsUseCase;
    // A new loader for a session and its local resolution; the caller starts it.
    std::function<std::unique_ptr<SessionArtifactLoader>(const TestSession&, const ResolveSessionArtifactsUseCase::LocalResolution&)>
        sessionArtifactLoaderFactory;
    std::unique_ptr<MaterializeSessionFolderUseCase> materializeSessionFolderUseCase;
    std::unique_ptr<ExportSessionArchiveUseCase> exportSessionArchiveUseCase;

    // Catalog, sessions, logs and team sync. One log-line repository, one outbox repository
    // and one drain serve every use case that needs them.
    std::unique_ptr<LogLineRepository> logLineRepository;
    std::unique_ptr<AttachLocalFileToTestFileInfoUseCase> attachLocalFileToTestFileInfoUseCase;
    std::unique_ptr<ListTestedApplicationsUseCase> listTestedApplicationsUseCase;
    std::unique_ptr<ListTestCasesUseCase> listTestCasesUseCase;
    std::unique_ptr<TeamOutboxRepository> teamOutboxRepository;
    std::unique_ptr<TeamOutboxDrainService> teamOutboxDrainService;
    std::unique_ptr<CatalogLocalWrite> catalogLocalWrite;
    std::unique_ptr<RegisterTestCaseUseCase> registerTestCaseUseCase;
    std::unique_ptr<DuplicateTestCaseUseCase> duplicateTestCaseUseCase;
    std::unique_ptr<UpdateTestCaseUseCase> updateTestCaseUseCase;
    std::unique_ptr<RegisterLocalOnlyTestCasesUseCase> registerLocalOnlyTestCasesUseCase;
    std::unique_ptr<SoftDeleteTestCaseUseCase> softDeleteTestCaseUseCase;
    std::unique_ptr<DeleteTestCaseUseCase> deleteTestCaseUseCase;
    std::unique_ptr<RestoreTestCaseUseCase> restoreTestCaseUseCase;
    std::unique_ptr<ListScriptPresetsUseCase> listScriptPresetsUseCase;
    std::unique_ptr<RegisterScriptPresetUseCase> registerScriptPresetUseCase;
    std::unique_ptr<UpdateScriptPresetUseCase> updateScriptPresetUseCase;
    std::unique_ptr<ScriptPresetArchiveUseCase<true>> archiveScriptPresetUseCase;
    std::unique_ptr<ScriptPresetArchiveUseCase<false>> restoreScriptPresetUseCase;
    std::unique_ptr<ListTestSessionsUseCase> listTestSessionsUseCase;
    std::unique_ptr<CreateTestSessionUseCase> createTestSessionUseCase;
    std::unique_ptr<ParseLogFileUseCase> parseLogFileUseCase;
    std::unique_ptr<FetchLogLinesUseCase> fetchLogLinesUseCase;
    std::unique_ptr<RunTestCaseUseCase> runTestCaseUseCase;
    std::unique_ptr<ExportSessionUseCase> exportSessionUseCase;
    std::unique_ptr<ImportSessionUseCase> importSessionUseCase;
    std::unique_ptr<DataWipeService> dataWipeService;
    // The one pending team invitation of the process, restored from the defaults at start-up.
    std::unique_ptr<InvitationDeepLinkHandler> invitationDeepLinkHandler;
    std::unique_ptr<NotesSyncEngine> notesSyncEngine;
    std::unique_ptr<TeamSyncService> teamSyncService;

    // Suites, plans, sessions, test files, team entities and organizations.
    std::unique_ptr<PublishTestCaseUseCase> publishTestCaseUseCase;
    std::unique_ptr<RegisterTeamCollectionUseCase<TestSuiteTraits>> registerTestSuiteUseCase;
    std::unique_ptr<TeamCollectionArchiveUseCase<TestSuiteTraits, true>> archiveTestSuiteUseCase;
    std::unique_ptr<TeamCollectionArchiveUseCase<TestSuiteTraits, false>> restoreTestSuiteUseCase;
    std::unique_ptr<PromoteTeamCollectionUseCase<TestSuiteTraits>> promoteTestSuiteUseCase;
    std::unique_ptr<UpdateTestSuiteUseCase> updateTestSuiteUseCase;
    std::unique_ptr<SetTeamCollectionLinksUseCase<TestSuiteTraits>> setTestSuiteCasesUseCase;
    std::unique_ptr<RegisterTeamCollectionUseCase<TestPlanTraits>> registerTestPlanUseCase;
    std::unique_ptr<TeamCollectionArchiveUseCase<TestPlanTraits, true>> archiveTestPlanUseCase;
    std::unique_ptr<TeamCollectionArchiveUseCase<TestPlanTraits, false>> restoreTestPlanUseCase;
    std::unique_ptr<PromoteTeamCollectionUseCase<TestPlanTraits>> promoteTestPlanUseCase;
    std::unique_ptr<SetTeamCollectionLinksUseCase<TestPlanTraits>> setTestPlanSuitesUseCase;
    std::unique_ptr<RunTestSuiteUseCase> runTestSuiteUseCase;
    std::unique_ptr<RunTestPlanUseCase> runTestPlanUseCase;
    std::unique_ptr<ShareTestSessionUseCase> shareTestSessionUseCase;
    std::unique_ptr<UnshareTestSessionUseCase> unshareTestSessionUseCase;
    std::unique_ptr<ArchiveSessionForMeUseCase> archiveSessionForMeUseCase;
    std::unique_ptr<RestoreSessionForMeUseCase> restoreSessionForMeUseCase;
    std::unique_ptr<AssignSessionTagUseCase> assignSessionTagUseCase;
    std::unique_ptr<UnassignSessionTagUseCase> unassignSessionTagUseCase;
    std::unique_ptr<CopyPresetToTeamUseCase> copyPresetToTeamUseCase;
    std::unique_ptr<CreateTestFileInfoUseCase> createTestFileInfoUseCase;
    std::unique_ptr<CreateLocalTestFileInfoUseCase> createLocalTestFileInfoUseCase;
    // The create use case of the promotion: no outbox, no drain, no current user.
    std::unique_ptr<CreateTestFileInfoUseCase> promotionCreateTestFileInfoUseCase;
    std::unique_ptr<PromoteLocalTestFileInfoUseCase> promoteLocalTestFileInfoUseCase;
    std::unique_ptr<FetchChangeHistoryUseCase> fetchChangeHistoryUseCase;
    std::unique_ptr<TeamEntityArchiveUseCase<true>> archiveTeamEntityUseCase;
    std::unique_ptr<TeamEntityArchiveUseCase<false>> restoreTeamEntityUseCase;
    std::unique_ptr<TeamCreateApplicationUseCase> teamCreateApplicationUseCase;
    std::unique_ptr<TeamUpdateApplicationUseCase> teamUpdateApplicationUseCase;
    std::unique_ptr<CreateOrganizationUseCase> createOrganizationUseCase;
    std::unique_ptr<InviteMembersUseCase> inviteMembersUseCase;
    std::unique_ptr<ResendInvitationUseCase> resendInvitationUseCase;

    // Session runs: control bridges, the end-of-run upload, the search, the suite driver.
    std::unique_ptr<SessionControlRegistry> sessionControlRegistry;
    // What the session handler coordinator runs sessions with: the logcat captures and the
    // bricks' executor.
    std::shared_ptr<LogcatManager> logcatManager;
    std::shared_ptr<BrickExecutor> brickExecutor;
    std::unique_ptr<SessionUploadPlanner> sessionUploadPlanner;
    std::unique_ptr<SessionSearchCoordinator> sessionSearchCoordinator;
    std::unique_ptr<QueueDeviceShutdown> queueDeviceShutdown;
    std::unique_ptr<SuiteDriverViewModel> suiteDriverViewModel;
    // The Test Driver window: headless until the windows are built.
    std::unique_ptr<HeadlessSuiteDriverWindowHost> suiteDriverWindowHost;
    std::unique_ptr<SuiteDriverWindowCoordinator> suiteDriverCoordinator;
    // The lifecycle queue of the session handler coordinators.
    std::unique_ptr<SerialWorkQueue> sessionLifecycleQueue;

    // Sign-out and the removal of old or unpublished sessions.
    std::unique_ptr<DeleteOldSessionsUseCase> deleteOldSessionsUseCase;
    std::unique_ptr<PurgeUnpublishedSessionsUseCase> purgeUnpublishedSessionsUseCase;
    std::unique_ptr<SignOutSessionTerminator> signOutSessionTerminator;
    std::unique_ptr<SignOutFileCleaner> signOutFileCleaner;
    std::unique_ptr<SignOutUseCase> signOutUseCase;

    std::unique_ptr<StoreOwnershipGuard> storeOwnershipGuard;

private:
    void buildStorage();
    void buildCoreServices(KeychainStore* keychain);
    void buildRepositoriesAndArtifacts();
    void buildCatalogSessionAndSync();
    void buildSuitePlanAndOrganization();
    void buildSignOut();
    void installCallbacks();
    std::function<bool()> onlineCheck() const;
    std::function<std::optional<bool>(const Uuid&)> deviceAliveHook() const;
    static std::function<bool(const Uuid&)> logcatStreamingHook();
    // Built once, on the first read of connectorController().
    std::unique_ptr<ConnectorController> makeConnectorController();

    struct ConnectorParts;

    std::unique_ptr<LastKnownTeamStore> lastKnownTeamStore_;
    // Where the connector's secrets go: the one handed in, or one built on first need.
    KeychainStore* keychain_ = nullptr;
    std::shared_ptr<QueuedCaseHost> queuedCaseHost_;
    // What the connector's services are built from; outlives the controller.
    std::mutex connectorMutex_;       // the first build
    std::mutex connectorStartMutex_;  // one start at a time
    std::unique_ptr<ConnectorParts> connectorParts_;
    std::unique_ptr<ConnectorController> connectorController_;
    // Restarts an enabled connector when a user signs in.
    Connection signInObserver_;
    // Closures that must not keep the container alive hold this weakly.
    std::shared_ptr<DIContainer*> alive_;
    std::mutex closeAccountWindowsMutex_;
    std::function<void()> closeAccountWindows_;
};

} // namespace kelvora

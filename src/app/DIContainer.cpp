/*
 * Builds the application's long-lived objects in a fixed order of phases and connects them, so
 * that the rest of the program asks one container for its services. Storage comes first, then
 * sign-in and backend clients, repositories and transfers, catalog and synchronisation, runs,
 * sign-out, and last the callbacks that tie finished objects together. Later objects borrow
 * earlier ones by reference or raw pointer, so the order of construction and the explicit teardown
 * in the destructor are both part of the contract. Callbacks that may fire late hold a weak handle
 * to the container and do nothing, or give a neutral answer, once it is gone. The connector is
 * built on first demand and starts and stops with the signed-in account. Session handler
 * coordinators are made on request from a bundle of inputs that the caller may change first.
 */
#include "app/DIContainer.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "app/AppRelauncher.h"
#include "app/LoginGoogleSignInUITestAuthProvider.h"
#include "app/ServiceClosures.h"
#include "artifacts/api/ArtifactApiClient.h"
#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/download/DownloadArtifactUseCase.h"
#include "artifacts/download/EnsureArtifactsDownloadedUseCase.h"
#include "artifacts/download/EvictArtifactCacheUseCase.h"
#include "artifacts/enqueue/EnqueueArtifactUploadsUseCase.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/export/ExportSessionArchiveUseCase.h"
#include "artifacts/export/ExportSessionFolderUseCase.h"
#include "artifacts/export/ExportSessionUseCase.h"
#include "artifacts/export/ImportSessionUseCase.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/review/SessionArtifactLoader.h"
#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "artifacts/transfer/S3DirectDownloader.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "artifacts/upload/ArtifactSyncCoordinator.h"
#include "artifacts/upload/ComputeSessionUploadIconStateUseCase.h"
#include "artifacts/upload/EnsureSessionRegisteredUseCase.h"
#include "artifacts/upload/RetryFailedUploadsUseCase.h"
#include "artifacts/upload/SessionUploadRunner.h"
#include "artifacts/upload/UploadSessionArtifactsUseCase.h"
#include "auth/AppleAuthProvider.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthCoordinator.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/GoogleAuthProvider.h"
#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "backend/NetworkMonitorService.h"
#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"
#include "catalog/CatalogWritePath.h"
#include "catalog/CopyPresetToTeamUseCase.h"
#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "catalog/DeleteTestCaseUseCase.h"
#include "catalog/DuplicateTestCaseUseCase.h"
#include "catalog/ListScriptPresetsUseCase.h"
#include "catalog/ListTestCasesUseCase.h"
#include "catalog/ListTestSessionsUseCase.h"
#include "catalog/ListTestedApplicationsUseCase.h"
#include "catalog/LocalFileIntegrityChecker.h"
#include "catalog/PromoteLocalTestFileInfoUseCase.h"
#include "catalog/PromoteTeamCollectionUseCase.h"
#include "catalog/PublishTestCaseUseCase.h"
#include "catalog/RegisterLocalOnlyTestCasesUseCase.h"
#include "catalog/RegisterScriptPresetUseCase.h"
#include "catalog/RegisterTeamCollectionUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "catalog/RestoreTestCaseUseCase.h"
#include "catalog/ScriptPresetArchiveUseCase.h"
#include "catalog/SetTeamCollectionLinksUseCase.h"
#include "catalog/SoftDeleteTestCaseUseCase.h"
#include "catalog/TeamCollectionArchiveUseCase.h"
#include "catalog/TeamCreateApplicationUseCase.h"
#include "catalog/TeamEntityArchiveUseCase.h"
#include "catalog/TeamUpdateApplicationUseCase.h"
#include "catalog/UpdateScriptPresetUseCase.h"
#include "catalog/UpdateTestCaseUseCase.h"
#include "catalog/UpdateTestSuiteUseCase.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/InvitationDeepLinkHandler.h"
#include "connector/AppDeviceCatalog.h"
#include "connector/AppLogReader.h"
#include "connector/AppRootChecker.h"
#include "connector/AuthoringGuide.h"
#include "connector/live/ConnectorLiveDevice.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodServices.h"
#include "connector/runs/ConnectorRunMethods.h"
#include "connector/server/ConnectorController.h"
#include "connector/server/ConnectorKeychain.h"
#include "connector/server/ConnectorRunSessionMap.h"
#include "control/DeviceLivenessRegistry.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/AppMetadataExtractor.h"
#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "devices/ios/IosSimulatorReadinessChecker.h"
#include "devices/ios/SimulatorProbe.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "domain/script/StepProgressRegistry.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "logs/ExportAppLogUseCase.h"
#include "logs/FetchLogLinesUseCase.h"
#include "logs/FileLogManager.h"
#include "logs/MergedLogExporter.h"
#include "logs/ParseLogFileUseCase.h"
#include "logs/SessionLogService.h"
#include "notes/AuthoringNotesModel.h"
#include "notes/AuthoringNotesRepository.h"
#include "notes/AuthoringNotesStore.h"
#include "notes/NotesSyncEngine.h"
#include "organization/CreateOrganizationUseCase.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/ResendInvitationUseCase.h"
#include "persistence/ChangeRecordRepository.h"
#include "persistence/DataWipeService.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentSessionUploadStateRepository.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/PersistentUploadQueueRepository.h"
#include "persistence/QueuedEventRepository.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/SessionTagRepository.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/SHA256HashingService.h"
#include "platform/http/HttpClient.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/process/ShellProcessRunner.h"
#include "preflight/FeatureAvailability.h"
#include "preflight/PreflightService.h"
#include "preflight/PreflightToolchainAvailability.h"
#include "preparation/LogcatManager.h"
#include "preparation/android/AvdPreparationService.h"
#include "preparation/android/AvdScriptSource.h"
#include "preparation/ios/AccessibilityTrust.h"
#include "preparation/ios/SimPreparationService.h"
#include "runqueue/CaseRunner.h"
#include "runqueue/CreateTestSessionUseCase.h"
#include "runqueue/QueueDeviceShutdown.h"
#include "runqueue/RunTestCaseUseCase.h"
#include "runqueue/RunTestPlanUseCase.h"
#include "runqueue/RunTestSuiteUseCase.h"
#include "runqueue/SessionRerunHandler.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "runqueue/SuiteDriverWindowCoordinator.h"
#include "runqueue/SuiteDriverWindowHost.h"
#include "runqueue/HeadlessSuiteDriverWindowHost.h"
#include "sessions/AdhocScreenshot.h"
#include "sessions/ArchiveSessionForMeUseCase.h"
#include "sessions/DeleteOldSessionsUseCase.h"
#include "sessions/PurgeUnpublishedSessionsUseCase.h"
#include "sessions/RestoreSessionForMeUseCase.h"
#include "sessions/SessionArtifactLoading.h"
#include "sessions/SessionDeviceRelease.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "sessions/SessionSearchCoordinator.h"
#include "sessions/SessionShareUseCase.h"
#include "sessions/SessionTagUseCase.h"
#include "sessions/SessionUploadPlanner.h"
#include "sessions/TestSessionDriverWindowCoordinatorProtocol.h"
#include "signout/SignOutFileCleaner.h"
#include "signout/SignOutSessionTerminator.h"
#include "signout/SignOutUseCase.h"
#include "support/AppLogger.h"
#include "support/AppPaths.h"
#include "support/BackgroundTasks.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "team/TeamApiClient.h"
#include "team/outbox/TeamOutboxDrainService.h"
#include "team/sync/FetchChangeHistoryUseCase.h"
#include "team/sync/LastKnownTeamStore.h"
#include "team/sync/TeamSyncService.h"
#include "telemetry/EventTracker.h"
#include "telemetry/EventsApiClient.h"
#include "telemetry/FeedbackApiClient.h"

namespace kelvora {

namespace {

// The logger is a function-local static, so it is made at the first call and that first
// construction is thread-safe. It belongs to no container, which lets the worker pool's failure
// handler log without capturing one.
const AppLogger& containerLogger() {
    static const AppLogger logger("DIContainer");
    return logger;
}

// Start-up cannot go on: the message and its cause go to the log and the standard error
// stream, and the process ends at once (no later phase, no teardown of half-built services).
[[noreturn]] void fatalStop(const std::string& message, const std::exception& error) {
    // The text is composed once so that the log and the error stream carry the same words, with
    // the exception's own message directly after the prefix. For that reason the callers' prefixes
    // end in a colon and a space.
    const std::string text = message + error.what();
    containerLogger().error(text);
    std::fprintf(stderr, "Fatal error: %s\n", text.c_str());
    // std::_Exit does not promise to flush the C streams, so the message is pushed out by hand
    // before the process ends.
    std::fflush(stderr);
    // Static destructors and atexit handlers are skipped as well. Callers can rely on no return,
    // which is why the catch blocks in the build steps have no code after this call and the
    // members they were filling are not null when the build goes on.
    std::_Exit(EXIT_FAILURE);
}

// A session's recorded folder is used only when it is the signed-in user's own.
SessionFolderTrust folderTrustOf(AuthCoordinator* auth) {
    // The user is looked up when the trust is evaluated, not when it is created, so one value
    // stays right across sign-out and a later sign-in as someone else. The coordinator is held as
    // a raw pointer and must outlive whoever keeps this value.
    return SessionFolderTrust{{}, [auth] { return closures::signedInUserUuid(auth->state()); }};
}

// Makes a folder with its parents unless something is already at the path, and throws
// filesystem_error when it cannot. Calling it again for the same folder has no further effect.
void ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // symlink_status looks at the link itself, not at its target. A folder the user has replaced
    // by a link therefore counts as present even while the target is not mounted, and no attempt
    // is made to create over it. If the status cannot be read, the entry counts as absent and the
    // creation below reports the real error in the same error code.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) return;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::filesystem::filesystem_error("Cannot create folder", folder, ec);
}

} // namespace

// What the connector's services hold by reference; outlives the controller.
struct DIContainer::ConnectorParts {
    // The two references are needed for the run-session map alone; the other members have default
    // initialisers or stay null until makeConnectorController fills them.
    ConnectorParts(UserDefaults& defaults, Clock& clock) : runSessionMap(defaults, clock) {}

    // Members are initialised from top to bottom, so logExporter has to stay above logReader,
    // which is built from it. Destruction runs the other way: exportFolder, which is configured
    // with the materializer, goes before materialize, and exportAppLog goes before logExporter.
    ConnectorRunSessionMap runSessionMap;
    MergedLogExporter logExporter{FileLogManager::shared()};
    AppDeviceCatalog deviceCatalog;
    AppLogReader logReader{logExporter};
    AppRootChecker rootChecker;
    std::unique_ptr<MaterializeSessionFolderUseCase> materialize;
    std::unique_ptr<ExportSessionFolderUseCase> exportFolder;
    std::unique_ptr<ExportAppLogUseCase> exportAppLog;
    std::unique_ptr<KeychainStoreConnectorKeychain> keychain;
};

// MARK: - Storage

std::filesystem::path DIContainer::appSupportDirectoryURL() { return AppPaths::applicationSupport(); }

// Creates the root before its two subfolders and throws at the first failure, which buildStorage
// turns into a fatal stop. The names "Files" and "Logs" are spelled again in buildStorage, where
// the directory members are set, and must agree there.
void DIContainer::createStorageDirectories() {
    const auto root = appSupportDirectoryURL();
    ensureFolder(root);
    ensureFolder(root / "Files");
    ensureFolder(root / "Logs");
}

// Returns the store file of one mode and makes sure its parent folder exists, since the path is
// handed straight to ModelStore for opening. The file itself is not created here. Throws when the
// folder cannot be made.
std::filesystem::path DIContainer::storeURL(const std::string& modeName) {
    const auto file = ModelStore::storeFile(modeName, appSupportDirectoryURL());
    ensureFolder(file.parent_path());
    return file;
}

// The defaults key that holds the owner of the mode's store. connectorOrganization reads the owner
// back through it, so both sides have to take the key from StoreOwnershipGuard rather than spell
// it themselves.
std::string DIContainer::storeOwnerKey(const std::string& modeName) { return StoreOwnershipGuard::storeOwnerKey(modeName); }

// This text selects the store file, the owner key and the last-known-team key, so it is what keeps
// the data of different modes apart. Changing the raw text of a mode would make the application
// look in other places for all three.
std::string DIContainer::modeName() const { return std::string(toRaw(appEnvironment.environment)); }

// The online check: true exactly while the backend is known to be online.
std::function<bool()> DIContainer::onlineCheck() const {
    // The monitor's pointer is captured here but its availability is read at each call, so a copy
    // of the function stays current. Calling onlineCheck before buildCoreServices has made the
    // monitor would capture a null pointer, so it belongs after that point.
    return [monitor = backendAvailabilityMonitor.get()] { return closures::isOnline(monitor->availability()); };
}

// MARK: - Construction

DIContainer::DIContainer(AppRuntime runtime, AppEnvironment environment)
    : DIContainer(std::move(runtime), std::move(environment), Options{}) {}

// An option that is set replaces the shared instance; an unset one falls back to it. The
// replacements for defaults, settings, signals, clock and http are borrowed, so a caller that
// passes its own must keep them alive as long as the container. The two configurations are read
// from appEnvironment, the scheduler from clock, so those have to be initialised first; C++ takes
// that order from the member declarations in the class, not from this list.
DIContainer::DIContainer(AppRuntime runtime, AppEnvironment environment, Options options)
    : appRuntime(std::move(runtime)),
      appEnvironment(std::move(environment)),
      authConfiguration(appEnvironment.authConfiguration()),
      sessionConfiguration(appEnvironment.sessionConfiguration()),
      process(options.process ? std::move(*options.process) : ProcessInfo::current()),
      defaults(options.defaults ? *options.defaults : UserDefaults::standard()),
      settings(options.settings ? *options.settings : AppSettings::shared()),
      signals(options.signals ? *options.signals : AppSignals::shared()),
      clock(options.clock ? *options.clock : Clock::system()),
      http(options.http ? *options.http : HttpClient::shared()),
      scheduler(std::make_unique<Scheduler>(clock)),
      workerPool(std::make_unique<ThreadBackgroundTasks>([](const std::string& failure) {
          containerLogger().error("Background task failed: " + failure);
      })),
      alive_(std::make_shared<DIContainer*>(this)) {
    // A warning does not stop the start. An empty Google client ID, for example, gives "Google
    // client ID is empty" in the log and construction goes on; the check returns at its first
    // finding, so a second problem shows up only after the first is solved.
    if (const auto warning = authConfiguration.validationWarning())
        containerLogger().warning("Auth configuration warning: " + *warning);
    // An in-memory store forgets the session when the process ends, so production users would have
    // to sign in again at each launch. The combination is logged and then used as configured.
    if (sessionConfiguration.isProduction && sessionConfiguration.storeMode == SessionStoreMode::memory)
        containerLogger().warning(
            "Session configuration warning: Production environment must not use in-memory session store");

    // Each phase dereferences what earlier ones made: core services need the model store, the
    // repositories need the backend clients, the catalog needs the repositories and the cache, and
    // the run services need the catalog's write path. installCallbacks comes last because it
    // connects finished objects. A new object goes into the first phase where all it needs exists.
    buildStorage();
    buildCoreServices(options.keychain);
    buildRepositoriesAndArtifacts();
    buildCatalogSessionAndSync();
    buildSuitePlanAndOrganization();
    buildSignOut();
    installCallbacks();
}

// The resets are written out because the implicit destruction of members follows their declaration
// order and knows nothing of the threads and callbacks that still use them.
DIContainer::~DIContainer() {
    // The connector's workers end first: their hooks reach the members. Closures holding the
    // container weakly stop next; then the background work that could still reach a member
    // ends before any member goes.
    connectorController_.reset();
    // From here on, locking a weak copy of the handle fails, so the relaunch seam, the sign-in
    // observer, the sign-out hook and the forced-refresh callback turn into no-ops. This has to
    // come after the connector is gone and before the pool is, since work still running there may
    // trigger one of them.
    alive_.reset();
    if (teamSyncService) teamSyncService->stopAndWait();
    // Tasks in the pool work with raw pointers to members, so the pool is destroyed while those
    // members still exist. Left to implicit destruction, a task could run on after a repository or
    // client it uses.
    workerPool.reset();
}

// Runs first and does not return on failure: without its folders and its model store nothing later
// can be built. The folders are made before the store is opened beneath them.
void DIContainer::buildStorage() {
    try {
        createStorageDirectories();
    } catch (const std::exception& e) {
        fatalStop("Failed to create app storage directories: ", e);
    }
    try {
        // storeURL can throw as well, when it has to create the store's folder, and it is inside
        // the try so that this failure ends in the same fatal stop as a store that cannot be
        // opened.
        modelContainer = std::make_unique<ModelStore>(storeURL(modeName()));
    } catch (const std::exception& e) {
        fatalStop("Failed to create ModelContainer: ", e);
    }
    filesDirectory = appSupportDirectoryURL() / "Files";
    logsDirectory = appSupportDirectoryURL() / "Logs";
}

// The keychain argument may be null. It is then replaced by an owned one, but not before something
// needs it: here for a persistent session store, otherwise in makeConnectorController.
void DIContainer::buildCoreServices(KeychainStore* keychain) {
    fileStorageService = std::make_shared<FileStorageService>(filesDirectory, logsDirectory);
    hashingService = std::make_unique<SHA256HashingService>(52'428'800, 1'048'576);
    appMetadataExtractor = AppMetadataExtractor::makeDefault();
    localFileIntegrityChecker = std::make_unique<LocalFileIntegrityChecker>(*fileStorageService);

    // Device layers: built, not started.
    adbClient = std::make_shared<ADBClient>([] { return AndroidSDKLocator().locateAdb().path; });
    // The probe and the supervisor are passed on by shared ownership, because the supervisors are
    // later handed to session handler coordinators as well. The adb path given to the client below
    // them is a function, so the SDK is located when the client asks and not once at start-up.
    emulatorProbe = std::make_shared<EmulatorProbe>(adbClient, std::chrono::seconds(10));
    avdRuntimeSupervisor = std::make_shared<AvdRuntimeSupervisor>(emulatorProbe, std::chrono::seconds(3), clock);
    simulatorProbe = std::make_shared<SimulatorProbe>(
        std::make_shared<IosSimulatorReadinessChecker>(std::chrono::seconds(10)), std::chrono::seconds(10), clock);
    simulatorRuntimeSupervisor =
        std::make_shared<SimulatorRuntimeSupervisor>(simulatorProbe, std::chrono::seconds(3), clock);

    // Sign-in: the UI-test forms only where the harness is allowed.
    const auto harness = AuthTestHarnessArguments::read(process, appEnvironment, containerLogger());
    if (harness.googleScenario) {
        // The choice of provider is made once, at construction. Both forms sit behind the same
        // member, so the coordinator built further down does not know which one it has.
        googleAuthProvider = std::make_unique<LoginGoogleSignInUITestAuthProvider>(*harness.googleScenario);
    } else {
        googleAuthProvider = std::make_unique<GoogleAuthProvider>(GoogleAuthProvider::makeOptions(
            appEnvironment, appEnvironment.environment, process, BundleInfo::main(), http, clock,
            [](const std::string& url) { SystemBrowser().open(url); }));
    }
    appleAuthProvider = std::make_unique<AppleAuthProvider>(defaults);

    // Remembers the caller's keychain even when the session store will not use it, because the
    // connector keeps its own secret through keychain_. It stays null if none was passed and the
    // in-memory store is chosen.
    keychain_ = keychain;
    // Either condition is enough: a harness that asks for a signed-out start gets the memory store
    // even where the configuration names a persistent one, so a session saved earlier is not
    // picked up.
    if (harness.signedOutStore || sessionConfiguration.storeMode == SessionStoreMode::memory) {
        sessionStore = std::make_unique<InMemorySessionStore>();
    } else {
        // Creates the system keychain only on this branch, so a memory-only session setup does not
        // touch the secret service during construction. Both the local pointer and keychain_ are
        // updated: the first for the line below, the second for the connector later.
        if (!keychain) {
            ownedKeychain = std::make_unique<SecretServiceKeychainStore>();
            keychain = keychain_ = ownedKeychain.get();
        }
        sessionStore = std::make_unique<KeychainSessionStore>(*keychain, sessionConfiguration.keychainServiceName,
                                                              KeychainSessionStore::defaultAccount);
    }
    // With real backend sign-in switched off, a stub takes the place of the client. The
    // interceptor and the coordinator are built on the common member and behave alike over either.
    if (appEnvironment.enableRealBackendAuth)
        authApiClient = std::make_unique<BackendAuthApiClient>(appEnvironment.apiBaseURL, http, appEnvironment, clock);
    else
        authApiClient = std::make_unique<StubAuthApiClient>(appEnvironment.environment);
    // The single gate for authenticated requests and session refreshes: the API clients below all
    // receive this object. It borrows the auth client and the session store, which is why both are
    // settled above.
    requestInterceptor = std::make_unique<AuthenticatedRequestInterceptor>(*authApiClient, *sessionStore, clock);
    // Process-wide: it must not reach a container that is gone.
    AppRelauncher::setRefreshSeam([weak = std::weak_ptr<DIContainer*>(alive_)] {
        // The seam is static and may be called after this container has been destroyed. The weak
        // handle then fails to lock and the answer is false, which callers read as "there was
        // nothing to wait for".
        const auto alive = weak.lock();
        return alive && (*alive)->requestInterceptor->awaitInFlightRefresh(3.0);
    });

    // Collects the references first; the marker, the device name and the refresh function are set
    // by name afterwards, before the whole is moved into the coordinator.
    AuthCoordinator::Services auth{*googleAuthProvider, *appleAuthProvider, *authApiClient, *sessionStore, settings,
                                   clock};
    // The backend refuses a sign-in that names no device.
    auth.deviceName = currentDeviceName();
    signOutMarker = std::make_unique<SignOutMarker>(defaults);
    auth.signOutMarker = signOutMarker.get();
    // The coordinator refreshes through the interceptor instead of calling the auth client itself.
    // Refreshes started by a failed request and those started by the coordinator thus take one
    // route, which the relaunch seam can also wait for.
    auth.sharedRefresh = [interceptor = requestInterceptor.get()](const AuthSession& session) {
        return interceptor->refresh(session);
    };
    authCoordinator = std::make_unique<AuthCoordinator>(std::move(auth));
    // The coordinator and the interceptor need each other. The cycle is broken by giving the
    // coordinator its refresh function at construction and giving the interceptor its callbacks
    // now that the coordinator exists.
    requestInterceptor->setOnForcedSignOut(
        [coordinator = authCoordinator.get()](ForcedSignOutReason reason) { coordinator->handleForcedSignOut(reason); });
    // A refresh that a plain request set off changes the session behind the coordinator's back;
    // this hands the new session over, so that the published sign-in state does not keep the old
    // one.
    requestInterceptor->setOnSessionRefreshed(
        [coordinator = authCoordinator.get()](const AuthSession& session) { coordinator->adoptRefreshedSession(session); });

    networkMonitorService = std::make_unique<NetworkMonitorService>();
    auto availability = BackendAvailabilityMonitor::configuration(appEnvironment);
    // The monitor fetches through the container's HTTP client, so an injected client also serves
    // the availability checks. The stop token is passed on to let a running check be cancelled.
    availability.fetchData = [client = &http](const HttpRequest& request, std::stop_token stop) {
        return client->send(request, stop);
    };
    availability.userDefaults = &defaults;
    availability.clock = &clock;
    backendAvailabilityMonitor = std::make_unique<BackendAvailabilityMonitor>(std::move(availability), signals);
    // Set after the fact because the interceptor is built before the monitor. It turns a failed
    // request into a signal for the monitor, so an outage can be noticed without waiting for the
    // monitor's own check.
    requestInterceptor->setOnBackendUnreachable(
        [monitor = backendAvailabilityMonitor.get()](const std::string& detail) {
            monitor->noteBackendUnreachable(detail);
        });

    auto* monitor = backendAvailabilityMonitor.get();
    // One function object is copied into the team client and the event tracker; all copies ask the
    // same monitor, so these services agree on whether the backend is online.
    const auto online = onlineCheck();
    teamApiClient = std::make_unique<TeamApiClient>(appEnvironment.apiBaseURL, http, *requestInterceptor, *sessionStore,
                                                    appEnvironment, monitor->healthReporter(),
                                                    AppLogger("TeamApiClient"), online, clock);
    organizationApiClient = std::make_unique<OrganizationApiClient>(appEnvironment.apiBaseURL, *requestInterceptor,
                                                                    *sessionStore, appEnvironment, http, clock);
    artifactApiClient = std::make_unique<ArtifactApiClient>(ArtifactApiClient::Configuration{
        appEnvironment.apiBaseURL, *requestInterceptor, *sessionStore, appEnvironment, http, monitor->healthReporter(),
        clock});
    feedbackApiClient = std::make_unique<FeedbackApiClient>(appEnvironment.apiBaseURL, *requestInterceptor,
                                                            *sessionStore, appEnvironment, http, clock);

    preflightService = std::make_unique<PreflightService>(
        [](const std::string& executable, const std::vector<std::string>& arguments,
           const std::optional<ShellProcessRunner::Environment>& environment, Duration timeout) {
            return ShellProcessRunner::run(executable, arguments, environment, timeout);
        },
        defaults, clock);
    featureAvailability = std::make_unique<FeatureAvailability>(*preflightService);
    toolchainAvailability = std::make_unique<PreflightToolchainAvailability>(*preflightService, settings, clock);

    eventsApiClient = std::make_unique<EventsApiClient>(appEnvironment.apiBaseURL, *requestInterceptor, *sessionStore,
                                                        appEnvironment, http, clock);
    // The queue lies in the model store, so events that could not be sent are kept across
    // launches. This is the reason buildStorage has to come before this phase.
    queuedEventRepository = std::make_unique<QueuedEventRepository>(*modelContainer);
    eventTracker = std::make_unique<EventTracker>(*scheduler, clock);
    // Started with everything it needs already built. The usage-statistics setting is passed as a
    // function and read when the tracker asks, so a user who switches it off does not have to
    // restart. The events client is captured as a raw pointer and the container keeps it alive.
    eventTracker->start(EventTracker::Dependencies{
        *queuedEventRepository,
        [events = eventsApiClient.get()](const std::vector<EventDTO>& batch) { return events->ingest(batch); },
        [events = eventsApiClient.get()] { events->requireSession(); },
        appEnvironment,
        online,
        [settings = &settings] { return settings->usageStatisticsEnabled.get(); },
    });
}

// Builds the repositories first, then the upload chain, then the download chain, since each later
// use case borrows the ones before it. The first group of repositories is shared, because session
// coordinators, preparation services and connector hooks take their own references to some of
// them; the rest have the container as their single owner.
void DIContainer::buildRepositoriesAndArtifacts() {
    auto& store = *modelContainer;
    testedApplicationRepository = std::make_shared<TestedApplicationRepository>(store);
    testCaseRepository = std::make_shared<TestCaseRepository>(store);
    testSessionRepository = std::make_shared<TestSessionRepository>(store, clock);
    sessionTagRepository = std::make_shared<SessionTagRepository>(store);
    screenshotAnalysisRepository = std::make_shared<ScreenshotAnalysisRepository>(store);
    testFileInfoRepository = std::make_shared<TestFileInfoRepository>(store);
    changeRecordRepository = std::make_shared<ChangeRecordRepository>(store);
    scriptPresetRepository = std::make_shared<ScriptPresetRepository>(store, clock);
    testSuiteRepository = std::make_shared<TestSuiteRepository>(store, clock);
    testPlanRepository = std::make_shared<TestPlanRepository>(store, clock);
    authoringNotesRepository = std::make_shared<AuthoringNotesRepository>(store, clock);
    // Joins the local notes repository with the team client. The connector's four notes methods go
    // through this object.
    authoringNotesStore = std::make_unique<AuthoringNotesStore>(*authoringNotesRepository, *teamApiClient, clock);

    testSessionArtifactRepository = std::make_unique<PersistentTestSessionArtifactRepository>(store);
    uploadQueueRepository = std::make_unique<PersistentUploadQueueRepository>(store);
    // The cache store sets itself up on disk and can fail there. Downloads, eviction, log parsing
    // and sign-out cleaning all use it, so a failure ends the start instead of leaving a null
    // pointer behind for them.
    try {
        artifactCacheStore = std::make_unique<DiskArtifactCacheStore>();
    } catch (const std::exception& e) {
        fatalStop("Failed to create DiskArtifactCacheStore: ", e);
    }
    sessionUploadStateRepository = std::make_unique<PersistentSessionUploadStateRepository>(store, clock, signals);

    auto* monitor = backendAvailabilityMonitor.get();
    auto* auth = authCoordinator.get();
    auto* team = teamApiClient.get();
    const auto online = onlineCheck();
    // The upload path wraps this reporter with a prefix and the artifact loader uses it as it is,
    // because the loader's own text already names the download.
    const auto noteUnreachable = [monitor](const std::string& detail) { monitor->noteBackendUnreachable(detail); };
    // Two forms of the signed-in user's identity, for consumers with different parameter types.
    // Both read the coordinator's state when called, so a use case built at start-up, before
    // anyone has signed in, later sees the right user.
    const auto userId = [auth] { return closures::signedInUserId(auth->state()); };
    const auto userUuid = [auth] { return closures::signedInUserUuid(auth->state()); };

    // The same lanes object goes to the upload runner used for retries and to the enqueue use case
    // used for finished sessions. They must share it: with one object each, neither could take
    // account of an upload the other has under way.
    uploadLanes = std::make_unique<SessionUploadLanes>();
    scanSessionArtifactsUseCase = std::make_unique<ScanSessionArtifactsUseCase>(folderTrustOf(auth));
    // Creates the session's record at the backend from the local one. The upload use case receives
    // it as a function and can call it before it transfers files that belong to that session.
    ensureSessionRegisteredUseCase = std::make_unique<EnsureSessionRegisteredUseCase>(
        *testSessionRepository, [team](const CreateTestSessionRequestDTO& record, std::stop_token stop) {
            team->createTestSession(record, stop);
        });
    s3DirectUploader = std::make_unique<S3DirectUploader>(S3DirectUploader::Configuration{http, {5, 30, 120}, clock});
    // Gets its outside effects as functions: the transfer, the registration, the undoing of that
    // registration, the online check and the outage report. The undo is the counterpart of the
    // step before it and deletes the backend record permanently, so the two should be changed
    // together.
    uploadSessionArtifactsUseCase = std::make_unique<UploadSessionArtifactsUseCase>(UploadSessionArtifactsUseCase::Configuration{
        *artifactApiClient,
        UploadSessionArtifactsUseCase::putThrough(*s3DirectUploader),
        *testSessionArtifactRepository,
        *uploadQueueRepository,
        *sessionUploadStateRepository,
        [ensure = ensureSessionRegisteredUseCase.get()](const Uuid& sessionId, std::stop_token stop) {
            ensure->execute(sessionId, stop);
        },
        closures::unregisterSession(
            [team](const Uuid& sessionId, std::stop_token stop) { team->deleteTestSessionPermanently(sessionId, stop); },
            AppLogger("UploadSessionArtifacts")),
        online,
        closures::prefixedUnreachable("upload ", noteUnreachable),
        3,
        clock});
    sessionUploadRunner = std::make_unique<SessionUploadRunner>(*uploadLanes, *uploadSessionArtifactsUseCase);
    enqueueArtifactUploadsUseCase = std::make_unique<EnqueueArtifactUploadsUseCase>(EnqueueArtifactUploadsUseCase::Configuration{
        52'428'800, *testSessionRepository, *testCaseRepository, *screenshotAnalysisRepository, *uploadQueueRepository,
        *sessionUploadStateRepository, *scanSessionArtifactsUseCase, *uploadSessionArtifactsUseCase, *uploadLanes,
        *workerPool, userId, settings, clock});
    computeSessionUploadIconStateUseCase = std::make_unique<ComputeSessionUploadIconStateUseCase>(
        *sessionUploadStateRepository, *testSessionArtifactRepository, *uploadQueueRepository, online,
        [monitor] { return monitor->unavailableSince(); });
    // Retries feed back into the enqueue use case, which therefore has to exist already. The trace
    // arrives by value and is moved on, so it is not copied a second time.
    retryFailedUploadsUseCase = std::make_unique<RetryFailedUploadsUseCase>(
        *uploadQueueRepository, *sessionUploadStateRepository, *sessionUploadRunner,
        [enqueue = enqueueArtifactUploadsUseCase.get()](const Uuid& sessionId, bool manual,
                                                         std::vector<BrickTraceEntry> trace,
                                                         const UploadDecision& decision) {
            enqueue->execute(sessionId, manual, std::move(trace), decision);
        },
        clock);
    // Construction starts nothing here; startBackgroundServices does. That leaves the caller free
    // to finish its own set-up before uploads may resume.
    artifactSyncCoordinator = std::make_unique<ArtifactSyncCoordinator>(*authCoordinator, *networkMonitorService,
                                                                        *retryFailedUploadsUseCase, signals,
                                                                        *scheduler, *workerPool);

    s3DirectDownloader = std::make_unique<S3DirectDownloader>(S3DirectDownloader::Configuration{http, {2, 5}, clock});
    // First link of the download chain: this use case fetches one artifact into the cache, the
    // ensure use case below drives it for a session and has the cache trimmed, and the resolver
    // sits on top. The clock is wrapped in a function because this configuration takes a source of
    // the time and not a Clock.
    downloadArtifactUseCase = std::make_unique<DownloadArtifactUseCase>(DownloadArtifactUseCase::Configuration{
        *artifactApiClient, *s3DirectDownloader, *artifactCacheStore, *testSessionArtifactRepository,
        [clock = &clock] { return clock->now(); }});
    // One pin set is shared by the eviction, the artifact loaders and both folder materializers,
    // the container's and the connector's. What a reader pins is visible to the eviction only
    // because all hold the same object; a separate set for one of them would leave its files
    // unprotected.
    artifactPins = std::make_unique<ArtifactPinSet>();
    // The size limit is read from the settings at the time of an eviction, so a changed limit
    // applies from the next one on.
    evictArtifactCacheUseCase = std::make_unique<EvictArtifactCacheUseCase>(EvictArtifactCacheUseCase::Configuration{
        *testSessionArtifactRepository, *artifactCacheStore,
        [settings = &settings] { return settings->artifactDownloadCacheMaxBytes.get(); }, artifactPins.get()});
    ensureArtifactsDownloadedUseCase = std::make_unique<EnsureArtifactsDownloadedUseCase>(
        EnsureArtifactsDownloadedUseCase::Configuration{*testSessionArtifactRepository, *downloadArtifactUseCase,
                                                        *evictArtifactCacheUseCase, 3});
    // Downloads are passed in as a function together with the online check, so the resolver can
    // answer from local data and reach for the network where that is possible. resolveLocally,
    // used by the factory below, is its entry point for what is already on this device.
    resolveSessionArtifactsUseCase = std::make_unique<ResolveSessionArtifactsUseCase>(
        ResolveSessionArtifactsUseCase::Configuration{
            userUuid, *testSessionArtifactRepository, *screenshotAnalysisRepository,
            [ensure = ensureArtifactsDownloadedUseCase.get()](const Uuid& sessionId, std::stop_token stop) {
                ensure->execute(sessionId, stop);
            },
            online});
    // The factory captures the container and the loaders it makes borrow members of it, so neither
    // may outlive the container. It returns a loader that has not begun to load;
    // StartedArtifactLoader, further down, starts it.
    sessionArtifactLoaderFactory = [this, online, noteUnreachable](
                                       const TestSession& session,
                                       const ResolveSessionArtifactsUseCase::LocalResolution& resolution) {
        return std::make_unique<SessionArtifactLoader>(
            SessionArtifactLoader::Dependencies{
                session,
                [resolver = resolveSessionArtifactsUseCase.get()](const TestSession& s) {
                    return resolver->resolveLocally(s);
                },
                *downloadArtifactUseCase,
                [evict = evictArtifactCacheUseCase.get()](const std::optional<Uuid>& keep) { evict->execute(keep); },
                online,
                noteUnreachable, // the loader's detail already starts "download: "
                signals.backendDidRecover,
                clock,
                artifactPins.get(),
                3},
            resolution);
    };
    // The last two fields start empty and the folder trust is then assigned by name. Without that
    // assignment the materializer would have no signed-in user to compare a recorded folder's
    // owner with. The archive export below gets a trust of its own in the same way.
    MaterializeSessionFolderUseCase::Configuration materialize{*resolveSessionArtifactsUseCase, artifactPins.get(), {}, {}};
    materialize.folderTrust = folderTrustOf(auth);
    materializeSessionFolderUseCase = std::make_unique<MaterializeSessionFolderUseCase>(std::move(materialize));
    ExportSessionArchiveUseCase::Configuration archive{*testSessionRepository, materializeSessionFolderUseCase.get()};
    archive.folderTrust = folderTrustOf(auth);
    exportSessionArchiveUseCase = std::make_unique<ExportSessionArchiveUseCase>(std::move(archive));
}

// Starts with the outbox, since the catalog use cases are built on the local write path that needs
// it, and ends with the team synchronisation, which needs the outbox drain and the notes engine.
void DIContainer::buildCatalogSessionAndSync() {
    auto& store = *modelContainer;
    auto* auth = authCoordinator.get();
    auto& team = *teamApiClient;
    const CurrentUserIdProvider userId = [auth] { return closures::signedInUserId(auth->state()); };

    logLineRepository = std::make_unique<LogLineRepository>(store);
    attachLocalFileToTestFileInfoUseCase =
        std::make_unique<AttachLocalFileToTestFileInfoUseCase>(*testFileInfoRepository, *fileStorageService, clock);
    listTestedApplicationsUseCase = std::make_unique<ListTestedApplicationsUseCase>(*testedApplicationRepository);
    listTestCasesUseCase = std::make_unique<ListTestCasesUseCase>(*testCaseRepository);

    teamOutboxRepository = std::make_unique<TeamOutboxRepository>(store);
    // The team client and the store are required and passed by reference; the further
    // repositories, the monitor and the signals follow as pointers in a fixed positional order.
    // With an entry added in between, the compiler would catch a shift only where the types
    // differ.
    teamOutboxDrainService = std::make_unique<TeamOutboxDrainService>(TeamOutboxDrainService::Dependencies{
        team, store, *teamOutboxRepository, *testedApplicationRepository, clock, testFileInfoRepository.get(),
        testCaseRepository.get(), testSuiteRepository.get(), scriptPresetRepository.get(), testPlanRepository.get(),
        testSessionRepository.get(), backendAvailabilityMonitor.get(), &signals});
    // Bundles the store, the outbox, its drain and the clock into the one object passed below as
    // `write`. Use cases that receive it share this path for changing catalog data, whereas those
    // that receive the team client without it call the backend directly.
    catalogLocalWrite = std::make_unique<CatalogLocalWrite>(store, *teamOutboxRepository, *teamOutboxDrainService, clock);
    const auto& write = *catalogLocalWrite;

    registerTestCaseUseCase = std::make_unique<RegisterTestCaseUseCase>(team, *testCaseRepository, write, userId);
    // A duplicate is registered through the ordinary registration use case, so a copy is treated
    // as any new test case and a change to the registration rules reaches both.
    duplicateTestCaseUseCase = std::make_unique<DuplicateTestCaseUseCase>(*registerTestCaseUseCase, *testCaseRepository,
                                                                          *testedApplicationRepository);
    updateTestCaseUseCase = std::make_unique<UpdateTestCaseUseCase>(*testCaseRepository, write);
    registerLocalOnlyTestCasesUseCase =
        std::make_unique<RegisterLocalOnlyTestCasesUseCase>(team, *testCaseRepository, *teamOutboxRepository);
    softDeleteTestCaseUseCase = std::make_unique<SoftDeleteTestCaseUseCase>(*testCaseRepository, write, userId);
    // The permanent deletion goes to the team client directly and gets no write path, unlike the
    // soft deletion above and the restore below. A permanent deletion is therefore not something
    // the outbox holds back for later.
    deleteTestCaseUseCase = std::make_unique<DeleteTestCaseUseCase>(team, *testCaseRepository);
    restoreTestCaseUseCase = std::make_unique<RestoreTestCaseUseCase>(*testCaseRepository, write);

    listScriptPresetsUseCase = std::make_unique<ListScriptPresetsUseCase>(*scriptPresetRepository);
    registerScriptPresetUseCase = std::make_unique<RegisterScriptPresetUseCase>(*scriptPresetRepository, write, userId);
    updateScriptPresetUseCase = std::make_unique<UpdateScriptPresetUseCase>(*scriptPresetRepository, write);
    // One template covers both directions: true archives, false restores. Exchanging the two
    // arguments would still compile and would turn each button into its opposite.
    archiveScriptPresetUseCase = std::make_unique<ScriptPresetArchiveUseCase<true>>(*scriptPresetRepository, write);
    restoreScriptPresetUseCase = std::make_unique<ScriptPresetArchiveUseCase<false>>(*scriptPresetRepository, write);

    listTestSessionsUseCase = std::make_unique<ListTestSessionsUseCase>(*testSessionRepository);
    createTestSessionUseCase = std::make_unique<CreateTestSessionUseCase>(*testSessionRepository, clock);
    ParseLogFileUseCase::Options parse;
    parse.batchSize = 5000;
    parse.clock = &clock;
    // Adds the artifact cache's root to the places from which logs may be read, so that logs
    // downloaded from the backend can be parsed. It relies on the cache store made in the previous
    // phase.
    parse.allowedRoots = {artifactCacheStore->rootURL()};
    parseLogFileUseCase = std::make_unique<ParseLogFileUseCase>(*logLineRepository, parse);
    fetchLogLinesUseCase = std::make_unique<FetchLogLinesUseCase>(*logLineRepository);
    runTestCaseUseCase = std::make_unique<RunTestCaseUseCase>(*testedApplicationRepository, *createTestSessionUseCase);
    exportSessionUseCase = std::make_unique<ExportSessionUseCase>(ExportSessionUseCase::Dependencies{
        *screenshotAnalysisRepository, *testCaseRepository, *testedApplicationRepository, *testFileInfoRepository,
        *hashingService});
    ImportSessionUseCase::Dependencies import{*hashingService, SessionLogService::sessionLogsRoot()};
    import.sessionRepository = testSessionRepository.get();
    import.screenshotAnalysisRepository = screenshotAnalysisRepository.get();
    import.parseLogFileUseCase = parseLogFileUseCase.get();
    // Parses an imported session's logs through the same use case as the application's own, which
    // is why it is built after that one. The dependencies are assembled by name above and moved
    // in, so the local value is not used again.
    importSessionUseCase = std::make_unique<ImportSessionUseCase>(std::move(import));

    // Used from two sides: sign-out wipes through it, and the ownership guard receives it for a
    // store that belongs to another organization.
    dataWipeService = std::make_unique<DataWipeService>(store);
    invitationDeepLinkHandler = std::make_unique<InvitationDeepLinkHandler>(defaults);
    notesSyncEngine = std::make_unique<NotesSyncEngine>(team, *authoringNotesRepository, clock);
    // Takes the drain service and the notes engine, so local changes going out and team changes
    // coming in are handled by one service. Feature use is reported through a function, which
    // keeps the synchronisation free of the event tracker's types.
    teamSyncService = std::make_unique<TeamSyncService>(TeamSyncService::Dependencies{
        team, store, defaults, clock, backendAvailabilityMonitor.get(), teamOutboxDrainService.get(),
        notesSyncEngine.get(),
        [tracker = eventTracker.get()](const std::string& feature) {
            tracker->track(UsageEventType::featureUsed, {{"feature_name", feature}});
        },
        &signals});
}

void DIContainer::buildSuitePlanAndOrganization() {
    auto& store = *modelContainer;
    auto* auth = authCoordinator.get();
    auto& team = *teamApiClient;
    const auto& write = *catalogLocalWrite;
    const CurrentUserIdProvider userId = [auth] { return closures::signedInUserId(auth->state()); };

    publishTestCaseUseCase = std::make_unique<PublishTestCaseUseCase>(*testCaseRepository, write);
    // Suites and plans share these templates, with the traits class as the only difference. A
    // change to a template's rules therefore affects both kinds; what concerns one kind alone
    // belongs in its traits.
    registerTestSuiteUseCase =
        std::make_unique<RegisterTeamCollectionUseCase<TestSuiteTraits>>(*testSuiteRepository, write, userId);
    // Archiving is given the current user and restoring, just below, is not. The boolean argument
    // selects the direction, as it does for script presets.
    archiveTestSuiteUseCase =
        std::make_unique<TeamCollectionArchiveUseCase<TestSuiteTraits, true>>(*testSuiteRepository, write, userId);
    restoreTestSuiteUseCase =
        std::make_unique<TeamCollectionArchiveUseCase<TestSuiteTraits, false>>(*testSuiteRepository, write);
    // Promotion takes the team client and the clock in place of the write path, so it speaks to
    // the backend directly instead of going through the outbox.
    promoteTestSuiteUseCase =
        std::make_unique<PromoteTeamCollectionUseCase<TestSuiteTraits>>(team, *testSuiteRepository, clock);
    updateTestSuiteUseCase = std::make_unique<UpdateTestSuiteUseCase>(*testSuiteRepository, write);
    setTestSuiteCasesUseCase = std::make_unique<SetTeamCollectionLinksUseCase<TestSuiteTraits>>(*testSuiteRepository, write);
    registerTestPlanUseCase =
        std::make_unique<RegisterTeamCollectionUseCase<TestPlanTraits>>(*testPlanRepository, write, userId);
    archiveTestPlanUseCase =
        std::make_unique<TeamCollectionArchiveUseCase<TestPlanTraits, true>>(*testPlanRepository, write, userId);
    restoreTestPlanUseCase =
        std::make_unique<TeamCollectionArchiveUseCase<TestPlanTraits, false>>(*testPlanRepository, write);
    promoteTestPlanUseCase = std::make_unique<PromoteTeamCollectionUseCase<TestPlanTraits>>(team, *testPlanRepository, clock);
    setTestPlanSuitesUseCase = std::make_unique<SetTeamCollectionLinksUseCase<TestPlanTraits>>(*testPlanRepository, write);
    runTestSuiteUseCase = std::make_unique<RunTestSuiteUseCase>(*testSuiteRepository, *testCaseRepository);
    // A plan is resolved through its suites down to test cases, hence the three repositories; the
    // suite runner above needs the lower two.
    runTestPlanUseCase =
        std::make_unique<RunTestPlanUseCase>(*testPlanRepository, *testSuiteRepository, *testCaseRepository);

    // Shared by sharing, unsharing and the two tag use cases. The bundle has no outbox, so these
    // changes have no queue to wait in while the backend cannot be reached.
    const SessionOnlineUseCase::Dependencies online{team, *testSessionRepository, store};
    shareTestSessionUseCase = std::make_unique<ShareTestSessionUseCase>(online);
    unshareTestSessionUseCase = std::make_unique<UnshareTestSessionUseCase>(online);
    // In contrast to the bundle above, this one carries the outbox, its drain and the current
    // user. Archiving and restoring a session for oneself can thus be recorded locally and sent
    // later.
    const SessionForMeUseCase::Dependencies forMe{team,
                                                  *testSessionRepository,
                                                  store,
                                                  teamOutboxRepository.get(),
                                                  teamOutboxDrainService.get(),
                                                  userId,
                                                  clock};
    archiveSessionForMeUseCase = std::make_unique<ArchiveSessionForMeUseCase>(forMe);
    restoreSessionForMeUseCase = std::make_unique<RestoreSessionForMeUseCase>(forMe);
    assignSessionTagUseCase = std::make_unique<AssignSessionTagUseCase>(online);
    unassignSessionTagUseCase = std::make_unique<UnassignSessionTagUseCase>(online);
    copyPresetToTeamUseCase = std::make_unique<CopyPresetToTeamUseCase>(team, *scriptPresetRepository, clock);

    createTestFileInfoUseCase = std::make_unique<CreateTestFileInfoUseCase>(team, *testFileInfoRepository, write, userId);
    // Takes the whole current user and not just an identifier. It works on the local repository
    // and the file storage and has no team client, so it can add a file without the backend.
    createLocalTestFileInfoUseCase = std::make_unique<CreateLocalTestFileInfoUseCase>(
        *testFileInfoRepository, *fileStorageService,
        [auth] { return closures::currentUser(auth->state()); },
        clock);
    // A second instance of the same class without write path and user. Promotion turns a local
    // file into a team file and uses this direct form, while createTestFileInfoUseCase above is
    // the one with the local write path; the two are not interchangeable.
    promotionCreateTestFileInfoUseCase = std::make_unique<CreateTestFileInfoUseCase>(team, *testFileInfoRepository);
    promoteLocalTestFileInfoUseCase = std::make_unique<PromoteLocalTestFileInfoUseCase>(
        *promotionCreateTestFileInfoUseCase, *testFileInfoRepository, store);
    fetchChangeHistoryUseCase = std::make_unique<FetchChangeHistoryUseCase>(team, *changeRecordRepository, clock);
    archiveTeamEntityUseCase = std::make_unique<TeamEntityArchiveUseCase<true>>(team, *testedApplicationRepository,
                                                                               *testFileInfoRepository, write, userId);
    restoreTeamEntityUseCase = std::make_unique<TeamEntityArchiveUseCase<false>>(team, *testedApplicationRepository,
                                                                                 *testFileInfoRepository, write);
    teamCreateApplicationUseCase =
        std::make_unique<TeamCreateApplicationUseCase>(*testedApplicationRepository, write, userId);
    teamUpdateApplicationUseCase = std::make_unique<TeamUpdateApplicationUseCase>(*testedApplicationRepository, write);
    createOrganizationUseCase = std::make_unique<CreateOrganizationUseCase>(*organizationApiClient, *authCoordinator);
    inviteMembersUseCase = std::make_unique<InviteMembersUseCase>(*organizationApiClient);
    resendInvitationUseCase = std::make_unique<ResendInvitationUseCase>(*organizationApiClient);

    // Session runs.
    sessionControlRegistry = std::make_unique<SessionControlRegistry>();
    LogcatManager::Options logcat;
    logcat.clock = &clock;
    // The manager is shared. The lambdas below copy the pointer and so keep it alive for as long
    // as they exist themselves.
    logcatManager = LogcatManager::create(logcat);
    // The services are given by position and two of them are left null, so the order here must
    // follow the struct's declaration.
    brickExecutor = std::make_shared<BrickExecutor>(BrickExecutor::Services{
        &clock, nullptr, &settings, sessionControlRegistry.get(), LogcatManager::registryHandover(), nullptr});
    // The preparation services belong to each session handler coordinator (its factory below).

    sessionUploadPlanner = std::make_unique<SessionUploadPlanner>(SessionUploadPlanner::Dependencies{
        *testSessionRepository,
        *sessionControlRegistry,
        [logcat = logcatManager](const Uuid& sessionId, double timeoutSeconds, std::stop_token stop) {
            // The planner can wait for the log stream of a session to end before it plans the
            // upload, so that the log file is complete when it is read. The wait is bounded by the
            // timeout and can be cut short by the stop token.
            logcat->stopAndAwaitLogcat(sessionId, timeoutSeconds, stop);
        },
        [enqueue = enqueueArtifactUploadsUseCase.get()](const Uuid& sessionId, bool manual,
                                                         std::vector<BrickTraceEntry> trace,
                                                         const UploadDecision& decision) {
            enqueue->execute(sessionId, manual, std::move(trace), decision);
        },
        [retry = retryFailedUploadsUseCase.get()](const Uuid& sessionId) { retry->retrySession(sessionId); }});
    // Connected after the planner exists. The planner hears of a finished run in two ways, here
    // and through onSessionCompleted in makeSessionHandlerCoordinator, and has to cope with both
    // arriving for one session.
    sessionControlRegistry->setOnControlEnded(
        [planner = sessionUploadPlanner.get()](const Uuid& sessionId) { planner->handleSessionControlEnded(sessionId); });
    // Search results are handed to the sync service, so sessions found at the backend enter local
    // data by the same way as synchronised ones. The sync state is passed as a function and read
    // when a search needs it.
    sessionSearchCoordinator = std::make_unique<SessionSearchCoordinator>(SessionSearchCoordinator::Dependencies{
        [client = &team](const SessionSearchRequest& request, const std::optional<SessionSearchCursorDTO>& cursor,
                         const std::optional<std::string>& createdMax, std::int64_t limit, std::stop_token stop) {
            return client->searchTestSessions(request, cursor, createdMax, limit, stop);
        },
        [sync = teamSyncService.get()](const std::vector<TestSessionDTO>& sessions) {
            sync->applySearchedSessions(sessions);
        },
        onlineCheck(),
        [sync = teamSyncService.get()] { return sync->syncComplete.get(); },
        clock});

    queueDeviceShutdown = std::make_unique<QueueDeviceShutdown>(QueueDeviceShutdown::Dependencies{
        EmulatorSerialDiscovery(AndroidToolRunner::shell(), clock), EmulatorController({}, AndroidToolRunner::shell(), clock),
        *sessionControlRegistry, settings, clock});
    suiteDriverViewModel = std::make_unique<SuiteDriverViewModel>(SuiteDriverViewModel::Dependencies{
        clock, *scheduler, *workerPool, settings, *sessionControlRegistry, testCaseRepository.get()});
    // Stands in for the driver window until installSuiteDriverWindow gives it a target. The
    // coordinator borrows this object for good, so a real window can come and go without the
    // coordinator being rebuilt.
    suiteDriverWindowHost = std::make_unique<HeadlessSuiteDriverWindowHost>(*suiteDriverViewModel);
    suiteDriverCoordinator = std::make_unique<SuiteDriverWindowCoordinator>(SuiteDriverWindowCoordinator::Dependencies{
        *suiteDriverViewModel, *suiteDriverWindowHost, *workerPool, toolchainAvailability.get(),
        [this] {
            // The member is read when the window is requested, not captured, because it is
            // assigned after construction. While it is empty the request is dropped.
            if (openEnvironmentWindow) openEnvironmentWindow();
        },
        {}, {}});
    // One serial queue for all session handler coordinators made here, so lifecycle steps of
    // different coordinators do not overlap.
    sessionLifecycleQueue = std::make_unique<SerialWorkQueue>("session-lifecycle");
}

void DIContainer::buildSignOut() {
    auto* auth = authCoordinator.get();
    deleteOldSessionsUseCase =
        std::make_unique<DeleteOldSessionsUseCase>(*testSessionRepository, SessionLogService::sessionLogsRoot());
    // Receives both the permanent deletion at the backend and the online check, so unpublished
    // sessions can be removed there too while a connection exists. It reads the user when it runs
    // and therefore has to run before the session is cleared.
    purgeUnpublishedSessionsUseCase =
        std::make_unique<PurgeUnpublishedSessionsUseCase>(PurgeUnpublishedSessionsUseCase::Dependencies{
            *testSessionRepository, *testCaseRepository, *testSessionArtifactRepository,
            [auth] { return closures::signedInUserUuid(auth->state()); },
            [team = teamApiClient.get()](const Uuid& id) { team->deleteTestSessionPermanently(id); },
            onlineCheck()});
    // Brings together the ways to end live work: the driver's queue, the control registry and the
    // log streams. The driver is stopped with the sign-out initiator so that its runs record who
    // ended them.
    signOutSessionTerminator = std::make_unique<SignOutSessionTerminator>(
        *testSessionRepository,
        SignOutLiveRuns{[driver = suiteDriverViewModel.get()] { driver->stopAll(StopInitiator::signOut); },
                        sessionControlRegistry.get(), [logcat = logcatManager] { logcat->terminateAll(); }, &clock});
    // Three kinds of places are kept apart: the list with session logs and stored files, the
    // artifact cache root, and the application's log folder. The artifact cache and the logs are
    // separate arguments because the cleaner can treat them differently from the list.
    signOutFileCleaner = std::make_unique<SignOutFileCleaner>(
        std::vector<std::filesystem::path>{SessionLogService::sessionLogsRoot(), filesDirectory},
        artifactCacheStore->rootURL(), logsDirectory);
    signOutUseCase = std::make_unique<SignOutUseCase>(SignOutUseCase::Dependencies{
        *testSessionRepository, *signOutSessionTerminator, *dataWipeService, *signOutFileCleaner, *sessionStore,
        *teamSyncService, purgeUnpublishedSessionsUseCase.get(), signOutMarker.get(), &clock});
}

// Connects objects from different phases. Handlers that go through the container use the weak
// handle; those with raw pointers depend on members that the destructor leaves in place until the
// pool has ended.
void DIContainer::installCallbacks() {
    std::weak_ptr<TestSessionRepository> sessions = testSessionRepository;
    // Yields no session both when the repository is gone and when the fetch throws. The driver
    // asks for this while it updates its view of a run, where a failed read should leave a gap and
    // not end the run.
    suiteDriverViewModel->setSessionResolver([sessions](const Uuid& id) -> std::optional<TestSession> {
        const auto repository = sessions.lock();
        if (!repository) return std::nullopt;
        try {
            return repository->fetch(id);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
    suiteDriverViewModel->setTrackerResolver(
        [](const Uuid& id) { return StepProgressRegistry::shared().tracker(id); });
    // The adb path is looked up at each shutdown, so an SDK that was installed or moved since the
    // start is found. Note the changed order of arguments: the handler gets the session first, the
    // shutdown takes the device first.
    suiteDriverViewModel->setOnShutdownDevice(
        [shutdown = queueDeviceShutdown.get()](const std::optional<TestSession>& session, const RunQueueDevice& device,
                                               bool captureScreenshot, std::stop_token stop) {
            shutdown->shutdown(device, session, AndroidSDKLocator().locateAdb().path, captureScreenshot, stop);
        });
    suiteDriverViewModel->setOnSweepEmulators([clock = &clock] {
        EmulatorController({}, AndroidToolRunner::shell(), *clock).killAllEmulators();
    });

    std::weak_ptr<DIContainer*> weak = alive_;
    // A team synchronisation that needs fresh memberships can force a refresh of the session, even
    // though the sync service does not know the coordinator. The weak handle covers a sync that is
    // still running while the container is torn down.
    teamSyncService->setOnForceSessionRefresh([weak] {
        if (const auto container = weak.lock()) (*container)->authCoordinator->silentRefresh(true);
    });
    authCoordinator->setOnWillSignOut(makeWillSignOutHook());
    // The connector comes back with a sign-in by this route. Other states are ignored, and
    // suspending is left to the sign-out hook, which runs before the state changes. The connection
    // is kept in a member so that it lasts as long as the container.
    signInObserver_ = authCoordinator->stateChanged().connect([weak](const AuthState& state) {
        if (state.kind != AuthState::Kind::authenticated) return;
        if (const auto container = weak.lock()) (*container)->startConnectorIfEnabled();
    });

    // Made last because it needs the wipe service and the sync service. The reset function lets
    // the guard clear the sync position, since a position that refers to wiped data would make the
    // next sync skip records.
    storeOwnershipGuard = std::make_unique<StoreOwnershipGuard>(
        defaults, modeName(), *dataWipeService, [sync = teamSyncService.get()] { sync->resetSyncState(); });
}

// MARK: - Operations

StoreOwnershipGuard::Outcome DIContainer::checkOwnership(const std::optional<std::string>& activeOrganizationId) {
    // The connector has two triggers, this check and the sign-in observer, and they can come in
    // either order. startConnectorIfEnabled tolerates both, as it returns early when the server
    // already runs.
    const auto outcome = storeOwnershipGuard->checkOwnership(activeOrganizationId);
    // The owner is known now: the connector may act for it.
    if (StoreOwnershipGuard::allowsSync(outcome)) startConnectorIfEnabled();
    return outcome;
}

// The key carries the mode, so a mode text "x" gives "team.lastKnownName.x" and signing out in one
// mode leaves the name stored for another untouched. The sign-out hook removes the entry under
// this key.
std::string DIContainer::lastKnownTeamKey() const { return "team.lastKnownName." + modeName(); }

// Created at the first request and then kept, so callers may hold the reference for the
// container's lifetime.
LastKnownTeamStore& DIContainer::lastKnownTeamStore() {
    if (!lastKnownTeamStore_) lastKnownTeamStore_ = std::make_unique<LastKnownTeamStore>(defaults, modeName());
    return *lastKnownTeamStore_;
}

std::optional<bool> DIContainer::deviceAliveForSession(const Uuid& sessionId) const {
    return closures::deviceAliveForSession(*testSessionRepository, DeviceLivenessRegistry::shared(), sessionId);
}

// Returns the clean-up that runs before the session is dropped. The order matters: the connector
// first, so that it queues no new run, then the runs, then the devices those runs were using, and
// the windows and the driver's state at the end. If the container is already gone the hook does
// nothing.
std::function<void()> DIContainer::makeWillSignOutHook() {
    std::weak_ptr<DIContainer*> weak = alive_;
    return [weak] {
        const auto alive = weak.lock();
        if (!alive) return;
        auto& container = **alive;
        // The assistant must not act for the account that is leaving; "connector.enabled" stays
        // as it is, so the connector comes back with the next sign-in.
        container.suspendConnector();
        auto& driver = *container.suiteDriverViewModel;
        // Taken once, so the whole clean-up reports to the same listener. It may be empty, hence
        // the test before each use.
        const auto progress = container.authCoordinator->onSignOutProgress();
        // Blocks this worker until the driver's runs have stopped (or their waits ran out).
        if (driver.hasActiveWork()) {
            // Reported only when there is something to stop. With an idle driver the first step
            // the user sees is the shutdown of devices.
            if (progress) progress(SignOutCleanupStep::stoppingRuns);
            driver.stopAll(StopInitiator::signOut);
        }
        // Cleared for the next account: a revoked access belongs to the user who is leaving and
        // would otherwise still be shown to the one who signs in next. The stored team name goes
        // for the same reason.
        container.teamSyncService->teamAccessRevoked.set(false);
        container.defaults.remove(container.lastKnownTeamKey());
        if (progress) progress(SignOutCleanupStep::shuttingDownDevices);
        // The leftover device, then every other emulator unless several may run.
        driver.shutdownQueueDevices();
        container.suiteDriverCoordinator->closeWindowProgrammatically();
        // Comes after the devices are shut down and the window is closed, as those steps still
        // work with what the driver holds.
        driver.resetForSignOut();
        std::function<void()> closeWindows;
        {
            // The function is copied under the lock and called after it is released. Closing
            // windows can take long or lead back to setCloseAccountWindows, which takes the same
            // mutex.
            std::lock_guard lock(container.closeAccountWindowsMutex_);
            closeWindows = container.closeAccountWindows_;
        }
        if (closeWindows) closeWindows();
    };
}

// An empty function removes the step. A sign-out that has already copied the old one still runs
// it, so what the old step uses must stay valid until that sign-out is over.
void DIContainer::setCloseAccountWindows(std::function<void()> step) {
    std::lock_guard lock(closeAccountWindowsMutex_);
    closeAccountWindows_ = std::move(step);
}

void DIContainer::startBackgroundServices() { artifactSyncCoordinator->start(); }

// MARK: - Connector

ConnectorController& DIContainer::connectorController() {
    // Builds the controller at the first request. Building under the lock makes callers on other
    // threads wait for the one controller instead of making a second, which would also replace the
    // parts the first one uses. The reference is valid until the container's destructor begins.
    std::lock_guard lock(connectorMutex_);
    if (!connectorController_) connectorController_ = makeConnectorController();
    return *connectorController_;
}

// Names the organization the connector may act for, worked out anew at each call. It needs three
// things at once: a recorded owner of the store, a signed-in user with a session, and a membership
// of that user in the owning organization.
std::optional<ConnectorOrg> DIContainer::connectorOrganization() const {
    const auto owner = defaults.string(storeOwnerKey(modeName()));
    if (!owner || owner->empty()) return std::nullopt;
    // The owner outlives sign-out: the connector acts for it only while a member is signed in.
    const auto state = authCoordinator->state();
    if (state.kind != AuthState::Kind::authenticated || !state.session) return std::nullopt;
    // With owner "org-1" and memberships "org-2" and "org-1" the result is "org-1"; with "org-2"
    // alone it is nothing, although a user is signed in. The data in the store belongs to the
    // owner, so another membership does not help.
    for (const auto& membership : state.session->memberships)
        if (membership.organizationId == *owner) return ConnectorOrg{*owner, std::nullopt};
    return std::nullopt;
}

void DIContainer::suspendConnector() {
    ConnectorController* controller = nullptr;
    {
        // Reads the pointer instead of calling connectorController, which would build a whole
        // controller just to suspend it. The first lock is given up before the second is taken,
        // here and in startConnectorIfEnabled, so the two mutexes are not held together and cannot
        // deadlock.
        std::lock_guard lock(connectorMutex_);
        controller = connectorController_.get();
    }
    // Waits for a start in progress. Without this lock the check could see a server that is not
    // running yet, and the server would then come up for the account that is signing out.
    std::lock_guard lock(connectorStartMutex_);
    if (controller && controller->isServerRunning()) controller->suspend();
}

// Returns true when the server runs at the end, whether or not this call started it. Does not
// throw when the start fails.
bool DIContainer::startConnectorIfEnabled() {
    // A setting that was not stored counts as off. Testing it first also means that a user without
    // the connector does not pay for building the controller.
    if (!defaults.boolean(connectorEnabledKey).value_or(false)) return false;
    auto& controller = connectorController();
    std::lock_guard lock(connectorStartMutex_);
    // Tested under the lock because the sign-in observer and the ownership check may arrive
    // together on different threads; the second finds the server running and does not start it
    // again.
    if (controller.isServerRunning()) return true;
    try {
        controller.start();
        return true;
    } catch (const std::exception&) {
        return false;  // the controller's status tells the user why
    }
}

std::optional<Uuid> DIContainer::enqueueConnectorRun(const RunPlan& plan, Platform platform,
                                                     const RunQueueDevice& device, const TestFileInfo& testFile) {
    // The assistant's run opens the Test Driver window without taking the focus, and is queued
    // without a toolchain check: a missing tool shows up in the run itself.
    suiteDriverCoordinator->showWindow(false);
    // The initiator marks the run as the assistant's, which is how the driver can later tell it
    // from a run the user started. The options are positional and follow the struct's declaration.
    const auto id = suiteDriverViewModel->enqueue(plan, platform, device, testFile, RunInitiator::mcp,
                                                  RunSessionOptions{true, false, 120, false});
    const auto* avd = device.avd();
    const auto* simulator = device.simulator();
    // Used for the log line alone. An emulator gives its display name, a simulator its name, and a
    // device that is neither gives an empty text, not an error.
    const std::string deviceText = avd ? avd->displayName : simulator ? simulator->name : std::string();
    AppLogger("SuiteDriverWindowCoordinator")
        .info("🪟 SuiteDriver enqueue (MCP) — plan=" + plan.displayName() + ", device=" + deviceText +
              ", file=" + testFile.fileName);
    return id;
}

AppRunLauncher::Hooks DIContainer::makeConnectorRunHooks() {
    const std::weak_ptr<DIContainer*> weak = alive_;
    // The suite driver is reached through the container, which may be going away.
    const auto driver = [weak]() -> SuiteDriverViewModel* {
        // Each hook asks again for the driver instead of keeping a pointer, and has to treat null
        // as "the application is closing".
        const auto alive = weak.lock();
        return alive ? (*alive)->suiteDriverViewModel.get() : nullptr;
    };
    AppRunLauncher::Hooks hooks;
    hooks.enqueueConnectorRun = [weak](const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                       const TestFileInfo& testFile) -> std::optional<Uuid> {
        const auto alive = weak.lock();
        if (!alive) return std::nullopt;
        return (*alive)->enqueueConnectorRun(plan, platform, device, testFile);
    };
    // A missing value can mean that the run has no session yet or that the driver is gone; callers
    // cannot tell these apart and should ask executionIsTerminal.
    hooks.sessionIdForExecution = [driver](const Uuid& id) -> std::optional<Uuid> {
        auto* d = driver();
        return d ? d->sessionIdForExecution(id) : std::nullopt;
    };
    hooks.deviceAliveForSession = deviceAliveHook();
    hooks.logcatStreamingForSession = logcatStreamingHook();
    hooks.cancellationReasonForExecution = [driver](const Uuid& id) -> std::optional<std::string> {
        auto* d = driver();
        return d ? d->cancellationReasonForExecution(id) : std::nullopt;
    };
    // Answers true without a driver: a caller that waits for the end of a run then stops waiting.
    // False would leave it polling for a run that can no longer make progress.
    hooks.executionIsTerminal = [driver](const Uuid& id) {
        auto* d = driver();
        return !d || d->executionIsTerminal(id);
    };
    // Without a driver the answer is false, meaning that nothing was cancelled. Pause and resume
    // below follow the same rule.
    hooks.cancelExecution = [driver](const Uuid& id, const std::string& reason) {
        auto* d = driver();
        return d && d->cancelExecution(id, reason, false, StopInitiator::connector);
    };
    hooks.pauseExecution = [driver](const Uuid& id) {
        auto* d = driver();
        return d && d->pauseExecution(id);
    };
    hooks.resumeExecution = [driver](const Uuid& id) {
        auto* d = driver();
        return d && d->resumeExecution(id);
    };
    return hooks;
}

// Holds its own share of the session repository, so unlike most hooks it needs neither the
// container nor a weak handle. Both sets of connector hooks use it, which keeps their answers
// about a device the same.
std::function<std::optional<bool>(const Uuid&)> DIContainer::deviceAliveHook() const {
    return [sessions = testSessionRepository](const Uuid& id) {
        return closures::deviceAliveForSession(*sessions, DeviceLivenessRegistry::shared(), id);
    };
}

std::function<bool(const Uuid&)> DIContainer::logcatStreamingHook() {
    return [](const Uuid& id) { return LogcatManager::isLiveStream(id); };
}

// Hooks that need the suite driver go through the weak handle. Those with raw pointers to the
// registry and the publish use case rely on the destructor, which ends the controller before it
// lets any member go.
ConnectorBackendHooks DIContainer::makeConnectorBackendHooks() {
    const std::weak_ptr<DIContainer*> weak = alive_;
    auto* bridges = sessionControlRegistry.get();
    ConnectorBackendHooks hooks;
    hooks.authoringGuideProvider = [] { return loadAuthoringGuideResource(); };
    hooks.publishScenario = [publish = publishTestCaseUseCase.get()](const Uuid& id) { publish->execute(id); };
    hooks.deviceAliveForSession = deviceAliveHook();
    hooks.sessionHasControlBridge = [bridges](const Uuid& id) { return bridges->bridge(id) != nullptr; };
    hooks.logcatStreamingForSession = logcatStreamingHook();
    // False means that the session has no bridge, so there is nothing to stop. True means that the
    // request was handed over, not that the device has already stopped.
    hooks.stopSessionDevice = [bridges](const Uuid& id) {
        const auto bridge = bridges->bridge(id);
        if (!bridge) return false;
        bridge->requestDeviceStop(SessionLogService::LogOrigin::mcp);
        return true;
    };
    hooks.isExternallyDrivenSession = [weak](const Uuid& id) {
        const auto alive = weak.lock();
        return alive && (*alive)->suiteDriverViewModel->isExternallyDrivenSession(id);
    };
    hooks.driverHasActiveWork = [weak] {
        const auto alive = weak.lock();
        return alive && (*alive)->suiteDriverViewModel->hasActiveWork();
    };
    hooks.closeDriverWindowIfIdle = [weak] {
        const auto alive = weak.lock();
        return alive && (*alive)->suiteDriverCoordinator->closeDriverWindowIfIdle();
    };
    // Gives no file for a session without a control bridge. The bridge is fetched once and held in
    // a local, so the capture works on the bridge that was tested even if the session ends
    // meanwhile.
    hooks.captureSessionScreen = [bridges, clock = &clock](const Uuid& id) -> std::optional<std::filesystem::path> {
        const auto bridge = bridges->bridge(id);
        if (!bridge) return std::nullopt;
        return AdhocScreenshot::capture(*bridge, SessionLogService::LogOrigin::mcp, *clock);
    };
    hooks.isBackendReachable = onlineCheck();
    return hooks;
}

namespace {

// Reduces the origin to whether the notes came from the server, so the connector's types do not
// depend on those of the notes store. The sync time is passed through as it is.
ConnectorNotesProvenance provenanceOf(const AuthoringNotesProvenance& provenance) {
    return {provenance.origin == AuthoringNotesOrigin::server, provenance.syncedAt};
}

} // namespace

// Called from connectorController with connectorMutex_ held, so nothing here may call that method.
// The parts are made first because almost everything below borrows from them, and the backend
// receives all its methods before the controller takes it over.
std::unique_ptr<ConnectorController> DIContainer::makeConnectorController() {
    connectorParts_ = std::make_unique<ConnectorParts>(defaults, clock);
    auto& parts = *connectorParts_;

    // 1. The run launcher: the assistant's runs go into the suite driver's queue.
    auto launcher = std::make_shared<AppRunLauncher>(*testCaseRepository, *testFileInfoRepository,
                                                     *testedApplicationRepository, *testSessionRepository,
                                                     parts.runSessionMap, AppRunLauncher::DeviceListing::standard(),
                                                     &StepProgressRegistry::shared());
    launcher->hooks = makeConnectorRunHooks();

    // 2. The session folder export, over a materializer of its own.
    MaterializeSessionFolderUseCase::Configuration materialize{*resolveSessionArtifactsUseCase, artifactPins.get(), {}, {}};
    materialize.folderTrust = folderTrustOf(authCoordinator.get());
    parts.materialize = std::make_unique<MaterializeSessionFolderUseCase>(std::move(materialize));
    ExportSessionFolderUseCase::Configuration folder{*parts.materialize, {}, {}, {}, {}};
    // The export writes its manifest through the same use case as the ordinary session export, so
    // both produce one format. The checksums are an optional pointer: known ones can be handed on,
    // and null means there are none to hand on.
    folder.writeManifest = [manifest = exportSessionUseCase.get()](
                               const TestSession& session, const std::filesystem::path& url,
                               const std::optional<std::vector<ScreenshotAnalysis>>& analyses,
                               const std::map<std::string, std::string>* knownChecksums) {
        manifest->execute(session, url, analyses, knownChecksums);
    };
    folder.analysesForSession = [analyses = screenshotAnalysisRepository](const Uuid& id) {
        // A failed read of the analyses is treated as having none. They are an addition to the
        // exported folder, and the session's own files are worth exporting without them.
        try {
            return analyses->fetchForSession(id);
        } catch (const std::exception&) {
            return std::vector<ScreenshotAnalysis>();
        }
    };
    parts.exportFolder = std::make_unique<ExportSessionFolderUseCase>(std::move(folder));

    // 3. The application log export.
    parts.exportAppLog = std::make_unique<ExportAppLogUseCase>(parts.logExporter);

    // 5. The backend: its methods, their services and its hooks.
    auto backend = std::make_shared<AppConnectorBackend>();
    backend->hooks = makeConnectorBackendHooks();
    // Has to follow the assignment of the whole hooks struct on the line above, which would
    // otherwise overwrite it. It is set here and not in makeConnectorBackendHooks because the
    // exporter belongs to the connector's parts.
    backend->hooks.exportAppLog = [exporter = parts.exportAppLog.get()](
                                      std::optional<TimePoint> since, std::optional<std::filesystem::path> destination) {
        return exporter->execute(since, destination);
    };

    auto services = std::make_shared<ConnectorMethodServices>(
        *testFileInfoRepository, *testedApplicationRepository, *testCaseRepository, *testSessionRepository,
        parts.deviceCatalog, parts.logReader, parts.rootChecker, clock);
    services->exportSession = [exporter = parts.exportFolder.get()](
                                  const TestSession& session, const std::optional<std::filesystem::path>& destination,
                                  const std::optional<std::string>& locale, std::stop_token stop) {
        return exporter->execute(session, destination, locale, std::move(stop));
    };
    // The assistant registers scenarios through the same use case as the user interface, so both
    // follow the same rules. The name ends in an underscore because register is a reserved word.
    // The stop token is passed on, in contrast to the update below, whose use case is called
    // without one.
    services->registerScenario = [register_ = registerTestCaseUseCase.get()](
                                     const std::optional<Uuid>& id, const std::string& title,
                                     const std::string& description, const std::optional<std::string>& script,
                                     const TestedApplication& application,
                                     const std::optional<std::string>& createdVia, std::stop_token stop) {
        return register_->execute(id, title, description, script, application, createdVia, std::move(stop));
    };
    services->updateScenarioRemote = [update = updateTestCaseUseCase.get()](
                                         const Uuid& id, const std::string& title, const std::string& description,
                                         const std::optional<std::string>& script, std::stop_token) {
        return update->execute(id, title, description, script);
    };
    auto* notes = authoringNotesStore.get();
    services->getAppNotesIndexRemote = [notes](const Uuid& appId, std::stop_token) {
        // The content is moved out of the result and the provenance is then read from a different
        // member, so the move does not affect it. Topic reads and writes below do the same.
        auto result = notes->index(appId);
        return ConnectorNotesIndex{std::move(result.dto), provenanceOf(result.provenance)};
    };
    services->getAppNotesTopicRemote = [notes](const Uuid& appId, const std::string& topic, std::stop_token) {
        auto result = notes->readTopic(appId, topic);
        return ConnectorNotesTopic{std::move(result.dto), provenanceOf(result.provenance)};
    };
    services->updateAppNotesTopicRemote = [notes](const Uuid& appId, const std::string& topic, const std::string& body,
                                                  const std::optional<std::string>& kind,
                                                  const std::optional<std::string>& description, std::stop_token stop) {
        // Translates the store's own errors into a refusal that the connector can show to the
        // assistant, such as a rejected change. Other exceptions pass through unchanged and are
        // handled as ordinary failures.
        try {
            auto result = notes->writeTopic(appId, topic, body, kind, description, std::move(stop));
            return ConnectorNotesTopic{std::move(result.dto), provenanceOf(result.provenance)};
        } catch (const AuthoringNotesError& e) {
            throw ConnectorNotesRefusal(e.errorDescription());
        }
    };
    services->deleteAppNotesTopicRemote = [notes](const Uuid& appId, const std::string& topic, std::stop_token stop) {
        DeleteNotesTopicResponseDTO reply;
        reply.appId = appId;
        reply.topic = topic;
        // Carries the store's answer, so a caller can tell a deletion from a topic that was not
        // there, and the reply repeats both keys to say which topic is meant.
        reply.deleted = notes->deleteTopic(appId, topic, std::move(stop));
        return reply;
    };
    registerReadAndAuthoringMethods(*backend, services);
    registerRunMethods(*backend,
                       std::make_shared<ConnectorRunServices>(launcher, *testSessionRepository, parts.logReader, clock));

    ConnectorLiveDevice::Services live(*testSessionRepository, clock);
    live.brickExecutor = brickExecutor;
    live.testFiles = testFileInfoRepository;
    live.adhocSeedForSession = [bridges = sessionControlRegistry.get()](const Uuid& id) -> std::optional<AdhocDeviceSeed> {
        // The seed is a snapshot of the bridge's values at the time of the call. A session without
        // a bridge gives no seed; values that the bridge has not filled yet are copied as they
        // stand.
        const auto bridge = bridges->bridge(id);
        if (!bridge) return std::nullopt;
        return AdhocDeviceSeed{bridge->serial.get(), bridge->adbPath.get(), bridge->simulatorUDID.get(),
                               bridge->logFolderURL.get(), bridge->logFileURL.get()};
    };
    live.adhocFileStorage = fileStorageService;
    live.adhocScreenshotRepository = screenshotAnalysisRepository;
    registerLiveDeviceMethods(*backend, std::make_shared<ConnectorLiveDevice>(std::move(live)));

    // 6. The controller.
    if (!keychain_) {
        // Reached when no keychain was injected and the session store lives in memory, since
        // buildCoreServices then made none. The connector needs one all the same, and
        // ownedKeychain keeps it alive for the container's lifetime.
        ownedKeychain = std::make_unique<SecretServiceKeychainStore>();
        keychain_ = ownedKeychain.get();
    }
    parts.keychain = std::make_unique<KeychainStoreConnectorKeychain>(*keychain_);
    ConnectorControllerEnvironment environment;
    environment.keychain = parts.keychain.get();
    environment.clock = &clock;
    // The organization is passed as a function, so a sign-in, a sign-out or a change of owner
    // takes effect without a new controller. Capturing the container directly is sound because its
    // destructor resets the controller before anything else.
    return std::make_unique<ConnectorController>([this] { return connectorOrganization(); }, std::move(backend),
                                                  defaults, std::move(environment));
}

// MARK: - Session handler coordinator

SessionHandlerCoordinatorInputs DIContainer::sessionHandlerCoordinatorInputs() const {
    // The default inputs for a session handler coordinator. A caller can take them, replace single
    // entries and pass them on. Repositories and supervisors are shared, while the use cases are
    // raw pointers into the container, so the inputs and what is made from them must not outlive
    // it.
    SessionHandlerCoordinatorInputs inputs;
    inputs.sessionRepository = testSessionRepository;
    inputs.testFileRepository = testFileInfoRepository;
    inputs.fileStorage = fileStorageService;
    inputs.testCaseRepository = testCaseRepository;
    inputs.screenshotAnalysisRepository = screenshotAnalysisRepository;
    inputs.exportUseCase = exportSessionUseCase.get();
    inputs.importUseCase = importSessionUseCase.get();
    inputs.avdSupervisor = avdRuntimeSupervisor;
    inputs.simSupervisor = simulatorRuntimeSupervisor;
    inputs.artifactResolver = resolveSessionArtifactsUseCase.get();
    inputs.artifactLoaderFactory = sessionArtifactLoaderFactory;
    inputs.currentUserIdProvider = [auth = authCoordinator.get()] { return closures::signedInUserUuid(auth->state()); };
    inputs.driverWindows = sessionDriverWindows;
    return inputs;
}

namespace {

// The live-session windows until they are built: a session starts as its window would start
// it, and no window is ever open.
class HeadlessSessionDriverWindows final : public TestSessionDriverWindowCoordinatorProtocol {
public:
    void openDriverWindow(const TestSession&, SessionFinalizationHandler&, StartAction onStart) override {
        // A session starts from this callback. If it were not called, a session without a window
        // would be prepared and then wait forever. It runs within the call, so the start may have
        // happened before openDriverWindow returns.
        if (onStart) onStart();
    }
    bool isWindowOpen(const Uuid&) const override { return false; }
    void setOnTerminate(Terminate) override {}
    void setTestCaseRepository(TestCaseRepositoryProtocol*) override {}
};

// A review keeps the loader only to stop it; the loader downloads from the moment it is made.
class StartedArtifactLoader final : public SessionArtifactLoading {
public:
    // Takes ownership and starts loading at once. The loader must not be null;
    // makeSessionHandlerCoordinator tests the factory's result before it wraps it.
    explicit StartedArtifactLoader(std::unique_ptr<SessionArtifactLoader> loader) : loader_(std::move(loader)) {
        loader_->load();
    }
    void cancelLoadTask() override { loader_->cancel(); }
    // Lends the loader without giving it away; the pointer is valid as long as this wrapper.
    SessionArtifactLoader* artifactLoader() override { return loader_.get(); }

private:
    std::unique_ptr<SessionArtifactLoader> loader_;
};

} // namespace

std::unique_ptr<SessionHandlerCoordinator> DIContainer::makeSessionHandlerCoordinator(
    SessionHandlerCoordinatorInputs inputs) {
    // The session, test case and screenshot repositories are dereferenced without a test and must
    // be set. Driver windows, artifact resolver and loader factory are optional and tested below.
    // The coordinator borrows these repositories, so a caller with its own must keep them alive
    // beyond this call.
    auto& sessions = *inputs.sessionRepository;
    // Both preparation services use this one resolver, so Android and iOS runs find the file to
    // install by the same rules.
    const auto resolveInstallFile = AvdScriptSource::installFileResolver(inputs.testFileRepository, inputs.fileStorage);

    auto simPreparation = std::make_shared<SimPreparationService>(SimPreparationService::Dependencies{
        sessions, resolveInstallFile, *inputs.testCaseRepository, inputs.screenshotAnalysisRepository,
        inputs.simSupervisor.get(), *brickExecutor, AccessibilityTrust::host(), *sessionControlRegistry,
        StepProgressRegistry::shared(), clock});
    AvdPreparationPipeline::RunServices avdRun;
    avdRun.executor = brickExecutor;
    avdRun.resolveInstallFile = resolveInstallFile;
    avdRun.controls = sessionControlRegistry.get();
    auto avdPreparation = std::make_shared<AvdPreparationService>(
        AvdPreparationService::Dependencies{inputs.sessionRepository, inputs.testFileRepository, inputs.fileStorage,
                                            inputs.testCaseRepository, inputs.screenshotAnalysisRepository,
                                            logcatManager, inputs.avdSupervisor},
        AvdPreparationService::AvdsProvider{}, std::move(avdRun));

    std::shared_ptr<TestSessionDriverWindowCoordinatorProtocol> driverWindows;
    // The headless windows step in both when no factory was given and when the factory returns
    // null, so the collaborators always receive a window object.
    if (inputs.driverWindows) driverWindows = inputs.driverWindows();
    if (!driverWindows) driverWindows = std::make_shared<HeadlessSessionDriverWindows>();
    SessionHandlerCoordinator::Collaborators collaborators{
        std::move(simPreparation), std::move(avdPreparation), std::move(driverWindows),
        nullptr, {}, {}, {}, {}, {}, {}};
    collaborators.trackUsage = [tracker = eventTracker.get()](const std::string& type,
                                                              const std::map<std::string, std::string>& payload) {
        // Event types arrive as text. A text that matches no known type is dropped silently, so a
        // new event has to be added to UsageEventType before it is counted.
        if (const auto kind = fromRaw<UsageEventType>(type)) tracker->track(*kind, payload);
    };
    // Left unset without a resolver, so the coordinator can see that artifacts cannot be resolved.
    // The loader function below is treated the same way.
    if (auto* resolver = inputs.artifactResolver) {
        collaborators.resolveLocally = [resolver](const TestSession& session) {
            return resolver->resolveLocally(session);
        };
    }
    if (auto factory = inputs.artifactLoaderFactory) {
        collaborators.makeArtifactLoader =
            [factory = std::move(factory)](const TestSession& session,
                                           const ResolveSessionArtifactsUseCase::LocalResolution& resolution)
            -> std::shared_ptr<SessionArtifactLoading> {
            auto loader = factory(session, resolution);
            // A factory may decline by returning null, which is passed on. Any other loader is
            // wrapped and thereby starts downloading before the coordinator receives it.
            if (!loader) return nullptr;
            return std::make_shared<StartedArtifactLoader>(std::move(loader));
        };
    }
    collaborators.deviceRelease = std::make_shared<SessionDeviceRelease>(SessionDeviceRelease::Tools{
        AndroidSDKLocator(), AndroidToolRunner::shell(), clock, LaunchedEmulators::shared(), settings});
    collaborators.rerunHandler = std::make_shared<SessionRerunHandler>(
        SessionRerunHandler::Dependencies{settings, defaults, *workerPool, AndroidSDKLocator(), {}});
    // The upload is planned with the run's trace here; the control end only catches what this missed.
    collaborators.onSessionCompleted = [planner = sessionUploadPlanner.get()](
                                           const Uuid& id, const std::vector<BrickTraceEntry>& trace) {
        planner->handleSessionCompleted(id, trace);
    };

    // Each call makes a new coordinator, but the lifecycle queue, the scheduler, the registries,
    // the log manager and the worker pool are the container's. Several coordinators thus work on
    // one shared view of the running sessions.
    return std::make_unique<SessionHandlerCoordinator>(
        SessionHandlerCoordinator::Dependencies{sessions, *inputs.testCaseRepository,
                                                *inputs.screenshotAnalysisRepository, inputs.avdSupervisor,
                                                inputs.simSupervisor, inputs.currentUserIdProvider,
                                                *sessionLifecycleQueue, *scheduler, clock, settings, defaults,
                                                *sessionControlRegistry, StepProgressRegistry::shared(),
                                                DeviceLivenessRegistry::shared(), *logcatManager, *workerPool},
        std::move(collaborators));
}

std::unique_ptr<SessionHandlerCoordinator> DIContainer::makeSessionHandlerCoordinator() {
    return makeSessionHandlerCoordinator(sessionHandlerCoordinatorInputs());
}

// Lets the suite driver run its queued cases through this coordinator. The coordinator is taken by
// reference, so removeCaseRunner must be called before it is destroyed. A second call replaces the
// runner first and then releases the previous host.
void DIContainer::installCaseRunner(SessionHandlerCoordinator& coordinator, std::function<void()> clearError) {
    auto host = std::make_shared<CoordinatorQueuedCaseHost>(coordinator, std::move(clearError));
    suiteDriverViewModel->setOnRunCase(makeCaseRunner(*runTestCaseUseCase, host));
    queuedCaseHost_ = std::move(host);
}

void DIContainer::removeCaseRunner() {
    // The runner is taken out before the host is released, so the driver has no function left that
    // leads to a host on its way out. Cases that are queued afterwards have no runner until one is
    // installed again.
    suiteDriverViewModel->setOnRunCase(nullptr);
    queuedCaseHost_.reset();
}

void DIContainer::installSuiteDriverWindow(SuiteDriverWindowHost& host,
                                           SuiteDriverWindowCoordinator::BlockedPrompt blockedPrompt,
                                           SuiteDriverWindowCoordinator::CloseConfirmation closeConfirmation) {
    // The prompts are in place before the window becomes the target, so a blocked run or a close
    // request from the new window already finds its dialog. The host is kept by address and has to
    // live until removeSuiteDriverWindow.
    suiteDriverCoordinator->setPresentBlockedPrompt(std::move(blockedPrompt));
    suiteDriverCoordinator->setPresentCloseConfirmation(std::move(closeConfirmation));
    suiteDriverWindowHost->setTarget(&host);
}

void DIContainer::removeSuiteDriverWindow() {
    // The reverse of the installation: the window is detached first and the prompts go afterwards.
    // The headless host then stands alone again, as it did after construction, and a later
    // installation works as the first one did.
    suiteDriverWindowHost->setTarget(nullptr);
    suiteDriverCoordinator->setPresentBlockedPrompt({});
    suiteDriverCoordinator->setPresentCloseConfirmation({});
}

} // namespace kelvora

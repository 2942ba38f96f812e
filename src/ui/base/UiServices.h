#pragma once

namespace kelvora {

class AppMetadataExtractorProtocol;
class AppSettings;
class AttachLocalFileToTestFileInfoUseCase;
class AppSignals;
class AuthCoordinator;
class AvdRuntimeSupervisor;
class BackendAvailabilityMonitor;
class ChangeRecordRepositoryProtocol;
class CreateLocalTestFileInfoUseCase;
class CreateTestFileInfoUseCase;
class EventTracker;
class FeatureAvailability;
class FetchChangeHistoryUseCase;
class FetchLogLinesUseCase;
class FileStorageServiceProtocol;
class HashingServiceProtocol;
class ListScriptPresetsUseCase;
class ListTestCasesUseCase;
class ListTestSessionsUseCase;
class ListTestedApplicationsUseCase;
class LogLineRepositoryProtocol;
class ModelStore;
class NetworkMonitorService;
class OrganizationApiClient;
class PreflightToolchainAvailability;
class RegisterLocalOnlyTestCasesUseCase;
class RegisterTestCaseUseCase;
class ScriptPresetRepositoryProtocol;
class SimulatorRuntimeSupervisor;
class SessionTagRepositoryProtocol;
class SessionControlRegistry;
class TeamSyncService;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestPlanRepositoryProtocol;
class TestSessionRepositoryProtocol;
class TestSuiteRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
class UpdateTestCaseUseCase;
class UserDefaults;
class AuthoringNotesStore;
class TeamCreateApplicationUseCase;
class TeamUpdateApplicationUseCase;
template <bool archive>
class TeamEntityArchiveUseCase;
class CopyPresetToTeamUseCase;
class RegisterScriptPresetUseCase;
class UpdateScriptPresetUseCase;
template <bool archive>
class ScriptPresetArchiveUseCase;

namespace ui {

// The core services the screens reach, as the composition root holds them, under its member
// names. The application fills this once from its container (src/app/gui) before the first
// window; a test fills what the screen under test uses and leaves the rest null. Nothing here
// is owned: every service outlives the windows.
//
// A screen that needs a service not listed adds a pointer here (the protocol type where the
// core has one, so tests can hand in a fake) and one line where the application fills it.
struct UiServices {
    // Process-wide.
    UserDefaults* defaults = nullptr;
    AppSettings* settings = nullptr;
    AppSignals* signals = nullptr;
    ModelStore* modelContainer = nullptr;

    // Backend, sign-in and team sync.
    AuthCoordinator* authCoordinator = nullptr;
    NetworkMonitorService* networkMonitorService = nullptr;
    BackendAvailabilityMonitor* backendAvailabilityMonitor = nullptr;
    OrganizationApiClient* organizationApiClient = nullptr;
    TeamSyncService* teamSyncService = nullptr;
    EventTracker* eventTracker = nullptr;
    FeatureAvailability* featureAvailability = nullptr;
    PreflightToolchainAvailability* toolchainAvailability = nullptr;
    // Where the running sessions' control bridges are registered (the process-wide one when null).
    SessionControlRegistry* sessionControlRegistry = nullptr;

    // Device supervisors.
    AvdRuntimeSupervisor* avdRuntimeSupervisor = nullptr;
    SimulatorRuntimeSupervisor* simulatorRuntimeSupervisor = nullptr;

    // Files.
    FileStorageServiceProtocol* fileStorageService = nullptr;
    HashingServiceProtocol* hashingService = nullptr;

    // Repositories over the one store.
    TestedApplicationRepositoryProtocol* testedApplicationRepository = nullptr;
    TestCaseRepositoryProtocol* testCaseRepository = nullptr;
    TestSessionRepositoryProtocol* testSessionRepository = nullptr;
    SessionTagRepositoryProtocol* sessionTagRepository = nullptr;
    TestFileInfoRepositoryProtocol* testFileInfoRepository = nullptr;
    ChangeRecordRepositoryProtocol* changeRecordRepository = nullptr;
    ScriptPresetRepositoryProtocol* scriptPresetRepository = nullptr;
    TestSuiteRepositoryProtocol* testSuiteRepository = nullptr;
    TestPlanRepositoryProtocol* testPlanRepository = nullptr;
    LogLineRepositoryProtocol* logLineRepository = nullptr;

    // What the lists read through.
    ListTestedApplicationsUseCase* listTestedApplicationsUseCase = nullptr;
    ListTestCasesUseCase* listTestCasesUseCase = nullptr;
    ListTestSessionsUseCase* listTestSessionsUseCase = nullptr;
    ListScriptPresetsUseCase* listScriptPresetsUseCase = nullptr;
    FetchLogLinesUseCase* fetchLogLinesUseCase = nullptr;
    FetchChangeHistoryUseCase* fetchChangeHistoryUseCase = nullptr;

    // The tested applications' catalogue changes.
    TeamCreateApplicationUseCase* teamCreateApplicationUseCase = nullptr;
    TeamUpdateApplicationUseCase* teamUpdateApplicationUseCase = nullptr;
    TeamEntityArchiveUseCase<true>* archiveTeamEntityUseCase = nullptr;
    TeamEntityArchiveUseCase<false>* restoreTeamEntityUseCase = nullptr;
    AuthoringNotesStore* authoringNotesStore = nullptr;
    // Registering builds.
    CreateTestFileInfoUseCase* createTestFileInfoUseCase = nullptr;
    CreateLocalTestFileInfoUseCase* createLocalTestFileInfoUseCase = nullptr;
    AttachLocalFileToTestFileInfoUseCase* attachLocalFileToTestFileInfoUseCase = nullptr;
    AppMetadataExtractorProtocol* appMetadataExtractor = nullptr;
    // The presets screen's catalogue changes.
    RegisterScriptPresetUseCase* registerScriptPresetUseCase = nullptr;
    UpdateScriptPresetUseCase* updateScriptPresetUseCase = nullptr;
    ScriptPresetArchiveUseCase<true>* archiveScriptPresetUseCase = nullptr;
    ScriptPresetArchiveUseCase<false>* restoreScriptPresetUseCase = nullptr;
    CopyPresetToTeamUseCase* copyPresetToTeamUseCase = nullptr;
    // Writing test cases from the add and edit window; registering the local-only ones.
    RegisterTestCaseUseCase* registerTestCaseUseCase = nullptr;
    UpdateTestCaseUseCase* updateTestCaseUseCase = nullptr;
    RegisterLocalOnlyTestCasesUseCase* registerLocalOnlyTestCasesUseCase = nullptr;
};

} // namespace ui
} // namespace kelvora

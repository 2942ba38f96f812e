#include "ui/app/ViewModelFactory.h"

#include "ui/update/UpdaterViewModel.h"

#include <utility>

#include <QPointer>
#include <QWidget>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "catalog/ListTestCasesUseCase.h"
#include "catalog/ListTestedApplicationsUseCase.h"
#include "catalog/TeamEntityArchiveUseCase.h"
#include "config/BundleInfo.h"
#include "devices/BuildFileCheck.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/ResendInvitationUseCase.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "ui/app/MainWindowScreenRegistry.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/applications/TeamApplicationListViewModel.h"
#include "ui/base/UiContext.h"
#include "ui/feedback/FeedbackSheetViewModel.h"
#include "ui/main/ContentViewModel.h"
#include "ui/newsession/AddTestSessionFactory.h"
#include "ui/organization/OrganizationSettingsViewModel.h"
#include "ui/plans/AddTestPlanViewModel.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/sessions/TestSessionsViewModel.h"
#include "ui/shared/FileDialogFilePicker.h"
#include "ui/shared/TeamOwnerNames.h"
#include "ui/suites/AddTestSuiteViewModel.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

#include "logs/viewer/LogImporter.h"
#include "ui/logviewer/LogViewerWindows.h"

#include "auth/AuthCoordinator.h"
#include "catalog/LocalPresetStore.h"
#include "ui/presets/TeamPresetListViewModel.h"

namespace kelvora::ui {

std::unique_ptr<FeedbackSheetViewModel> ViewModelFactory::makeFeedbackViewModel() const {
    return makeFeedbackVM_ ? makeFeedbackVM_() : nullptr;
}

Connection observeTeamSync(AppSignals& signals, const UiPoster& poster, std::function<void(int)> reload) {
    return poster.relay(signals.teamSyncDidComplete, [reload = std::move(reload)](int processed) { reload(processed); });
}

ViewModelFactory::ViewModelFactory(UiContext& context, WorkspaceServices services, AppRuntime runtime,
                                   std::shared_ptr<Updater> updater)
    : context_(context), services_(std::move(services)), runtime_(runtime) {
    registerMainWindowScreens(screens_, *this);
    // A build without an update feed never shows the card.
    if (updater && !std::dynamic_pointer_cast<NullUpdater>(updater)) {
        updates_ = std::make_unique<UpdateAvailabilityCoordinator>();
        updates_->setUpdater(std::move(updater));
        updates_->startProbing(updateProbeInterval);
        services_.updates = updates_.get();
        services_.checkForUpdates = [coordinator = updates_.get()](std::stop_token stop) {
            coordinator->checkForUpdates(std::move(stop));
        };
    }
    updater_ = std::make_unique<UpdaterViewModel>(updates_.get(), context_);
    services_.showUpdateCheck = [this](QWidget* parent) { checkForNewVersion(parent); };
}

void ViewModelFactory::checkForNewVersion(QWidget* parent) { runUpdateCheck(*updater_, context_, parent); }

ViewModelFactory::~ViewModelFactory() = default;

std::unique_ptr<ContentViewModel> ViewModelFactory::makeContentViewModel(std::optional<AuthSession> session,
                                                                         WindowLaunchers launchers) {
    return std::make_unique<ContentViewModel>(context_, services_, screens_, runtime_, std::move(session), launchers);
}

std::unique_ptr<ChangeHistoryViewModel> ViewModelFactory::makeChangeHistoryViewModel(const std::string& entityType,
                                                                                     const Uuid& entityId) {
    auto* useCase = context_.services().fetchChangeHistoryUseCase;
    if (!useCase) return nullptr;
    return std::make_unique<ChangeHistoryViewModel>(entityType, entityId, ChangeHistoryViewModel::fetchThrough(*useCase),
                                                    context_.executor());
}

std::unique_ptr<OrganizationSettingsViewModel> ViewModelFactory::makeOrganizationSettingsViewModel() {
    const auto& core = context_.services();
    auto* api = core.organizationApiClient;
    if (!api) return nullptr;
    // The model's own use cases over the shared client; they live as long as its services.
    auto invite = std::make_shared<InviteMembersUseCase>(*api);
    auto resend = std::make_shared<ResendInvitationUseCase>(*api);
    auto s = OrganizationSettingsViewModel::Services::of(api, core.authCoordinator, invite.get(), resend.get(),
                                                         core.settings, core.signals);
    s.inviteMembers = [invite, call = std::move(s.inviteMembers)](const Uuid& org, const std::vector<std::string>& to,
                                                                   std::stop_token stop) { return call(org, to, stop); };
    s.resendInvitation = [resend, call = std::move(s.resendInvitation)](const Uuid& org, const Uuid& invitation,
                                                                         std::stop_token stop) {
        return call(org, invitation, stop);
    };
    s.onOrganizationResolved = services_.rememberTeamName;
    s.supportEmailAddress = BundleInfo::main().string("SUPPORT_EMAIL").value_or("support@kelvora.app");
    return std::make_unique<OrganizationSettingsViewModel>(std::move(s), context_.executor(), context_.scheduler(),
                                                           context_.clipboard());
}

TeamApplicationListViewModel* ViewModelFactory::makeTeamApplicationListViewModel(const std::optional<Uuid>& organizationId) {
    const auto& services = context_.services();
    if (!services.testedApplicationRepository) return nullptr;
    const auto through = [](auto* useCase) -> TeamApplicationListViewModel::EntityAction {
        if (!useCase) return {};
        return [useCase](TeamOutboxEntityType kind, const Uuid& id, std::stop_token stop) {
            useCase->execute(kind, id, std::move(stop));
        };
    };
    return &applicationList_.get(
        [&] {
            return std::make_unique<TeamApplicationListViewModel>(
                *services.testedApplicationRepository, through(services.archiveTeamEntityUseCase),
                through(services.restoreTeamEntityUseCase),
                services.organizationApiClient ? memberLoaderThrough(*services.organizationApiClient) : MemberLoader{},
                services.signals, context_.executor(), context_.scheduler());
        },
        [&](TeamApplicationListViewModel& model) { model.setCurrentOrgID(organizationId); });
}

std::unique_ptr<AddTestedApplicationViewModel> ViewModelFactory::makeAddTestedApplicationViewModel() {
    auto* useCase = context_.services().teamCreateApplicationUseCase;
    if (!useCase) return nullptr;
    return std::make_unique<AddTestedApplicationViewModel>(AddTestedApplicationViewModel::createThrough(*useCase),
                                                           context_.executor());
}

std::shared_ptr<AddTestFileInfoViewModel> ViewModelFactory::makeAddTestFileInfoViewModel(QWidget* pickerParent) {
    const auto& s = context_.services();
    if (!s.listTestedApplicationsUseCase || !s.createTestFileInfoUseCase || !s.createLocalTestFileInfoUseCase ||
        !s.attachLocalFileToTestFileInfoUseCase || !s.hashingService || !s.fileStorageService || !s.appMetadataExtractor)
        return nullptr;
    AddTestFileInfoViewModel::Services services;
    services.useCases = AddTestFileInfoViewModel::UseCases::through(
        *s.listTestedApplicationsUseCase, *s.createTestFileInfoUseCase, *s.createLocalTestFileInfoUseCase,
        *s.attachLocalFileToTestFileInfoUseCase);
    services.filePicker = std::make_shared<FileDialogFilePicker>(context_.filePanels(), pickerParent);
    services.panelDirectories = &context_.panelDirectories();
    services.hashing = s.hashingService;
    services.metadataExtractor = s.appMetadataExtractor;
    services.buildCheck = &BuildFileCheck::problem;
    services.storage = s.fileStorageService;
    services.executor = &context_.executor();
    return std::make_shared<AddTestFileInfoViewModel>(std::move(services));
}

TestSessionsViewModel* ViewModelFactory::makeTestSessionsViewModel() {
    if (testSessionsViewModel_) {
        testSessionsViewModel_->restartAfterTeardown();
        return testSessionsViewModel_.get();
    }
    if (!services_.makeTestSessionsViewModel) return nullptr;
    testSessionsViewModel_ = services_.makeTestSessionsViewModel(context_.executor(), context_.scheduler());
    return testSessionsViewModel_.get();
}

namespace {

// A catalog action as a list model's blocking use case; a missing one does nothing.
std::function<void(const Uuid&, std::stop_token)> catalogAction(const std::function<void(const Uuid&)>& action) {
    return [action](const Uuid& id, std::stop_token) {
        if (action) action(id);
    };
}

} // namespace

TeamTestSuiteListViewModel& ViewModelFactory::makeTeamTestSuiteListViewModel(std::optional<std::string> userId,
                                                                             std::optional<Uuid> organizationId) {
    const auto& core = context_.services();
    return testSuiteList_.get(
        [&] {
            auto* suites = core.testSuiteRepository;
            auto* apps = core.testedApplicationRepository;
            return std::make_unique<TeamTestSuiteListViewModel>(
                TeamTestSuiteListViewModel::Dependencies{
                    [suites](bool includeArchived) {
                        return suites ? suites->fetchAll(includeArchived) : std::vector<TestSuite>{};
                    },
                    catalogAction(services_.catalog.archiveTestSuite), catalogAction(services_.catalog.restoreTestSuite),
                    (core.organizationApiClient ? memberLoaderThrough(*core.organizationApiClient) : MemberLoader{}),
                    core.signals ? *core.signals : AppSignals::shared(), context_.executor()},
                [apps] { return apps ? apps->fetchAll(true) : std::vector<TestedApplication>{}; });
        },
        [&](TeamTestSuiteListViewModel& model) {
            model.setCurrentUserID(userId);
            model.setCurrentOrgID(organizationId);
        });
}

TeamTestPlanListViewModel& ViewModelFactory::makeTeamTestPlanListViewModel(std::optional<std::string> userId,
                                                                           std::optional<Uuid> organizationId) {
    const auto& core = context_.services();
    return testPlanList_.get(
        [&] {
            auto* plans = core.testPlanRepository;
            return std::make_unique<TeamTestPlanListViewModel>(TeamTestPlanListViewModel::Dependencies{
                [plans](bool includeArchived) {
                    return plans ? plans->fetchAll(includeArchived) : std::vector<TestPlan>{};
                },
                catalogAction(services_.catalog.archiveTestPlan), catalogAction(services_.catalog.restoreTestPlan),
                (core.organizationApiClient ? memberLoaderThrough(*core.organizationApiClient) : MemberLoader{}), core.signals ? *core.signals : AppSignals::shared(),
                context_.executor()});
        },
        [&](TeamTestPlanListViewModel& model) {
            model.setCurrentUserID(userId);
            model.setCurrentOrgID(organizationId);
        });
}

std::shared_ptr<AddTestSuiteViewModel> ViewModelFactory::makeAddTestSuiteViewModel() {
    const auto& core = context_.services();
    const auto& catalog = services_.catalog;
    if (!catalog.registerTestSuite || !catalog.setTestSuiteCases) return nullptr;
    auto* apps = core.listTestedApplicationsUseCase;
    auto* cases = core.listTestCasesUseCase;
    return std::make_shared<AddTestSuiteViewModel>(AddTestSuiteViewModel::Dependencies{
        [reg = catalog.registerTestSuite](const Uuid& app, const std::string& name, const std::string& description,
                                          std::stop_token) { return reg(app, name, description); },
        [set = catalog.setTestSuiteCases](const Uuid& id, const std::vector<Uuid>& ids, std::stop_token) { set(id, ids); },
        [apps] { return apps ? apps->execute("", false) : std::vector<TestedApplication>{}; },
        [cases] { return cases ? cases->execute(false) : std::vector<TestCase>{}; },
        core.signals ? *core.signals : AppSignals::shared(), context_.executor()});
}

std::shared_ptr<AddTestPlanViewModel> ViewModelFactory::makeAddTestPlanViewModel() {
    if (!services_.catalog.registerTestPlan) return nullptr;
    return std::make_shared<AddTestPlanViewModel>(
        [reg = services_.catalog.registerTestPlan](const std::string& name, const std::string& description,
                                                   std::stop_token) { reg(name, description); },
        context_.executor());
}

std::shared_ptr<AddTestSessionViewModel> ViewModelFactory::makeAddTestSessionViewModel(
    std::vector<AvdInfo> availableAvds,
    std::function<void(const Uuid&, const std::string&, Platform, std::function<void(const TestFileInfo&)>)>
        presentFilePicker) {
    return ui::makeAddTestSessionViewModel(context_, services_.suiteDriver, std::move(availableAvds),
                                           std::move(presentFilePicker));
}

TeamTestFileInfoListViewModel* ViewModelFactory::makeTeamTestFileInfoListViewModel() {
    const auto& s = context_.services();
    if (!s.testFileInfoRepository) return nullptr;
    const auto through = [](auto* useCase) -> TeamTestFileInfoListViewModel::EntityAction {
        if (!useCase) return {};
        return [useCase](TeamOutboxEntityType kind, const Uuid& id, std::stop_token stop) {
            useCase->execute(kind, id, std::move(stop));
        };
    };
    return &testFileList_.get([&] {
        return std::make_unique<TeamTestFileInfoListViewModel>(
            *s.testFileInfoRepository, through(s.archiveTeamEntityUseCase), through(s.restoreTeamEntityUseCase),
            s.testedApplicationRepository, s.fileStorageService, context_.clipboard(), s.signals, context_.executor());
    });
}

std::shared_ptr<AttachLocalFileViewModel> ViewModelFactory::makeAttachLocalFileViewModel(const TestFileInfo& record,
                                                                                         QWidget* pickerParent) {
    const auto& s = context_.services();
    if (!s.attachLocalFileToTestFileInfoUseCase || !s.hashingService) return nullptr;
    AttachLocalFileViewModel::Services services;
    services.filePicker = std::make_shared<FileDialogFilePicker>(context_.filePanels(), pickerParent);
    services.hashing = s.hashingService;
    services.attach = AttachLocalFileViewModel::Services::through(*s.attachLocalFileToTestFileInfoUseCase);
    services.executor = &context_.executor();
    return std::make_shared<AttachLocalFileViewModel>(record, std::move(services));
}

std::shared_ptr<RunTestFilePickerViewModel> ViewModelFactory::makeRunTestFilePickerViewModel(
    const Uuid& applicationId, const std::string& applicationName, std::optional<Platform> platform,
    std::function<void(const TestFileInfo&)> onSelected, QWidget* pickerParent) {
    const auto& s = context_.services();
    if (!s.testFileInfoRepository || !s.fileStorageService) return nullptr;
    RunTestFilePickerViewModel::Services services;
    services.repository = s.testFileInfoRepository;
    services.checkIntegrity = [checker = std::make_shared<LocalFileIntegrityChecker>(*s.fileStorageService)](
                                  const TestFileInfo& record) { return checker->check(record); };
    services.attachViewModelFactory = [this, parent = QPointer<QWidget>(pickerParent)](const TestFileInfo& record) {
        return makeAttachLocalFileViewModel(record, parent.data());
    };
    services.executor = &context_.executor();
    return std::make_shared<RunTestFilePickerViewModel>(applicationId, applicationName, platform, std::move(services),
                                                        std::move(onSelected));
}

} // namespace kelvora::ui

namespace kelvora::ui {

logviewer::LogImporter* ViewModelFactory::logImporter() {
    if (!logImporter_ && context_.services().modelContainer) {
        ParseLogFileUseCase::Options options;
        options.clock = &context_.clock();
        options.allowedRoots = services_.logImportRoots; // downloaded sessions' logs live in the cache
        logImporter_ = std::make_unique<logviewer::LogImporter>(*context_.services().modelContainer, options);
    }
    return logImporter_.get();
}

LogViewerWindows* ViewModelFactory::logViewerWindows() {
    auto* importer = logImporter();
    const auto* lines = context_.services().logLineRepository;
    if (!logViewerWindows_ && importer && lines)
        logViewerWindows_ =
            std::make_unique<LogViewerWindows>(context_, *lines, *importer, context_.services().modelContainer);
    return logViewerWindows_.get();
}

} // namespace kelvora::ui

namespace kelvora::ui {

TeamPresetListViewModel* ViewModelFactory::makeTeamPresetListViewModel() {
    const auto& s = context_.services();
    if (!s.listScriptPresetsUseCase || !s.registerScriptPresetUseCase || !s.updateScriptPresetUseCase ||
        !s.archiveScriptPresetUseCase || !s.restoreScriptPresetUseCase || !s.copyPresetToTeamUseCase)
        return nullptr;
    return &presetList_.get([&] {
        TeamPresetListViewModel::Services services;
        services.useCases = TeamPresetListViewModel::UseCases::through(
            *s.listScriptPresetsUseCase, *s.registerScriptPresetUseCase, *s.updateScriptPresetUseCase,
            *s.archiveScriptPresetUseCase, *s.restoreScriptPresetUseCase, *s.copyPresetToTeamUseCase);
        if (auto* auth = s.authCoordinator) services.authState = [auth] { return auth->state(); };
        if (auto* api = s.organizationApiClient)
            services.fetchEditPolicy = [api](const Uuid& organization, std::stop_token stop) {
                return api->getOrganization(organization, std::move(stop)).teamPresetEditPolicy;
            };
        services.signals = s.signals;
        services.presetsStored = &LocalPresetStore::shared().presetsChanged;
        services.defaults = s.defaults;
        return std::make_unique<TeamPresetListViewModel>(std::move(services), context_.executor());
    });
}

} // namespace kelvora::ui

#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::ui {

TestingViewModel* ViewModelFactory::makeTestingViewModel(std::optional<std::string> userId,
                                                         std::optional<Uuid> organizationId) {
    const auto& core = context_.services();
    if (!core.listTestCasesUseCase) return nullptr;
    return &testingList_.get(
        [&] {
            return std::make_unique<TestingViewModel>(
                TestingViewModel::listThrough(*core.listTestCasesUseCase), core.testSuiteRepository,
                core.testedApplicationRepository, core.testSessionRepository,
                core.organizationApiClient ? memberLoaderThrough(*core.organizationApiClient) : MemberLoader{},
                core.registerLocalOnlyTestCasesUseCase
                    ? TestingViewModel::migrateThrough(*core.registerLocalOnlyTestCasesUseCase)
                    : TestingViewModel::MigrateLocalOnlyCases{},
                core.signals, context_.executor());
        },
        [&](TestingViewModel& model) {
            model.setCurrentUserID(userId);
            model.setCurrentOrgID(organizationId);
        });
}

std::unique_ptr<AddTestCaseViewModel> ViewModelFactory::makeAddTestCaseViewModel() {
    const auto& core = context_.services();
    if (!core.registerTestCaseUseCase || !core.listTestedApplicationsUseCase) return nullptr;
    return AddTestCaseViewModel::forCreate(AddTestCaseViewModel::registerThrough(*core.registerTestCaseUseCase),
                                           AddTestCaseViewModel::listThrough(*core.listTestedApplicationsUseCase),
                                           AddTestCaseViewModel::trackThrough(core.eventTracker), context_.executor());
}

std::unique_ptr<AddTestCaseViewModel> ViewModelFactory::makeEditTestCaseViewModel(const TestCase& testCase) {
    const auto& core = context_.services();
    if (!core.updateTestCaseUseCase || !core.listTestedApplicationsUseCase) return nullptr;
    return AddTestCaseViewModel::forEdit(testCase, AddTestCaseViewModel::updateThrough(*core.updateTestCaseUseCase),
                                         AddTestCaseViewModel::listThrough(*core.listTestedApplicationsUseCase),
                                         AddTestCaseViewModel::trackThrough(core.eventTracker), context_.executor());
}

} // namespace kelvora::ui

#include "config/AppSignals.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "artifacts/export/SessionExportImportHandler.h"
#include "ui/base/Texts.h"
#include "ui/base/WindowRegistry.h"
#include "ui/review/QtSessionExportSurface.h"
#include "ui/review/ReviewWindowCoordinator.h"
#include "ui/review/ShareTestSessionViewModel.h"

#include <QApplication>

namespace kelvora::ui {

ReviewWindowCoordinator& ViewModelFactory::reviewWindowCoordinator() {
    if (reviewWindows_) return *reviewWindows_;
    const auto& core = context_.services();
    SessionReviewServices review;
    if (auto* sessions = core.testSessionRepository)
        review.fetchSession = [sessions](const Uuid& id) { return sessions->fetch(id); };
    if (auto* files = core.testFileInfoRepository)
        review.fetchFileInfo = [files](const Uuid& id) { return files->fetch(id); };
    if (auto* cases = core.testCaseRepository) {
        review.testCaseExists = [cases](const Uuid& id) { return cases->fetch(id).has_value(); };
        review.testCaseScript = [cases](const Uuid& id) -> std::optional<std::string> {
            const auto found = cases->fetch(id);
            if (!found) return std::nullopt;
            return found->testScript.value_or(std::string());
        };
    }
    if (auto* suites = core.testSuiteRepository)
        review.testSuiteExists = [suites](const Uuid& id) { return suites->fetchEntity(id).has_value(); };
    review.isDeviceHeld = services_.isSessionDeviceHeld;
    review.parsing.import = LogParsingController::importThrough(logImporter());
    review.parsing.openViewer = [this](const std::string& path, bool isDeviceLog, const TestSession& session,
                                       const LogParseStatus& status) {
        auto* windows = logViewerWindows();
        return windows ? windows->open(path, isDeviceLog, session, status) : LogViewerOpenResult{};
    };
    review.signals = core.signals ? core.signals : &AppSignals::shared();
    review.settings = core.settings;
    review.stopDevice = services_.stopSessionDevice;
    reviewWindows_ = std::make_unique<ReviewWindowCoordinator>(context_, std::move(review));
    // Until the sessions screen sets its own: export through the shared handler.
    if (auto handler = sessionExportImportHandler())
        reviewWindows_->actions.onExport = [handler](const TestSession& session, SessionExportFormat format) {
            handler->exportReport(session, format);
        };
    return *reviewWindows_;
}

std::shared_ptr<SessionExportImportHandler> ViewModelFactory::sessionExportImportHandler() {
    if (exportHandler_) return exportHandler_;
    const auto& exports = services_.sessionExport;
    if (!exports.exportSession || !exports.workers) return nullptr;
    exportSurface_ = std::make_unique<QtSessionExportSurface>(context_.fileRevealer(), context_.clipboard());
    exportHandler_ = SessionExportImportHandler::create(SessionExportImportHandler::Dependencies{
        *exports.exportSession,
        exports.importSession,
        exports.materializeFolder,
        context_.panelDirectories(),
        *exports.workers,
        [](std::function<void()> work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); },
        *exportSurface_,
        *exportSurface_,
        *exportSurface_,
        context_.services().signals ? *context_.services().signals : AppSignals::shared(),
        exports.track ? exports.track : [](UsageEventType, const std::map<std::string, std::string>&) {},
        zipSessionFolder,
        {},
        {},
        AppLogger{"SessionExportImportHandler"}});
    exportHandler_->onError = [](const std::string& text) {
        presentAlert(QApplication::activeWindow(), localized("Export Failed"), QString::fromStdString(text));
    };
    return exportHandler_;
}

std::unique_ptr<ShareTestSessionViewModel> ViewModelFactory::makeShareTestSessionViewModel(
    const TestSession& session, const Uuid& organizationId, const std::optional<Uuid>& currentUserId) {
    const auto& core = context_.services();
    auto* api = core.organizationApiClient;
    if (!api) return nullptr;
    ShareTestSessionViewModel::Operations operations;
    operations.loadMembers = [api](const Uuid& org, std::stop_token stop) { return api->getMembers(org, stop).members; };
    operations.share = services_.shareSession;
    operations.unshare = services_.unshareSession;
    if (auto* sessions = core.testSessionRepository)
        operations.fetchSession = [sessions](const Uuid& id) { return sessions->fetch(id); };
    return std::make_unique<ShareTestSessionViewModel>(session, organizationId, currentUserId, std::move(operations),
                                                       context_.executor());
}

} // namespace kelvora::ui

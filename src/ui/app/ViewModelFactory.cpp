#include "ui/app/ViewModelFactory.h"

#include "ui/update/UpdaterViewModel.h"

#include <utility>

#include <QPointer>
#include <QWidget>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "ui/app/MainWindowScreenRegistry.h"
#include "ui/base/UiContext.h"
#include "ui/main/ContentViewModel.h"
#include "ui/shared/FileDialogFilePicker.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

namespace kelvora::ui {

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
    services.storage = s.fileStorageService;
    services.executor = &context_.executor();
    return std::make_shared<AddTestFileInfoViewModel>(std::move(services));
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

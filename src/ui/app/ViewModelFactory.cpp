#include "ui/app/ViewModelFactory.h"

#include "ui/update/UpdaterViewModel.h"

#include <utility>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "catalog/TeamEntityArchiveUseCase.h"
#include "config/BundleInfo.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/ResendInvitationUseCase.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/applications/TeamApplicationListViewModel.h"
#include "ui/app/MainWindowScreenRegistry.h"
#include "ui/base/UiContext.h"
#include "ui/feedback/FeedbackSheetViewModel.h"
#include "ui/main/ContentViewModel.h"
#include "ui/organization/OrganizationSettingsViewModel.h"
#include "ui/shared/FileDialogFilePicker.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"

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
    services.storage = s.fileStorageService;
    services.executor = &context_.executor();
    return std::make_shared<AddTestFileInfoViewModel>(std::move(services));
}

} // namespace kelvora::ui

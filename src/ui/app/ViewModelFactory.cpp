#include "ui/app/ViewModelFactory.h"

#include "ui/update/UpdaterViewModel.h"

#include <utility>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "ui/app/MainWindowScreenRegistry.h"
#include "ui/base/UiContext.h"
#include "ui/main/ContentViewModel.h"
#include "ui/team/ChangeHistoryViewModel.h"

#include "logs/viewer/LogImporter.h"
#include "ui/logviewer/LogViewerWindows.h"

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

} // namespace kelvora::ui

namespace kelvora::ui {

logviewer::LogImporter* ViewModelFactory::logImporter() {
    if (!logImporter_ && context_.services().modelContainer) {
        ParseLogFileUseCase::Options options;
        options.clock = &context_.clock();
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

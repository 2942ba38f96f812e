#include "app/gui/SettingsWiring.h"

#include <QCoreApplication>

#include "app/AppRelauncher.h"
#include "app/DIContainer.h"
#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "ui/base/UiContext.h"
#include "ui/settings/CloudSyncSettingsView.h"
#include "ui/settings/SettingsWindow.h"

namespace kelvora {

ui::SettingsWindow* makeSettingsWindow(DIContainer& c, ui::UiContext& context, std::function<void()> openEnvironment,
                                       std::function<void(QWidget*)> openFeedback) {
    // The wait for a session refresh and the new instance happen off the UI thread; the quit
    // is the application's own, so its termination handling runs.
    ui::Relaunch relaunch{[] { AppRelauncher::relaunch({}); }, [] { QCoreApplication::quit(); }};
    auto model = std::make_unique<ui::SettingsViewModel>(
        ui::SettingsViewModel::Dependencies{c.settings, c.appEnvironment, context.executor(), std::move(relaunch)});

    ui::SettingsWindow::Options options;
    options.openEnvironmentPanel = std::move(openEnvironment);
    options.openFeedbackSheet = std::move(openFeedback);
    auto* repository = c.testSessionArtifactRepository.get();
    auto* cache = c.artifactCacheStore.get();
    auto* deleteOld = c.deleteOldSessionsUseCase.get();
    if (repository && cache && deleteOld) {
        options.makeCloudSyncView = [&c, &context, repository, cache, deleteOld]() -> QWidget* {
            ui::CloudSyncSettingsViewModel::Services services{
                [repository] { return repository->downloadedBytes(); },
                [repository] { repository->clearDownloads(); },
                [cache] { cache->clear(); },
                [deleteOld](TimePoint cutoff) { return deleteOld->execute(cutoff); }};
            return new ui::CloudSyncSettingsView(std::make_unique<ui::CloudSyncSettingsViewModel>(
                c.settings, std::move(services), context.executor(), context.clock()));
        };
    }
    return new ui::SettingsWindow(std::move(model), std::move(options));
}

} // namespace kelvora

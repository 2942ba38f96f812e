/*
 * Builds the Settings window and a factory for feedback models out of the container's services.
 * The window's own model is made at once, while the cloud sync page and the feedback models are
 * made later by callbacks. Those callbacks hold the container and the context by reference and the
 * services by raw pointer, so all of them must outlive the window and the factory.
 */
#include "app/gui/SettingsWiring.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include "app/AppRelauncher.h"
#include "app/DIContainer.h"
#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "config/BundleInfo.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "preflight/PreflightReport.h"
#include "preflight/PreflightService.h"
#include "support/MachineFacts.h"
#include "telemetry/EventTracker.h"
#include "ui/feedback/FeedbackSheetViewModel.h"
#include "ui/base/UiContext.h"
#include "ui/settings/CloudSyncSettingsView.h"
#include "ui/settings/SettingsWindow.h"

namespace kelvora {

// The window is returned as a raw pointer and gets no parent here, so the caller has to see to its
// lifetime.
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
    // The page needs all three services; with one missing, makeCloudSyncView stays unset. The
    // check is made once, while the window is being built.
    if (repository && cache && deleteOld) {
        options.makeCloudSyncView = [&c, &context, repository, cache, deleteOld]() -> QWidget* {
            ui::CloudSyncSettingsViewModel::Services services{
                [repository] { return repository->downloadedBytes(); },
                [repository] { repository->clearDownloads(); },
                [cache] { cache->clear(); },
                [deleteOld](TimePoint cutoff) { return deleteOld->execute(cutoff); }};
            // Each call makes a new view that takes over its own new model. The view gets no
            // parent here, so whoever calls the callback must place or delete it.
            return new ui::CloudSyncSettingsView(std::make_unique<ui::CloudSyncSettingsViewModel>(
                c.settings, std::move(services), context.executor(), context.clock()));
        };
    }
    return new ui::SettingsWindow(std::move(model), std::move(options));
}

std::function<std::unique_ptr<ui::FeedbackSheetViewModel>()> feedbackModelFactory(DIContainer& c, ui::UiContext& context) {
    auto* client = c.feedbackApiClient.get();
    // An empty std::function means that there is no client to send feedback with. The caller has
    // to test for it, since calling it throws std::bad_function_call.
    if (!client) return {};
    return [&c, &context, client] {
        ui::FeedbackSheetViewModel::Dependencies deps{
            context.executor(),
            [client](const FeedbackSubmitRequest& request) { return client->submit(request); },
            [preflight = c.preflightService.get()]() -> std::optional<AnyCodableValue::Object> {
                // The report is fetched when the callback runs, not when the model is made. No
                // service, no report and a payload that throws all give nullopt.
                if (!preflight) return std::nullopt;
                const auto report = preflight->report();
                if (!report) return std::nullopt;
                try {
                    return AnyCodableValue::objectFrom(report->feedbackPayload());
                } catch (const std::exception&) {
                    return std::nullopt;  // a report that does not encode is left out, not the feedback
                }
            },
            [tracker = c.eventTracker.get()](UsageEventType type, const std::map<std::string, std::string>& payload) {
                // Without a tracker the event is dropped silently.
                if (tracker) tracker->track(type, payload);
            },
            BundleInfo::main().string("CFBundleShortVersionString"),
            LinuxMachineFacts().osVersion()};
        return std::make_unique<ui::FeedbackSheetViewModel>(std::move(deps));
    };
}

} // namespace kelvora

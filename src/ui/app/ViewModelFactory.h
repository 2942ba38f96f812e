#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "auth/AuthModel.h"
#include "config/AppRuntime.h"
#include "config/AppSignals.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/UiPoster.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/main/WorkspaceServices.h"

class QObject;
class QWidget;

namespace kelvora {
class Updater;
class UpdateAvailabilityCoordinator;
namespace logviewer {
class LogImporter;
}
} // namespace kelvora

namespace kelvora::ui {

class ChangeHistoryViewModel;
class ContentViewModel;
class LogViewerWindows;
class UiContext;
class UpdaterViewModel;

// A list screen's model kept for the life of the process: the first call builds it, later
// calls hand back the same object. `refresh` (given the model) writes the current ids in.
template <class Model>
class CachedModel {
public:
    template <class Build>
    Model& get(Build build, const std::function<void(Model&)>& refresh = {}) {
        if (!model_) model_ = build();
        if (refresh) refresh(*model_);
        return *model_;
    }
    Model* peek() const { return model_.get(); }

private:
    std::unique_ptr<Model> model_;
};

// Reloads a list after every team sync, whatever the count; the slot runs on the owner's thread.
[[nodiscard]] Connection observeTeamSync(AppSignals& signals, const UiPoster& poster, std::function<void(int)> reload);

// What the screens get their models from: the UI context, the composition root's services
// as the window reaches them, the screens registered for the main window, and the update
// coordinator of the sidebar's card. The list models of the screens are kept here, one each
// (a screen adds its slot and its make function). UI thread only.
class ViewModelFactory {
public:
    static constexpr std::chrono::seconds updateProbeInterval{3600};

    // `updater` is the update feed of this build; a build without one gets no update card.
    ViewModelFactory(UiContext& context, WorkspaceServices services, AppRuntime runtime,
                     std::shared_ptr<Updater> updater);
    ~ViewModelFactory();
    ViewModelFactory(const ViewModelFactory&) = delete;
    ViewModelFactory& operator=(const ViewModelFactory&) = delete;

    UiContext& context() const { return context_; }
    WorkspaceServices& services() { return services_; }
    const AppRuntime& runtime() const { return runtime_; }
    MainWindowScreens& screens() { return screens_; }
    // None when the build has no update feed.
    UpdateAvailabilityCoordinator* updateCoordinator() const { return updates_.get(); }
    // The user's update check (menu, sidebar card, login screen): its outcome in a dialog over
    // `parent`; a check while one runs starts nothing.
    void checkForNewVersion(QWidget* parent);
    UpdaterViewModel& updater() { return *updater_; }

    // The main window's model for a signed-in session.
    std::unique_ptr<ContentViewModel> makeContentViewModel(std::optional<AuthSession> session,
                                                           WindowLaunchers launchers = {});
    // A new model for each opening of an entity's change history; none without the use case.
    std::unique_ptr<ChangeHistoryViewModel> makeChangeHistoryViewModel(const std::string& entityType,
                                                                       const Uuid& entityId);

    // The log viewer: one importer per process over the container's store (so one import per
    // session holds), and the opener of its windows; built on first use, none without a store.
    logviewer::LogImporter* logImporter();
    LogViewerWindows* logViewerWindows();

private:
    UiContext& context_;
    WorkspaceServices services_;
    AppRuntime runtime_;
    MainWindowScreens screens_;
    std::unique_ptr<UpdateAvailabilityCoordinator> updates_;
    std::unique_ptr<UpdaterViewModel> updater_;
    std::unique_ptr<logviewer::LogImporter> logImporter_;
    std::unique_ptr<LogViewerWindows> logViewerWindows_;
};

} // namespace kelvora::ui

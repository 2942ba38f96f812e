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
class SessionExportImportHandler;
struct TestSession;
class Updater;
class UpdateAvailabilityCoordinator;
namespace logviewer {
class LogImporter;
}
} // namespace kelvora

namespace kelvora::ui {

class AddTestedApplicationViewModel;
class AddTestFileInfoViewModel;
class AddTestSessionViewModel;
class AttachLocalFileViewModel;
class ChangeHistoryViewModel;
class AddTestPlanViewModel;
class AddTestSuiteViewModel;
class ContentViewModel;
class OrganizationSettingsViewModel;
class TeamApplicationListViewModel;
class TeamPresetListViewModel;
class TeamTestFileInfoListViewModel;
class FeedbackSheetViewModel;
class TeamTestPlanListViewModel;
class TeamTestSuiteListViewModel;
class TestSessionsViewModel;
class RunTestFilePickerViewModel;
class LogViewerWindows;
class QtSessionExportSurface;
class ShareTestSessionViewModel;
class ReviewWindowCoordinator;
class UiContext;
class UpdaterViewModel;
class AddTestCaseViewModel;
class TestingViewModel;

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
    // The organization settings page's model, over the organization client and the sign-in
    // state; none without the client.
    std::unique_ptr<OrganizationSettingsViewModel> makeOrganizationSettingsViewModel();

    // The tested applications' list model, built once; every call writes the organization in.
    // None without the tested application repository.
    TeamApplicationListViewModel* makeTeamApplicationListViewModel(const std::optional<Uuid>& organizationId);
    // A new registration model for each sheet; none without the create use case.
    std::unique_ptr<AddTestedApplicationViewModel> makeAddTestedApplicationViewModel();

    // The presets screen's model, built once; none without the preset use cases.
    TeamPresetListViewModel* makeTeamPresetListViewModel();

    // A new feedback form's model for each opening (main window, Settings); none until the
    // application hands in how to make one.
    using FeedbackModelFactory = std::function<std::unique_ptr<FeedbackSheetViewModel>()>;
    void setFeedbackModelFactory(FeedbackModelFactory make) { makeFeedbackVM_ = std::move(make); }
    std::unique_ptr<FeedbackSheetViewModel> makeFeedbackViewModel() const;
    // A new model for each opening of the add test file sheet, its open panel over
    // `pickerParent`; none without the services it registers through.
    std::shared_ptr<AddTestFileInfoViewModel> makeAddTestFileInfoViewModel(QWidget* pickerParent);
    // The test files' list model, built once; none without the test file repository.
    TeamTestFileInfoListViewModel* makeTeamTestFileInfoListViewModel();
    // That model when it has been built, else none.
    TeamTestFileInfoListViewModel* heldTeamTestFileInfoListViewModel() const { return testFileList_.peek(); }
    // A new attach model for one record, its open panel over `pickerParent`; none without the
    // services it attaches through.
    std::shared_ptr<AttachLocalFileViewModel> makeAttachLocalFileViewModel(const TestFileInfo& record,
                                                                           QWidget* pickerParent);
    // The run file picker of one application (and platform, when given); its attach models come
    // from makeAttachLocalFileViewModel. None without the test file store.
    std::shared_ptr<RunTestFilePickerViewModel> makeRunTestFilePickerViewModel(
        const Uuid& applicationId, const std::string& applicationName, std::optional<Platform> platform,
        std::function<void(const TestFileInfo&)> onSelected, QWidget* pickerParent);

    // The sessions screen's model, built once; later calls restart its monitors and timer.
    // None when the services build no such model.
    TestSessionsViewModel* makeTestSessionsViewModel();

    // The suite and plan lists' models, built once; every call writes the signed-in user and
    // the organization of the first membership.
    TeamTestSuiteListViewModel& makeTeamTestSuiteListViewModel(std::optional<std::string> userId,
                                                               std::optional<Uuid> organizationId);
    TeamTestPlanListViewModel& makeTeamTestPlanListViewModel(std::optional<std::string> userId,
                                                             std::optional<Uuid> organizationId);
    // A new model for each add sheet.
    std::shared_ptr<AddTestSuiteViewModel> makeAddTestSuiteViewModel();
    std::shared_ptr<AddTestPlanViewModel> makeAddTestPlanViewModel();

    // A new wizard model for each opening of the new test session wizard.
    std::shared_ptr<AddTestSessionViewModel> makeAddTestSessionViewModel(
        std::vector<AvdInfo> availableAvds, std::function<void(const Uuid&, const std::string&, Platform,
                                                               std::function<void(const TestFileInfo&)>)>
                                                presentFilePicker = {});

    // The log viewer: one importer per process over the container's store (so one import per
    // session holds), and the opener of its windows; built on first use, none without a store.
    logviewer::LogImporter* logImporter();
    LogViewerWindows* logViewerWindows();

    // The test case list's model, built once; every call writes the signed-in user and the
    // organization. None without the list use case.
    TestingViewModel* makeTestingViewModel(std::optional<std::string> userId, std::optional<Uuid> organizationId);
    // A new add or edit model for each opening of the window; none without its use cases.
    std::unique_ptr<AddTestCaseViewModel> makeAddTestCaseViewModel();
    std::unique_ptr<AddTestCaseViewModel> makeEditTestCaseViewModel(const TestCase& testCase);
    // The session review windows' opener, built on first use over the store's look-ups, the
    // shared log importer and the log viewer; the sessions screen sets its actions.
    ReviewWindowCoordinator& reviewWindowCoordinator();
    // The session export handler over Qt panels, the file manager and the clipboard, built on
    // first use (the review windows and the sessions screen share it); none without the
    // container's export use case. Its failures show in an alert over the active window.
    std::shared_ptr<SessionExportImportHandler> sessionExportImportHandler();
    // A new share sheet model for each opening: the organization's members through the
    // organization client, the share and unshare requests, the stored session read again after
    // each. None without the organization client.
    std::unique_ptr<ShareTestSessionViewModel> makeShareTestSessionViewModel(const TestSession& session,
                                                                             const Uuid& organizationId,
                                                                             const std::optional<Uuid>& currentUserId);

private:
    UiContext& context_;
    WorkspaceServices services_;
    AppRuntime runtime_;
    MainWindowScreens screens_;
    std::unique_ptr<UpdateAvailabilityCoordinator> updates_;
    std::unique_ptr<UpdaterViewModel> updater_;
    CachedModel<TeamApplicationListViewModel> applicationList_;
    FeedbackModelFactory makeFeedbackVM_;
    std::unique_ptr<TestSessionsViewModel> testSessionsViewModel_;
    CachedModel<TeamTestSuiteListViewModel> testSuiteList_;
    CachedModel<TeamTestPlanListViewModel> testPlanList_;
    std::unique_ptr<logviewer::LogImporter> logImporter_;
    std::unique_ptr<LogViewerWindows> logViewerWindows_;
    CachedModel<TeamTestFileInfoListViewModel> testFileList_;
    CachedModel<TeamPresetListViewModel> presetList_;
    CachedModel<TestingViewModel> testingList_;
    std::unique_ptr<ReviewWindowCoordinator> reviewWindows_;
    std::unique_ptr<QtSessionExportSurface> exportSurface_;
    std::shared_ptr<SessionExportImportHandler> exportHandler_;
};

} // namespace kelvora::ui

/*
 * Fills the main window's tables with one builder per sidebar page and sheet. Nothing is built at
 * registration; a builder runs when it is called with the content model and a parent, gets its
 * view model, usually from the factory, wires hooks back to the content model and returns the
 * widget. Many builders return null when the factory has no model to give. The builders and many
 * hooks hold the factory or content model by reference, so both must outlive the screens. Values
 * such as the user id are read when a screen is built and are not refreshed by these builders.
 */
#include "ui/app/MainWindowScreenRegistry.h"

#include "artifacts/export/SessionExportImportHandler.h"
#include "catalog/LocalPresetStore.h"
#include "config/AppSettings.h"
#include "connector/AuthoringGuide.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "sessions/AppDefaultDeviceStore.h"
#include "support/UserDefaults.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/applications/ApplicationsInfoContent.h"
#include "ui/applications/TeamApplicationListView.h"
#include "ui/applications/TeamApplicationListViewModel.h"
#include "ui/base/UiContext.h"
#include "ui/connector/ConnectorSettingsView.h"
#include "ui/connector/ConnectorSettingsViewModel.h"
#include "ui/feedback/FeedbackSheet.h"
#include "ui/help/HelpWindow.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/newsession/AddTestSessionFactory.h"
#include "ui/newsession/AddTestSessionView.h"
#include "ui/newsession/AddTestSessionViewModel.h"
#include "ui/organization/OrganizationSettingsView.h"
#include "ui/organization/OrganizationSettingsViewModel.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/presets/TeamPresetListView.h"
#include "ui/presets/TeamPresetListViewModel.h"
#include "ui/review/ReviewWindowCoordinator.h"
#include "ui/review/ShareTestSessionSheet.h"
#include "ui/review/ShareTestSessionViewModel.h"
#include "ui/runqueue/EnqueueRunSheet.h"
#include "ui/runqueue/EnqueueRunViewModel.h"
#include "ui/scripteditor/BricksCatalogView.h"
#include "ui/scripteditor/PresetEditorWindow.h"
#include "ui/sessions/SessionReviewUploadControl.h"
#include "ui/sessions/TestSessionsListing.h"
#include "ui/sessions/TestSessionsPage.h"
#include "ui/sessions/TestSessionsViewModel.h"
#include "ui/shared/DeveloperContactRow.h"
#include "ui/suites/CatalogListScreens.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/TestingView.h"
#include "ui/testcases/TestingViewModel.h"
#include "ui/testfiles/TeamTestFileInfoListView.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailView.h"
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"

namespace kelvora::ui {

namespace {

// The signed-in user's id, as the lists compare it with an owner.
std::optional<std::string> signedInUserId(const ContentViewModel& content) {
    // Nothing without a session, so a list can tell "nobody signed in" from an id that matches no
    // owner.
    if (!content.session()) return std::nullopt;
    return content.session()->user.id;
}

UserDefaults& screenDefaults(ViewModelFactory& factory) {
    // The services may carry no defaults of their own, and then the process's standard ones are
    // used, so callers always get a usable reference.
    auto* defaults = factory.context().services().defaults;
    return defaults ? *defaults : UserDefaults::standard();
}

// The test file detail's attach, reveal, detach and promote through the main window. A
// promotion reloads the list when one is held; `onList` (the test files screen's) also shows
// the failures in the list's banner, the sheet opened on request only logs them.
TestFileDetailActions testFileDetailActions(ViewModelFactory& factory, ContentViewModel& content, bool onList) {
    TestFileDetailActions actions;
    // The hooks are stored and run long after this function returns. They refer to the factory and
    // content model themselves, while the flag and each done callback are copied.
    actions.attachLocalFileViewModelFactory = [&factory](const TestFileInfo& record, QWidget* pickerParent) {
        return factory.makeAttachLocalFileViewModel(record, pickerParent);
    };
    actions.revealInFinder = [&content](const TestFileInfo& record) { content.revealInFileManager(record); };
    actions.detachLocalFile = [&factory, &content, onList](const TestFileInfo& record, std::function<void()> done) {
        content.actions().detachLocalFile(record, [&factory, onList, done](const std::optional<std::string>& error) {
            // The list is looked up when the detach has finished, not when it starts, because it
            // may have been created or dropped in between.
            if (auto* list = factory.heldTeamTestFileInfoListViewModel()) {
                // Two of four outcomes act here: a failure on the list screen goes to its banner,
                // and a success from the separate sheet reloads the list. A success on the list
                // screen and a failure in the sheet change nothing at this point.
                if (error && onList) list->setErrorMessage(*error);
                else if (!error && !onList) list->loadItems();
            }
            // Runs after a failure as well, and without the error, so the detail view learns only
            // that the attempt has ended.
            if (done) done();
        });
    };
    actions.promoteLocalFile = [&factory, &content, onList](const TestFileInfo& record, const std::string& url,
                                                            std::function<void(bool)> done) {
        content.actions().promoteLocalFile(record, url, [&factory, onList, done](const std::optional<std::string>& error) {
            if (auto* list = factory.heldTeamTestFileInfoListViewModel()) {
                // Unlike a detach, a successful promotion reloads a held list from either place;
                // only the failure branch depends on onList.
                if (!error) list->loadItems();
                else if (onList) list->setErrorMessage(*error);
            }
            // Passes true for success. The list has already been told by then, so a detail view
            // reacting here comes after the reload was started.
            if (done) done(!error);
        });
    };
    return actions;
}

} // namespace

// The factory is captured by reference in each builder and must outlive the tables. Assigning to a
// key that is already filled replaces its builder.
void registerMainWindowScreens(MainWindowScreens& screens, ViewModelFactory& factory) {
    // One line per screen as it lands: screens.pages[SidebarItem::…] = …; screens.sheets[SheetSlot::…] = ….
    // The sessions screen over the model the factory keeps; the review window and the report
    // export are handed in once they exist (their hooks stay empty until then).
    screens.pages[SidebarItem::testSessions] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = factory.makeTestSessionsViewModel();
        if (!model) return nullptr;
        // A session added elsewhere in the main window reaches this list through the hook, which
        // also clears an error left from an earlier attempt.
        content.setOnSessionAdded([model] {
            model->onAddCompleted();
            model->setErrorMessage(std::nullopt);
        });
        TestSessionsPageInputs inputs;
        inputs.currentUserId = content.userUuid();
        inputs.onShareToTeam = [&content](const Uuid& id) { content.openShareSheet(id); };
        // A rerun goes through the content model's enqueuer, so the page itself needs no access to
        // the queue.
        inputs.rerun.enqueueRun = [&content](const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                             const TestFileInfo& file, const RunSessionOptions& options) {
            return content.enqueuer().enqueueRerun(plan, platform, device, file, options);
        };
        // The rows open review windows; their actions act on this screen's sessions.
        ReviewWindowCoordinator& reviews = factory.reviewWindowCoordinator();
        // The coordinator comes from the factory, not from this page, so these actions are shared
        // by the review windows it opens. They are filled in here because they need this page's
        // model; building the page again overwrites them.
        reviews.actions.currentUserId = content.userUuid();
        reviews.actions.onRerun = [model](const Uuid& id) { model->rerunSession(id); };
        reviews.actions.onShare = [&content](const Uuid& id) { content.openShareSheet(id); };
        // The control is made per session when asked for and works on the same list model, so an
        // upload started in a review window and one started in a row share their state holder.
        reviews.actions.uploadControlProvider = [model](const TestSession& session) {
            return std::optional<SessionReviewUploadControl>(SessionReviewUploadControl::make(session.id, *model));
        };
        // One action serves both directions: it checks whether the session is hidden for this
        // viewer at the moment of the call, then does the opposite. The viewer is the user at the
        // time the page was built.
        reviews.actions.onToggleArchive = [model, viewer = content.userUuid()](const TestSession& session) {
            if (isHiddenForViewer(session, viewer))
                model->unhideSession(session.id);
            else
                model->hideSession(session.id);
        };
        // The model is also the context object, so the connection ends with it. It passes list
        // changes on to the review windows.
        QObject::connect(model, &TestSessionsViewModel::sessionsChanged, model,
                         [&reviews] { reviews.notifySessionsChanged(); });
        inputs.openReview = [&reviews](const TestSessionsView::ReviewRequest& request) {
            // Set before the window is opened, with the reason from this request. The provider
            // ignores the session it is given, and a null reason means that sharing is not
            // disabled.
            reviews.actions.shareDisabledReasonProvider =
                [reason = request.shareDisabledReason](const TestSession&) -> std::optional<std::string> {
                if (!reason) return std::nullopt;
                return reason->toStdString();
            };
            // Without an availability there is no notice; with one, the coordinator turns it into
            // a message, which may itself be empty.
            const auto notice = request.availability ? ReviewWindowCoordinator::unavailableMessage(*request.availability)
                                                     : std::optional<QString>();
            reviews.open(request.session, request.screenshotAnalyses, request.logPath, request.logcatPath,
                         request.finishedAt, notice, request.loader);
        };
        // With no handler the page's export hook stays empty. Otherwise the lambda keeps its own
        // copy of the handler, and rows and review windows use the same function.
        if (auto handler = factory.sessionExportImportHandler()) {
            inputs.exportReport = [handler](const TestSession& session, SessionExportFormat format) {
                handler->exportReport(session, format);
            };
            // Copied here because inputs is moved into the page just below.
            reviews.actions.onExport = inputs.exportReport;
        }
        return makeTestSessionsPage(*model, std::move(inputs), factory.context(), parent);
    };
    screens.pages[SidebarItem::claudeConnector] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = new ConnectorSettingsViewModel(content.connectorFeed(), factory.context());
        auto* view = new ConnectorSettingsView(*model, [] { HelpWindowCoordinator::shared().showArticle("claude-connector"); },
                                               parent);
        // The view only refers to the model, so the model has to exist first. Parenting it to the
        // view afterwards ties its lifetime to the page: Qt deletes child objects after the view's
        // own destructor has run.
        model->setParent(view);
        return view;
    };
    screens.pages[SidebarItem::organizationSettings] = [&factory](ContentViewModel&, QWidget* parent) -> QWidget* {
        // Held by the smart pointer until the view exists; only then is ownership released to the
        // view as its parent.
        auto model = factory.makeOrganizationSettingsViewModel();
        if (!model) return nullptr;
        OrganizationSettingsView::Options options;
        options.onOpenInvitation = factory.services().openInvitation;
        auto* view = new OrganizationSettingsView(*model, std::move(options), parent);
        // The page lives as long as the main window's content, and its model with it.
        model.release()->setParent(view);
        return view;
    };
    screens.pages[SidebarItem::applications] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = factory.makeTeamApplicationListViewModel(content.organizationId());
        if (!model) return nullptr;
        TeamApplicationListView::Hooks hooks;
        // Makes a model per call, so each opening of the add form gets its own.
        hooks.addViewModelFactory = [&factory] { return factory.makeAddTestedApplicationViewModel(); };
        hooks.changeHistoryViewModelFactory = [&factory](const std::string& type, const Uuid& id) {
            return factory.makeChangeHistoryViewModel(type, id);
        };
        // Passes only the id, leaving the content model to open the detail for it.
        hooks.openDetail = [&content](const TestedApplication& application) {
            content.openApplicationDetail(application.id);
        };
        hooks.contactEmail = ApplicationsInfoContent::developerContactEmail();
        return new TeamApplicationListView(*model, std::move(hooks), factory.context(), parent);
    };
    screens.sheets[SheetSlot::feedback] = [&factory](const SheetItem&, ContentViewModel&, QWidget* parent) -> QDialog* {
        auto model = factory.makeFeedbackViewModel();
        // A missing model yields no sheet, so the caller must accept a null dialog.
        return model ? new FeedbackSheet(std::move(model), parent) : nullptr;
    };
    screens.pages[SidebarItem::testSuites] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        // The factory returns a reference here, so there is no null case as with most other pages.
        // User and organization are handed over at build time.
        auto& model = factory.makeTeamTestSuiteListViewModel(signedInUserId(content), content.organizationId());
        CatalogListHooks hooks;
        hooks.makeAddSuiteModel = [&factory] { return factory.makeAddTestSuiteViewModel(); };
        // The owner goes along with the id and may be absent; the content model receives both.
        hooks.openDetail = [&content](const Uuid& id, const std::optional<std::string>& owner) {
            content.openSuiteDetail(id, owner);
        };
        return makeTestSuiteListScreen(model, std::move(hooks), screenDefaults(factory), parent);
    };
    screens.pages[SidebarItem::testPlans] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        // Mirrors the suites page: the same hook type is used, but the add hook that is filled is
        // the one for plans.
        auto& model = factory.makeTeamTestPlanListViewModel(signedInUserId(content), content.organizationId());
        CatalogListHooks hooks;
        hooks.makeAddPlanModel = [&factory] { return factory.makeAddTestPlanViewModel(); };
        hooks.openDetail = [&content](const Uuid& id, const std::optional<std::string>& owner) {
            content.openPlanDetail(id, owner);
        };
        return makeTestPlanListScreen(model, std::move(hooks), screenDefaults(factory), parent);
    };
    screens.sheets[SheetSlot::changeHistory] = [&factory](const SheetItem& item, ContentViewModel&,
                                                          QWidget* parent) -> QDialog* {
        // The cast is unchecked. The slot decides the type, so whoever opens changeHistory must
        // pass a ChangeHistorySheetItem; the other sheet builders that cast rely on the same
        // pairing.
        const auto& history = static_cast<const ChangeHistorySheetItem&>(item);
        auto model = factory.makeChangeHistoryViewModel(history.entityType, history.entityId);
        if (!model) return nullptr;
        // The factory hands over sole ownership, which is turned into the shared ownership the
        // view takes.
        return new ChangeHistoryView(std::shared_ptr<ChangeHistoryViewModel>(std::move(model)), parent);
    };
    screens.pages[SidebarItem::testFileInfos] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = factory.makeTeamTestFileInfoListViewModel();
        if (!model) return nullptr;
        TeamTestFileInfoListView::Hooks hooks;
        hooks.addViewModelFactory = [&factory](QWidget* pickerParent) {
            return factory.makeAddTestFileInfoViewModel(pickerParent);
        };
        hooks.changeHistoryViewModelFactory = [&factory](const std::string& type, const Uuid& id) {
            return factory.makeChangeHistoryViewModel(type, id);
        };
        // Without a repository the resolver stays unset instead of being a function that fails.
        if (auto* applications = factory.context().services().testedApplicationRepository)
            hooks.applicationNameResolver = [applications](const Uuid& id) {
                const auto application = applications->fetch(id);
                // An id with no stored application gives an empty name, so the list can still show
                // the file.
                return application ? application->appName : std::string();
            };
        // True marks the list screen: failures appear in its banner.
        hooks.detailActions = testFileDetailActions(factory, content, true);
        return new TeamTestFileInfoListView(*model, std::move(hooks), factory.context(), parent);
    };
    screens.sheets[SheetSlot::testFileDetail] = [&factory](const SheetItem& item, ContentViewModel& content,
                                                           QWidget* parent) -> QDialog* {
        const auto& detail = static_cast<const TestFileDetailSheetItem&>(item);
        // False marks the separate sheet: failures stay out of the list's banner, and a successful
        // detach reloads a held list.
        auto actions = testFileDetailActions(factory, content, false);
        // The file is copied into the hook, since the sheet item is only borrowed for this call
        // while the hook may run much later.
        actions.onShowChangeHistory = [&content, file = detail.file] { content.showChangeHistory(file); };
        // Lets the detail fetch the record again by id; without a repository it stays empty and
        // the model has only the file it was given.
        TeamTestFileInfoDetailModel::Reader reread;
        if (auto* records = factory.context().services().testFileInfoRepository)
            reread = [records](const Uuid& id) { return records->fetch(id); };
        return new TeamTestFileInfoDetailView(
            std::make_unique<TeamTestFileInfoDetailModel>(detail.file, detail.applicationName, std::move(actions),
                                                          std::move(reread)),
            factory.context(), parent);
    };
    screens.pages[SidebarItem::bricks] = [&factory](ContentViewModel&, QWidget* parent) -> QWidget* {
        UiContext& context = factory.context();
        // This page needs no model from the factory, so it has no null case.
        return new BricksCatalogView(BricksCatalogView::configuredContactAddress(), context.clipboard(),
                                     context.scheduler(), parent);
    };
    screens.pages[SidebarItem::presets] = [&factory](ContentViewModel&, QWidget* parent) -> QWidget* {
        auto* model = factory.makeTeamPresetListViewModel();
        if (!model) return nullptr;
        TeamPresetListView::Hooks hooks;
        hooks.changeHistoryViewModelFactory = [&factory](const std::string& type, const Uuid& id) {
            return factory.makeChangeHistoryViewModel(type, id);
        };
        // The launcher hides how an editor window is opened from the list. Both hooks use the
        // shared local store and pass on the caller's save callback; editing also passes the
        // stored preset.
        hooks.editor.openNew = [&factory](PresetEditorLauncher::Save save) {
            return PresetEditorWindow::openNew(factory.context(), &LocalPresetStore::shared(), std::move(save));
        };
        hooks.editor.openEdit = [&factory](const ScriptPreset& stored, PresetEditorLauncher::Save save) {
            return PresetEditorWindow::openEditing(factory.context(), &LocalPresetStore::shared(), stored, std::move(save));
        };
        // The same configured address as on the bricks page.
        hooks.contactEmail = BricksCatalogView::configuredContactAddress();
        return new TeamPresetListView(*model, std::move(hooks), factory.context(), parent);
    };
    screens.pages[SidebarItem::testCases] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = factory.makeTestingViewModel(signedInUserId(content), content.organizationId());
        if (!model) return nullptr;
        const auto& catalog = factory.services().catalog;
        // Adapts an action on an id to one on a test case. An empty action gives an empty result
        // on purpose: wrapping it would yield a function that looks set but throws
        // std::bad_function_call when invoked.
        const auto byId = [](const std::function<void(const Uuid&)>& action) -> TestingView::CaseAction {
            if (!action) return {};
            return [action](const TestCase& testCase) { action(testCase.id); };
        };
        TestingView::Hooks hooks;
        hooks.addViewModelFactory = [&factory] { return factory.makeAddTestCaseViewModel(); };
        hooks.editViewModelFactory = [&factory](const TestCase& testCase) {
            return factory.makeEditTestCaseViewModel(testCase);
        };
        // The view's names differ from the catalog's: ready means publish, archive means soft
        // delete and unarchive means restore.
        hooks.onPromoteToReady = byId(catalog.publishTestCase);
        hooks.onArchive = byId(catalog.softDeleteTestCase);
        hooks.onUnarchive = byId(catalog.restoreTestCase);
        hooks.onDuplicate = byId(catalog.duplicateTestCase);
        // A separate catalog action from the soft delete behind archiving.
        hooks.onDelete = byId(catalog.deleteTestCase);
        hooks.onOpenApplication = [&content](const Uuid& id) { content.openApplicationDetail(id); };
        hooks.currentUserID = signedInUserId(content);
        hooks.contactEmail = DeveloperContactRow::configuredAddress();
        hooks.presets = &LocalPresetStore::shared();
        // The guide is loaded when the hook is called, not when the page is built.
        hooks.protocolDocument = [] { return loadAuthoringGuideResource(); };
        return new TestingView(*model, std::move(hooks), factory.context(), screenDefaults(factory), parent);
    };
    screens.sheets[SheetSlot::newTestSession] = [&factory](const SheetItem& item, ContentViewModel&,
                                                           QWidget* parent) -> QDialog* {
        const auto& wizard = static_cast<const NewTestSessionSheetItem&>(item);
        // Breaks a circle: the picker is needed to make the model, yet it needs the model and the
        // window that are made after it. The shared host is passed in empty and filled in below.
        auto pickerHost = std::make_shared<RunFilePickerHost>();
        auto model = factory.makeAddTestSessionViewModel(
            wizard.availableAvds,
            presentRunTestFilePicker(
                [&factory](const Uuid& id, const std::string& name, std::optional<Platform> platform,
                           std::function<void(const TestFileInfo&)> onSelected, QWidget* pickerParent) {
                    return factory.makeRunTestFilePickerViewModel(id, name, platform, std::move(onSelected),
                                                                  pickerParent);
                },
                pickerHost));
        // Has to come before the view is made, because model is moved into it and is empty
        // afterwards.
        pickerHost->wizard = model;
        // These callbacks come from whoever opened the sheet and are set before the view is built
        // on the model.
        model->onInitAvds = wizard.onInitAvds;
        model->onInitSimulators = wizard.onInitSimulators;
        model->explainNoDevices = wizard.explainNoDevices;
        const auto& services = factory.context().services();
        AddTestSessionView::Options options;
        options.prefillTarget = wizard.prefillTarget;
        // Without settings the prefilled steps are locked; with them the stored choice decides.
        options.lockPrefilledSteps = !services.settings || services.settings->lockPrefilledRunWizardFields.get();
        // Left at its initial value when the services carry no defaults; here there is no fallback
        // to the standard ones.
        if (services.defaults) options.defaultDevices = AppDefaultDeviceStore::storedDefaults(*services.defaults);
        options.onCompleted = wizard.onCompleted;
        options.openEnvironment = wizard.openEnvironment;
        // The view is told only whether the opener supplied a create-and-run callback; the
        // callback itself is not passed through these options.
        options.hasCreateAndRun = static_cast<bool>(wizard.onCreateAndRun);
        auto* view = new AddTestSessionView(std::move(model), std::move(options), parent);
        // Completes the host, so a picker opened from the wizard can find its window.
        pickerHost->window = view;
        return view;
    };
    screens.sheets[SheetSlot::enqueueRun] = [&factory](const SheetItem& item, ContentViewModel&,
                                                       QWidget* parent) -> QDialog* {
        const auto& enqueue = static_cast<const EnqueueRunSheetItem&>(item);
        // Built directly from the item's plan and callbacks, taking only the executor from the
        // factory's context, so there is no null case.
        auto model = std::make_unique<EnqueueRunViewModel>(enqueue.plan, enqueue.loadDevices, enqueue.loadTestFiles,
                                                           enqueue.submit, factory.context().executor());
        // The opener's platform is chosen before the sheet exists, so the sheet starts from it.
        model->setSelectedPlatform(enqueue.selectedPlatform);
        return new EnqueueRunSheet(std::move(model), parent);
    };
    // The share sheet of a session (a review window's Share, through the main window).
    screens.sheets[SheetSlot::shareSession] = [&factory](const SheetItem& item, ContentViewModel&,
                                                         QWidget* parent) -> QDialog* {
        const auto& share = static_cast<const ShareSessionSheetItem&>(item);
        // Session, organization and viewer come from the item, not from the content model, so the
        // sheet shares what the opener named. No model means no sheet.
        auto model = factory.makeShareTestSessionViewModel(share.session, share.organizationId, share.currentUserId);
        return model ? new ShareTestSessionSheet(std::move(model), parent) : nullptr;
    };
}

} // namespace kelvora::ui

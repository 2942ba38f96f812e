#include "ui/app/MainWindowScreenRegistry.h"

#include "config/AppSettings.h"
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
#include "ui/scripteditor/BricksCatalogView.h"
#include "ui/suites/CatalogListScreens.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "ui/testfiles/TeamTestFileInfoListView.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailView.h"
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"

namespace kelvora::ui {

namespace {

// The signed-in user's id, as the lists compare it with an owner.
std::optional<std::string> signedInUserId(const ContentViewModel& content) {
    if (!content.session()) return std::nullopt;
    return content.session()->user.id;
}

UserDefaults& screenDefaults(ViewModelFactory& factory) {
    auto* defaults = factory.context().services().defaults;
    return defaults ? *defaults : UserDefaults::standard();
}

// The test file detail's attach, reveal, detach and promote through the main window. A
// promotion reloads the list when one is held; `onList` (the test files screen's) also shows
// the failures in the list's banner, the sheet opened on request only logs them.
TestFileDetailActions testFileDetailActions(ViewModelFactory& factory, ContentViewModel& content, bool onList) {
    TestFileDetailActions actions;
    actions.attachLocalFileViewModelFactory = [&factory](const TestFileInfo& record, QWidget* pickerParent) {
        return factory.makeAttachLocalFileViewModel(record, pickerParent);
    };
    actions.revealInFinder = [&content](const TestFileInfo& record) { content.revealInFileManager(record); };
    actions.detachLocalFile = [&factory, &content, onList](const TestFileInfo& record, std::function<void()> done) {
        content.actions().detachLocalFile(record, [&factory, onList, done](const std::optional<std::string>& error) {
            if (auto* list = factory.heldTeamTestFileInfoListViewModel()) {
                if (error && onList) list->setErrorMessage(*error);
                else if (!error && !onList) list->loadItems();
            }
            if (done) done();
        });
    };
    actions.promoteLocalFile = [&factory, &content, onList](const TestFileInfo& record, const std::string& url,
                                                            std::function<void(bool)> done) {
        content.actions().promoteLocalFile(record, url, [&factory, onList, done](const std::optional<std::string>& error) {
            if (auto* list = factory.heldTeamTestFileInfoListViewModel()) {
                if (!error) list->loadItems();
                else if (onList) list->setErrorMessage(*error);
            }
            if (done) done(!error);
        });
    };
    return actions;
}

} // namespace

void registerMainWindowScreens(MainWindowScreens& screens, ViewModelFactory& factory) {
    // One line per screen as it lands: screens.pages[SidebarItem::…] = …; screens.sheets[SheetSlot::…] = ….
    screens.pages[SidebarItem::claudeConnector] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = new ConnectorSettingsViewModel(content.connectorFeed(), factory.context());
        auto* view = new ConnectorSettingsView(*model, [] { HelpWindowCoordinator::shared().show(); }, parent);
        model->setParent(view);
        return view;
    };
    screens.pages[SidebarItem::organizationSettings] = [&factory](ContentViewModel&, QWidget* parent) -> QWidget* {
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
        hooks.addViewModelFactory = [&factory] { return factory.makeAddTestedApplicationViewModel(); };
        hooks.changeHistoryViewModelFactory = [&factory](const std::string& type, const Uuid& id) {
            return factory.makeChangeHistoryViewModel(type, id);
        };
        hooks.openDetail = [&content](const TestedApplication& application) {
            content.openApplicationDetail(application.id);
        };
        hooks.contactEmail = ApplicationsInfoContent::developerContactEmail();
        return new TeamApplicationListView(*model, std::move(hooks), factory.context(), parent);
    };
    screens.sheets[SheetSlot::feedback] = [&factory](const SheetItem&, ContentViewModel&, QWidget* parent) -> QDialog* {
        auto model = factory.makeFeedbackViewModel();
        return model ? new FeedbackSheet(std::move(model), parent) : nullptr;
    };
    screens.pages[SidebarItem::testSuites] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto& model = factory.makeTeamTestSuiteListViewModel(signedInUserId(content), content.organizationId());
        CatalogListHooks hooks;
        hooks.makeAddSuiteModel = [&factory] { return factory.makeAddTestSuiteViewModel(); };
        hooks.openDetail = [&content](const Uuid& id) { content.openSuiteDetail(id); };
        return makeTestSuiteListScreen(model, std::move(hooks), screenDefaults(factory), parent);
    };
    screens.pages[SidebarItem::testPlans] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto& model = factory.makeTeamTestPlanListViewModel(signedInUserId(content), content.organizationId());
        CatalogListHooks hooks;
        hooks.makeAddPlanModel = [&factory] { return factory.makeAddTestPlanViewModel(); };
        hooks.openDetail = [&content](const Uuid& id) { content.openPlanDetail(id); };
        return makeTestPlanListScreen(model, std::move(hooks), screenDefaults(factory), parent);
    };
    screens.sheets[SheetSlot::changeHistory] = [&factory](const SheetItem& item, ContentViewModel&,
                                                          QWidget* parent) -> QDialog* {
        const auto& history = static_cast<const ChangeHistorySheetItem&>(item);
        auto model = factory.makeChangeHistoryViewModel(history.entityType, history.entityId);
        if (!model) return nullptr;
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
        if (auto* applications = factory.context().services().testedApplicationRepository)
            hooks.applicationNameResolver = [applications](const Uuid& id) {
                const auto application = applications->fetch(id);
                return application ? application->appName : std::string();
            };
        hooks.detailActions = testFileDetailActions(factory, content, true);
        return new TeamTestFileInfoListView(*model, std::move(hooks), factory.context(), parent);
    };
    screens.sheets[SheetSlot::testFileDetail] = [&factory](const SheetItem& item, ContentViewModel& content,
                                                           QWidget* parent) -> QDialog* {
        const auto& detail = static_cast<const TestFileDetailSheetItem&>(item);
        auto actions = testFileDetailActions(factory, content, false);
        actions.onShowChangeHistory = [&content, file = detail.file] { content.showChangeHistory(file); };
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
        return new BricksCatalogView(BricksCatalogView::configuredContactAddress(), context.clipboard(),
                                     context.scheduler(), parent);
    };
    screens.sheets[SheetSlot::newTestSession] = [&factory](const SheetItem& item, ContentViewModel&,
                                                           QWidget* parent) -> QDialog* {
        const auto& wizard = static_cast<const NewTestSessionSheetItem&>(item);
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
        pickerHost->wizard = model;
        model->onInitAvds = wizard.onInitAvds;
        model->onInitSimulators = wizard.onInitSimulators;
        const auto& services = factory.context().services();
        AddTestSessionView::Options options;
        options.prefillTarget = wizard.prefillTarget;
        options.lockPrefilledSteps = !services.settings || services.settings->lockPrefilledRunWizardFields.get();
        if (services.defaults) options.defaultDevices = AppDefaultDeviceStore::storedDefaults(*services.defaults);
        options.onCompleted = wizard.onCompleted;
        options.hasCreateAndRun = static_cast<bool>(wizard.onCreateAndRun);
        auto* view = new AddTestSessionView(std::move(model), std::move(options), parent);
        pickerHost->window = view;
        return view;
    };
}

} // namespace kelvora::ui

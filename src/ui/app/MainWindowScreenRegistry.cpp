#include "ui/app/MainWindowScreenRegistry.h"

#include "ui/app/ViewModelFactory.h"
#include "ui/connector/ConnectorSettingsView.h"
#include "ui/connector/ConnectorSettingsViewModel.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowSheets.h"
#include "support/UserDefaults.h"
#include "ui/base/UiContext.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/suites/CatalogListScreens.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"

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

} // namespace

void registerMainWindowScreens(MainWindowScreens& screens, ViewModelFactory& factory) {
    // One line per screen as it lands: screens.pages[SidebarItem::…] = …; screens.sheets[SheetSlot::…] = ….
    screens.pages[SidebarItem::claudeConnector] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = new ConnectorSettingsViewModel(content.connectorFeed(), factory.context());
        auto* view = new ConnectorSettingsView(*model, {}, parent);
        model->setParent(view);
        return view;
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
        return makeTestPlanListScreen(model, std::move(hooks), screenDefaults(factory), parent);
    };
    screens.sheets[SheetSlot::changeHistory] = [&factory](const SheetItem& item, ContentViewModel&,
                                                          QWidget* parent) -> QDialog* {
        const auto& history = static_cast<const ChangeHistorySheetItem&>(item);
        auto model = factory.makeChangeHistoryViewModel(history.entityType, history.entityId);
        if (!model) return nullptr;
        return new ChangeHistoryView(std::shared_ptr<ChangeHistoryViewModel>(std::move(model)), parent);
    };
}

} // namespace kelvora::ui

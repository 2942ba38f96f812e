#include "ui/app/MainWindowScreenRegistry.h"

#include "ui/app/ViewModelFactory.h"
#include "ui/base/UiContext.h"
#include "ui/connector/ConnectorSettingsView.h"
#include "ui/connector/ConnectorSettingsViewModel.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/scripteditor/BricksCatalogView.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"

namespace kelvora::ui {

void registerMainWindowScreens(MainWindowScreens& screens, ViewModelFactory& factory) {
    // One line per screen as it lands: screens.pages[SidebarItem::…] = …; screens.sheets[SheetSlot::…] = ….
    screens.pages[SidebarItem::claudeConnector] = [&factory](ContentViewModel& content, QWidget* parent) -> QWidget* {
        auto* model = new ConnectorSettingsViewModel(content.connectorFeed(), factory.context());
        auto* view = new ConnectorSettingsView(*model, {}, parent);
        model->setParent(view);
        return view;
    };
    screens.sheets[SheetSlot::changeHistory] = [&factory](const SheetItem& item, ContentViewModel&,
                                                          QWidget* parent) -> QDialog* {
        const auto& history = static_cast<const ChangeHistorySheetItem&>(item);
        auto model = factory.makeChangeHistoryViewModel(history.entityType, history.entityId);
        if (!model) return nullptr;
        return new ChangeHistoryView(std::shared_ptr<ChangeHistoryViewModel>(std::move(model)), parent);
    };
    screens.pages[SidebarItem::bricks] = [&factory](ContentViewModel&, QWidget* parent) -> QWidget* {
        UiContext& context = factory.context();
        return new BricksCatalogView(BricksCatalogView::configuredContactAddress(), context.clipboard(),
                                     context.scheduler(), parent);
    };
}

} // namespace kelvora::ui

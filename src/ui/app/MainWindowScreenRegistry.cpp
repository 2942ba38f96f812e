#include "ui/app/MainWindowScreenRegistry.h"

#include "ui/app/ViewModelFactory.h"
#include "config/AppSettings.h"
#include "sessions/AppDefaultDeviceStore.h"
#include "ui/base/UiContext.h"
#include "ui/connector/ConnectorSettingsView.h"
#include "ui/connector/ConnectorSettingsViewModel.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/newsession/AddTestSessionView.h"
#include "ui/newsession/AddTestSessionViewModel.h"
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
    screens.sheets[SheetSlot::newTestSession] = [&factory](const SheetItem& item, ContentViewModel&,
                                                           QWidget* parent) -> QDialog* {
        const auto& wizard = static_cast<const NewTestSessionSheetItem&>(item);
        auto model = factory.makeAddTestSessionViewModel(wizard.availableAvds);
        model->onInitAvds = wizard.onInitAvds;
        model->onInitSimulators = wizard.onInitSimulators;
        const auto& services = factory.context().services();
        AddTestSessionView::Options options;
        options.prefillTarget = wizard.prefillTarget;
        options.lockPrefilledSteps = !services.settings || services.settings->lockPrefilledRunWizardFields.get();
        if (services.defaults) options.defaultDevices = AppDefaultDeviceStore::storedDefaults(*services.defaults);
        options.onCompleted = wizard.onCompleted;
        options.hasCreateAndRun = static_cast<bool>(wizard.onCreateAndRun);
        return new AddTestSessionView(std::move(model), std::move(options), parent);
    };
}

} // namespace kelvora::ui

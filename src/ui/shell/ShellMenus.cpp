/*
 * Fills two menus the caller supplies and connects their commands. Both go through one helper that
 * makes the action, names it and attaches a callback. The export items share the log model and are
 * switched on and off together from its exporting state; the utilities menu moves its callbacks
 * into the actions and ends with a caption that follows the connectivity model. Both models are
 * held by reference, so they must outlive the menus.
 */
#include "ui/shell/ShellMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include "ui/base/Texts.h"
#include "ui/shell/ConnectivityStatusModel.h"
#include "ui/shell/LogExportModel.h"

namespace kelvora::ui {

namespace {

constexpr std::string_view kMenuTable = "ShellStrings";

struct ExportItem {
    std::string_view title;
    LogExportPeriod period;
    const char* shortcut; // empty for none
    const char* objectName;
};

QAction* addMenuItem(QMenu& menu, const QString& title, const char* objectName, const char* shortcut,
                     std::function<void()> action) {
    QAction* item = menu.addAction(title);
    item->setObjectName(objectName);
    if (shortcut && *shortcut) item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // Calling an empty std::function throws, so a command whose callback was left unset does
    // nothing instead.
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] {
        if (action) action();
    });
    return item;
}

} // namespace

QString exportLogsMenuTitle() { return localized("Export Logs", kMenuTable); }
QString utilitiesMenuTitle() { return localized("Utilities", kMenuTable); }

void populateExportLogsMenu(QMenu& menu, LogExportModel& model) {
    const ExportItem items[] = {
        {"За 15 минут", LogExportPeriod::last15Minutes(), "", "exportLogs.last15Minutes"},
        {"За последний час", LogExportPeriod::lastHour(), "", "exportLogs.lastHour"},
        {"За сегодня", LogExportPeriod::lastDays(1), "Ctrl+Shift+L", "exportLogs.today"},
        {"Последние 3 дня", LogExportPeriod::lastDays(3), "", "exportLogs.last3Days"},
        {"Последние 7 дней", LogExportPeriod::lastDays(7), "", "exportLogs.last7Days"},
        {"Все логи", LogExportPeriod::all(), "", "exportLogs.all"},
    };
    std::vector<QAction*> actions;
    for (const auto& item : items) {
        // The separator is added before the action of the same item, which sets the entry without
        // a time limit apart from the periods above it.
        if (item.period.kind == LogExportPeriod::Kind::all) menu.addSeparator();
        actions.push_back(addMenuItem(menu, localized(item.title, kMenuTable), item.objectName, item.shortcut,
                                      [&model, period = item.period] { model.exportLogs(period); }));
    }
    // Keeps its own copy of the action pointers, because the connection below lasts longer than
    // this call. The menu owns the actions and is also the connection's context, so both end
    // together.
    const auto follow = [actions](bool exporting) {
        for (QAction* action : actions) action->setEnabled(!exporting);
    };
    // Applied once by hand: the signal reports later changes, and an export may already be running
    // when the menu is filled.
    follow(model.isExporting());
    QObject::connect(&model, &LogExportModel::exportingChanged, &menu, follow);
}

void populateUtilitiesMenu(QMenu& menu, UtilitiesMenuActions actions, ConnectivityStatusModel& connectivity) {
    addMenuItem(menu, localized("menu.utilities.environment", "ShellStrings"), "utilities.environment",
                "Ctrl+Shift+E", std::move(actions.openEnvironment));
    menu.addSeparator();
    addMenuItem(menu, localized("menu.utilities.devices", "ShellStrings"), "utilities.devices", "Ctrl+Shift+D",
                std::move(actions.openDevices));
    menu.addSeparator();
    addMenuItem(menu, localized("Test Prod Connectivity", kMenuTable), "utilities.testProdConnectivity",
                "Ctrl+Shift+T", [&connectivity] { connectivity.testConnectivity(); });

    // A caption, not a command.
    auto* status = new QLabel(connectivity.statusLine());
    status->setObjectName("utilities.connectivityStatus");
    status->setContentsMargins(12, 2, 12, 4);
    QFont caption = status->font();
    // Relative to the label's own font, so a 10 point font gives a caption of 8.5.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    status->setFont(caption);
    status->setEnabled(false);
    auto* line = new QWidgetAction(&menu);
    // The widget action takes ownership of the label. The label is the context of the connection
    // below, so no update reaches it after it is deleted.
    line->setDefaultWidget(status);
    line->setEnabled(false);
    menu.addAction(line);
    QObject::connect(&connectivity, &ConnectivityStatusModel::statusChanged, status,
                     [status, &connectivity] { status->setText(connectivity.statusLine()); });
}

} // namespace kelvora::ui

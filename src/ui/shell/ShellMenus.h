#pragma once

#include <functional>

#include <QString>

class QMenu;

namespace kelvora::ui {

class ConnectivityStatusModel;
class LogExportModel;

// The application menus of the shell, as functions that fill a menu the main window's menu
// bar owns, so the bar decides where they sit.

// The "Export Logs" items (a submenu of Help, after its own items); disabled while an export
// runs.
void populateExportLogsMenu(QMenu& menu, LogExportModel& model);

struct UtilitiesMenuActions {
    std::function<void()> openEnvironment; // the Environment window
    std::function<void()> openDevices;     // the Devices window
};

// The "Utilities" menu: Environment, Devices, "Test Prod Connectivity" and its status line.
void populateUtilitiesMenu(QMenu& menu, UtilitiesMenuActions actions, ConnectivityStatusModel& connectivity);

// The titles the menu bar gives the two menus.
QString exportLogsMenuTitle();
QString utilitiesMenuTitle();

} // namespace kelvora::ui

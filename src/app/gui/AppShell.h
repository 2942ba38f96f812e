#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/instance/ForwardedLaunch.h"
#include "app/instance/LinkIntake.h"
#include "backend/ProductionConnectivityCheck.h"
#include "config/AppEnvironment.h"
#include "support/AppLogger.h"
#include "support/Signal.h"

class QApplication;
class QMenu;
class QWidget;

namespace kelvora {

class InstanceListener;
class MergedLogExporter;

namespace ui {
class ConnectivityStatusModel;
class LogExportModel;
class UiContext;
} // namespace ui

// The application's chores around its windows: the orphan-emulator cleanup at start and the
// emulator kill at quit, the scene-phase log, the connectivity model of the Utilities menu,
// and the intake of links (from the command line and from second starts).
class AppShell {
public:
    struct Hooks {
        // Brings the main window to the front, with the desktop's activation token if any.
        std::function<void(const std::optional<std::string>& activationToken)> raiseWindow;
        // Sets the pending invitation, then persists it.
        LinkIntake::StageInvitation stageInvitation;
        // The Environment and Devices windows of the Utilities menu.
        std::function<void()> openEnvironment;
        std::function<void()> openDevices;
        // Where the menus' alerts open (window-modal over it).
        std::function<QWidget*()> alertParent;
    };

    AppShell(QApplication& application, const AppEnvironment& environment, ui::UiContext& context, Hooks hooks);
    // Waits for the start-up cleanup.
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Kills orphaned emulators on a background thread, then logs.
    void startupCleanup();
    // Serves second starts on the guard's listening socket (owned from here on).
    void serveSecondStarts(int listeningSocket);
    // A launch handed over by a second start: logged, the window raised, the URL opened.
    void handleForwardedLaunch(const ForwardedLaunch& launch);

    // Fills "Export Logs" (a submenu of Help, after its own items) and "Utilities".
    void populateExportLogsMenu(QMenu& menu);
    void populateUtilitiesMenu(QMenu& menu);

    LinkIntake& linkIntake() { return intake_; }
    ProductionConnectivityMonitorViewModel& connectivityVM() { return *connectivityVM_; }
    ui::LogExportModel& logExport() { return *logExport_; }

private:
    void onWillTerminate();

    AppLogger logger_{"AppLifecycle"};
    Hooks hooks_;
    LinkIntake intake_;
    std::unique_ptr<ProductionConnectivityMonitorViewModel> connectivityVM_;
    std::unique_ptr<MergedLogExporter> logExporter_;
    std::unique_ptr<ui::LogExportModel> logExport_;
    std::unique_ptr<ui::ConnectivityStatusModel> connectivityStatus_;
    std::unique_ptr<InstanceListener> listener_;
    Connection terminationObserver_;
    std::jthread cleanup_;
};

} // namespace kelvora

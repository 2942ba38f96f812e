/*
 * Connects application-wide events to the main window, the menus and the emulator processes. The
 * constructor builds the models behind the menus and subscribes to phase changes and to
 * termination; the other methods fill menus, start the clean-up thread or serve second starts. A
 * forwarded launch passes from the listener to the window hook and then, if it carries a URL, to
 * the link intake.
 */
#include "app/gui/AppShell.h"

#include <QApplication>
#include <QMenu>

#include "app/gui/InstanceListener.h"
#include "config/AppSignals.h"
#include "devices/android/emulator/EmulatorController.h"
#include "logs/FileLogManager.h"
#include "logs/MergedLogExporter.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/shell/ConnectivityStatusModel.h"
#include "ui/shell/LogExportModel.h"
#include "ui/shell/ShellMenus.h"

namespace kelvora {

namespace {

const char* scenePhaseName(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive: return "active";
    case Qt::ApplicationInactive: return "inactive";
    default: return "background";
    }
}

} // namespace

// `hooks_` is declared before `intake_`, so it is already filled when `intake_` takes the
// invitation hook from it; the `hooks` parameter has been moved from by then. The monitor and the
// exporter are likewise declared before the models that refer to them, and so are destroyed after
// them.
AppShell::AppShell(QApplication& application, const AppEnvironment& environment, ui::UiContext& context, Hooks hooks)
    : hooks_(std::move(hooks)),
      intake_([this] { if (hooks_.raiseWindow) hooks_.raiseWindow(std::nullopt); }, hooks_.stageInvitation),
      connectivityVM_(std::make_unique<ProductionConnectivityMonitorViewModel>(environment)),
      logExporter_(std::make_unique<MergedLogExporter>(FileLogManager::shared())) {
    // The parent is looked up when an alert opens, not here; without a hook the alert gets a null
    // parent.
    const ui::ShellAlertPresenter present = [this](const ui::ShellAlert& alert, std::function<void(int)> onChosen) {
        ui::presentShellAlert(hooks_.alertParent ? hooks_.alertParent() : nullptr, alert, std::move(onChosen));
    };
    logExport_ = std::make_unique<ui::LogExportModel>(ui::LogExportModel::Dependencies{
        *logExporter_, context.clock(), {}, FileLogManager::shared().logsDirectoryURL(), context.executor(),
        context.fileRevealer(), present});
    connectivityStatus_ = std::make_unique<ui::ConnectivityStatusModel>(*connectivityVM_, present);
    // Hidden and suspended both read as the background phase; only real changes are logged.
    auto previous = std::make_shared<std::string>(scenePhaseName(QGuiApplication::applicationState()));
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &application,
                     [this, previous](Qt::ApplicationState state) {
                         const std::string next = scenePhaseName(state);
                         if (next == *previous) return;
                         logger_.info("Scene phase: " + *previous + " -> " + next);
                         *previous = next;
                     });
    terminationObserver_ = AppSignals::shared().willTerminate.connect([this] { onWillTerminate(); });
}

// Defined here, where the types the header only forward-declares are complete, as `unique_ptr`
// needs to delete them. `cleanup_` is declared last, so its thread is joined before the logger it
// writes to goes.
AppShell::~AppShell() = default;

void AppShell::startupCleanup() {
    cleanup_ = std::jthread([this] {
        EmulatorController().killAllEmulators();
        logger_.info("Startup cleanup: killed any orphaned emulator processes");
    });
}

void AppShell::onWillTerminate() {
    logger_.info("App terminating — killing all emulator processes");
    // Runs on the calling thread, unlike the start-up cleanup, so the handler does not return
    // before the kill call has.
    EmulatorController().killAllEmulators();
}

void AppShell::populateExportLogsMenu(QMenu& menu) { ui::populateExportLogsMenu(menu, *logExport_); }

void AppShell::populateUtilitiesMenu(QMenu& menu) {
    ui::populateUtilitiesMenu(menu, {hooks_.openEnvironment, hooks_.openDevices}, *connectivityStatus_);
}

void AppShell::serveSecondStarts(int listeningSocket) {
    listener_ = std::make_unique<InstanceListener>(
        listeningSocket, [this](const ForwardedLaunch& launch) { handleForwardedLaunch(launch); });
}

void AppShell::handleForwardedLaunch(const ForwardedLaunch& launch) {
    if (launch.url) AppLogger("SingleInstanceGuard").info("Received forwarded URL from duplicate: " + *launch.url);
    if (hooks_.raiseWindow) hooks_.raiseWindow(launch.activationToken);
    if (launch.url) intake_.open(*launch.url);
}

} // namespace kelvora

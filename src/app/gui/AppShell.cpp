#include "app/gui/AppShell.h"

#include <QApplication>

#include "app/gui/InstanceListener.h"
#include "config/AppSignals.h"
#include "devices/android/emulator/EmulatorController.h"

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

AppShell::AppShell(QApplication& application, const AppEnvironment& environment, Hooks hooks)
    : hooks_(std::move(hooks)),
      intake_([this] { if (hooks_.raiseWindow) hooks_.raiseWindow(std::nullopt); }, hooks_.stageInvitation),
      connectivityVM_(std::make_unique<ProductionConnectivityMonitorViewModel>(environment)) {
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

AppShell::~AppShell() = default;

void AppShell::startupCleanup() {
    cleanup_ = std::jthread([this] {
        EmulatorController().killAllEmulators();
        logger_.info("Startup cleanup: killed any orphaned emulator processes");
    });
}

void AppShell::onWillTerminate() {
    logger_.info("App terminating — killing all emulator processes");
    EmulatorController().killAllEmulators();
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

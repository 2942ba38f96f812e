/*
 * Builds the main window's menu bar and connects its items. The constructor creates the
 * application, File, Window and Help menus in that order, and each handler passes the work on: to
 * a signal, a shared launcher or coordinator, the factory, or the window itself. About and Copy
 * Diagnostics share one function that gathers the facts when they are used. Handlers hold
 * references to the factory, its context and the signals, so these must outlive the bar.
 */
#include "ui/main/MainMenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "auth/AuthCoordinator.h"
#include "backend/UpdateAvailabilityCoordinator.h"
#include "config/AppEnvironment.h"
#include "config/AppSignals.h"
#include "support/MachineFacts.h"
#include "ui/about/AboutWindow.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Texts.h"
#include "ui/base/Toast.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/help/HelpWindow.h"

namespace kelvora::ui {

// The window is both the bar's parent and the target of the Window menu, so it must not be null.
MainMenuBar::MainMenuBar(ViewModelFactory& factory, QWidget* window) : QMenuBar(window) {
    setObjectName("mainMenuBar");
    auto* signals = factory.context().services().signals;
    // Falls back to the process-wide signals when the services carry none. Sign Out emits on the
    // object chosen here, so listeners must be connected to the same one.
    auto& appSignals = signals ? *signals : AppSignals::shared();

    application_ = addMenu(localized("Kelvora"));
    application_->setObjectName("menu.application");
    // The Settings window needs the composition root's services: the application connects it.
    settings_ = application_->addAction(localized("Settings…"));
    settings_->setObjectName("menu.application.settings");
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Menu roles count where the platform has its own application menu, as on macOS: Qt moves
    // Settings, Quit and About there by role. Elsewhere the items stay where they are added.
    settings_->setMenuRole(QAction::PreferencesRole);
    application_->addSeparator();
    signOut_ = application_->addAction(localized("Sign Out"));
    signOut_->setObjectName("menu.application.signOut");
    // Just announces the wish; the session is ended by whoever listens. With the bar as context
    // object, the connection goes away when the bar does.
    QObject::connect(signOut_, &QAction::triggered, this, [&appSignals] { appSignals.signOutRequested.emit(); });
    quit_ = application_->addAction(localized("Quit Kelvora"));
    quit_->setObjectName("menu.application.quit");
    quit_->setShortcut(QKeySequence::Quit);
    quit_->setMenuRole(QAction::QuitRole);
    QObject::connect(quit_, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    file_ = addMenu(localized("File"));
    file_->setObjectName("menu.file");
    auto* newSession = file_->addAction(localized("New Test Session…"));
    newSession->setObjectName("menu.file.newTestSession");
    newSession->setShortcut(QKeySequence::New);
    // No target is passed, so nothing is chosen in advance for the new session.
    QObject::connect(newSession, &QAction::triggered, this, [] { NewTestSessionLauncher::shared().open(std::nullopt); });

    window_ = addMenu(localized("Window"));
    window_->setObjectName("menu.window");
    auto* minimize = window_->addAction(localized("Minimize"));
    minimize->setObjectName("menu.window.minimize");
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QObject::connect(minimize, &QAction::triggered, this, [window] { window->showMinimized(); });
    auto* mainWindow = window_->addAction(localized("Main Window"));
    mainWindow->setObjectName("menu.window.mainWindow");
    QObject::connect(mainWindow, &QAction::triggered, this, [window] {
        // The three calls do different things: showNormal brings a minimized or hidden window
        // back, raise puts it above the others, and activateWindow asks for the keyboard focus.
        window->showNormal();
        window->raise();
        window->activateWindow();
    });

    help_ = addMenu(localized("Help"));
    help_->setObjectName("menu.help");
    auto& context = factory.context();
    // A fresh record at every use: the account and the machine may have changed.
    const auto gatherAboutInfo = [&context] {
        const auto* auth = context.services().authCoordinator;
        return AboutInfo::gather(AppEnvironment::load(), BundleInfo::main(), LinuxMachineFacts(),
                                 auth ? auth->state() : AuthState::idle());
    };
    // The display name in the title is read once, while the bar is built, unlike the facts in the
    // window, which are read at each click.
    auto* about = help_->addAction(localized("about.menu.title", "AboutStrings", {AppEnvironment::load().displayName}));
    about->setObjectName("menu.help.about");
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, this, [&context, gatherAboutInfo] {
        AboutWindowCoordinator::shared().show(gatherAboutInfo(), context);
    });
    // Right after About, always enabled.
    auto* checkForUpdates = help_->addAction(localized("Check for Updates…"));
    checkForUpdates->setObjectName("menu.application.checkForUpdates");
    // The window is handed to the factory along with the request.
    QObject::connect(checkForUpdates, &QAction::triggered, this, [window, &factory] { factory.checkForNewVersion(window); });
    auto* appHelp = help_->addAction(localized("help.menu.appHelp", "HelpStrings"));
    appHelp->setObjectName("menu.help.appHelp");
    // Either key opens the help: F1 or Ctrl+?.
    appHelp->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Question)});
    QObject::connect(appHelp, &QAction::triggered, this, [] { HelpWindowCoordinator::shared().show(); });
    auto* copyDiagnostics = help_->addAction(localized("help.menu.copyDiagnostics", "HelpStrings"));
    copyDiagnostics->setObjectName("menu.help.copyDiagnostics");
    // Created once and reused by every click; as a child of the window it is deleted with it.
    auto* copiedToast = new Toast(window, context.scheduler());
    copiedToast->setObjectName("menu.help.copiedToast");
    QObject::connect(copyDiagnostics, &QAction::triggered, this, [&context, gatherAboutInfo, copiedToast] {
        // The text is copied before the toast appears, so the confirmation never comes ahead of
        // the copy.
        context.clipboard().copyText(gatherAboutInfo().summaryText());
        copiedToast->showMessage(QStringLiteral("✓ ") + localized("help.menu.copyDiagnostics.done", "HelpStrings"),
                                 std::chrono::seconds(2), Toast::Repeat::keepFirst);
    });
}

// Needs the Help menu, which exists once the constructor has finished. Each new menu goes directly
// before Help, so they keep the order of the calls: adding A and then B gives Window, A, B, Help.
// The bar owns the returned menu.
QMenu* MainMenuBar::addMenuBeforeHelp(const QString& title) {
    auto* menu = new QMenu(title, this);
    insertMenu(help_->menuAction(), menu);
    return menu;
}

} // namespace kelvora::ui

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/AppEnvironment.h"
#include "config/AppRuntime.h"
#include "support/AppLogger.h"
#include "support/ProcessInfo.h"

class QApplication;
class QMainWindow;

namespace kelvora {

class AppShell;
class DIContainer;
class Uuid;

namespace ui {
class LoginRootView;
class DesktopAppLauncher;
class EnvironmentWindowCoordinator;
class FreedesktopFileRevealer;
class ViewModelFactory;
class QtClipboardService;
class DevicesWindowCoordinator;
class QtFilePanels;
class QtUrlOpener;
class ThreadPoolExecutor;
class UiContext;
class UITestHarness;
class AccountScopedWindows;
class QtSuiteDriverWindowHost;
} // namespace ui

// The application type: runs the start-up sequence, then owns the container, the one UI
// context of the process (built from the container in `start`) and the main window.
class KelvoraApp {
public:
    // The start-up sequence up to the start-up line. A failure to resolve the app mode is
    // logged and ends the process. Needs no QApplication yet.
    explicit KelvoraApp(const ProcessInfo& process);
    ~KelvoraApp();

    // Wires the application's activation and termination to AppSignals, builds the UI
    // context and opens the main window, titled with the display name.
    void start(QApplication& application);
    // Closes the windows, then ends the view models' background work and the UI context,
    // while the QApplication still exists (after its event loop returned).
    void stop();

    const AppRuntime& runtime() const { return runtime_; }
    const AppEnvironment& environment() const { return environment_; }
    DIContainer& container() { return *container_; }
    // What windows and page factories receive; exists from `start` to `stop`.
    ui::UiContext& uiContext() { return *uiContext_; }
    ui::ViewModelFactory& viewModelFactory() { return *viewModelFactory_; }

    // Start and quit chores, links and the connectivity model; exists from `start` to `stop`.
    AppShell& shell() { return *shell_; }
    // Primary instance: second starts hand their URL over on this socket (-1: none).
    void serveSecondStarts(int listeningSocket);
    // A URL the application was started for or handed by a second start.
    void openUrl(const std::string& url);
    void handleUniversalLink(const std::optional<std::string>& webPageUrl);
    void handleCustomSchemeURL(const std::string& url);

private:
    void raiseMainWindow(const std::optional<std::string>& activationToken);
    void stageInvitation(const Uuid& id, const std::optional<std::string>& email);

    AppLogger logger_{"AppLifecycle"};
    AppRuntime runtime_;
    AppEnvironment environment_;
    std::string launchLanguage_ = "en";
    std::unique_ptr<DIContainer> container_;
    // Destroyed in reverse: the windows, the context, the executor (joining its workers, whose
    // work may still reach the container), then the container.
    std::unique_ptr<ui::ThreadPoolExecutor> executor_;
    std::unique_ptr<ui::QtClipboardService> clipboard_;
    std::unique_ptr<ui::QtUrlOpener> urlOpener_;
    std::unique_ptr<ui::FreedesktopFileRevealer> fileRevealer_;
    std::unique_ptr<ui::QtFilePanels> filePanels_;
    std::unique_ptr<ui::UiContext> uiContext_;
    std::unique_ptr<ui::AccountScopedWindows> accountWindows_;
    std::unique_ptr<ui::ViewModelFactory> viewModelFactory_;
    std::unique_ptr<ui::DesktopAppLauncher> appLauncher_;
    std::unique_ptr<ui::EnvironmentWindowCoordinator> environmentWindow_;
    // The Utilities menu's Devices window and its check models.
    std::unique_ptr<ui::DevicesWindowCoordinator> devicesWindow_;
    // The Test Driver window, which the suite driver's coordinator opens and closes.
    std::unique_ptr<ui::QtSuiteDriverWindowHost> suiteDriverWindow_;
    std::unique_ptr<QMainWindow> mainWindow_;
    ui::LoginRootView* loginRoot_ = nullptr; // owned by the main window
    std::unique_ptr<AppShell> shell_;
    ProcessInfo process_;
    std::unique_ptr<ui::UITestHarness> uiTestHarness_;
};

} // namespace kelvora

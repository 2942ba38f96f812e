#include "app/gui/KelvoraApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>

#include "app/DIContainer.h"
#include "app/gui/AppShell.h"
#include "app/gui/LoginRootWiring.h"
#include "app/gui/SettingsWiring.h"
#include "app/gui/WorkspaceServicesFromContainer.h"
#include "backend/FeedUpdater.h"
#include "catalog/LegacyPresetDataCleanup.h"
#include "catalog/LocalPresetStore.h"
#include "catalog/RegisterScriptPresetUseCase.h"
#include "config/AppModeResolver.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/BundleInfo.h"
#include "config/InvitationDeepLinkHandler.h"
#include "config/PanelDirectoryStore.h"
#include "persistence/ChangeRecordRepository.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/SessionTagRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/SHA256HashingService.h"
#include "platform/memory/MemoryMonitor.h"
#include "preflight/PreflightToolchainAvailability.h"
#include "support/AppPaths.h"
#include "support/Scheduler.h"
#include "ui/app/AccountScopedWindows.h"
#include "support/SerialWorkQueue.h"
#include "ui/livesession/TestSessionDriverWindowCoordinator.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/FilePanels.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/devices/DevicesWindowCoordinator.h"
#include "ui/feedback/FeedbackSheet.h"
#include "ui/harness/UITestHarness.h"
#include "ui/logviewer/LogViewerWindow.h"
#include "ui/logviewer/LogViewerWindows.h"
#include "ui/main/MainMenuBar.h"
#include "ui/preflight/DesktopAppLauncher.h"
#include "ui/preflight/PreflightChecklistView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/shell/ShellMenus.h"
#include "ui/suitedriver/QtSuiteDriverWindowHost.h"

namespace kelvora {

namespace {

// Blocking calls of the view models: sign-in, team requests and store reads may each wait on
// the network, so a few run side by side.
constexpr std::size_t kViewModelWorkers = 4;

} // namespace

KelvoraApp::KelvoraApp(const ProcessInfo& process) : process_(process) {
    MemoryMonitor::shared().start();
    auto& settings = AppSettings::shared();
    // The language chosen before this launch holds for the whole of it.
    if (const auto locale = settings.activateLaunchLanguage()) {
        QLocale::setDefault(QLocale(QString::fromStdString(*locale)));
        launchLanguage_ = *locale;
    }
    settings.applyLanguage(settings.appLanguage());

    try {
        runtime_ = AppModeResolver::resolve(process, BundleInfo::main());
    } catch (const AppModeResolverError& e) {
        const std::string message = std::string("Failed to resolve app mode: ") + e.what();
        logger_.error(message);
        std::fprintf(stderr, "Fatal error: %s\n", message.c_str());
        std::exit(EXIT_FAILURE);
    }

    environment_ = AppEnvironment::load(BundleInfo::main(), process);

    logger_.info("KelvoraApp initialized — env=" + std::string(toRaw(environment_.environment)) +
                 " bundle=" + environment_.bundleID + " mode=" + capitalized(runtime_.mode) + " via " +
                 std::string(label(runtime_.source)) + " using " + runtime_.configuration.displayText());

    // Every service of the application; a folder or store that cannot be made ends the process.
    container_ = std::make_unique<DIContainer>(runtime_, environment_);

    // The script editors read and add presets through the process-wide store; the container
    // lives as long as the application, so the store never outlives what it was handed.
    LocalPresetStore::shared().wire(
        *container_->scriptPresetRepository,
        [register_ = container_->registerScriptPresetUseCase.get()](
            const std::string& name, const std::string& description, const std::vector<PresetStep>& steps) {
            return register_->execute(name, description, steps);
        });
    // The presets file of an earlier format goes once, after the store's folder exists.
    LegacyPresetDataCleanup::runIfNeeded(container_->defaults, AppPaths::applicationSupport());
}

KelvoraApp::~KelvoraApp() { stop(); }

void KelvoraApp::stop() {
    // Every window is hidden first, while whole: a view that redraws as it hides must not build
    // widgets into a window already being destroyed.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    uiTestHarness_.reset();
    // The main content disappears with the window: its services stop and its case runner goes
    // while the container still exists.
    mainWindow_.reset();
    if (container_) container_->openEnvironmentWindow = {};
    environmentWindow_.reset();
    viewModelFactory_.reset();
    if (container_) container_->setCloseAccountWindows({});
    accountWindows_.reset();
    // Its window and models go while the supervisors they use still exist.
    devicesWindow_.reset();
    if (container_) container_->removeSuiteDriverWindow();
    suiteDriverWindow_.reset();
    if (container_) container_->sessionDriverWindows = {};
    if (uiContext_ && QCoreApplication::instance()) {
        // Closed without ending their sessions, before the rest.
        ui::TestSessionDriverWindowCoordinator::closeAllDriverWindows();
        uiContext_->windows().closeAll();
        // The closed windows delete themselves later; the loop has ended, so now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    uiContext_.reset();
    executor_.reset();
    // After the workers are joined: an export still running uses the shell's exporter.
    shell_.reset();
}

void KelvoraApp::start(QApplication& application) {
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) AppSignals::shared().didBecomeActive.emit();
    });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { AppSignals::shared().willTerminate.emit(); });

    ui::Theme::apply(application);
    ui::Icons::install();
    ui::Texts::configureShared(launchLanguage_);

    container_->startBackgroundServices();
    // The connector comes back when the user left it on; a failure shows in its status only.
    container_->startConnectorIfEnabled();

    executor_ = std::make_unique<ui::ThreadPoolExecutor>(kViewModelWorkers);
    clipboard_ = std::make_unique<ui::QtClipboardService>();
    urlOpener_ = std::make_unique<ui::QtUrlOpener>();
    fileRevealer_ = std::make_unique<ui::FreedesktopFileRevealer>(*urlOpener_);
    filePanels_ = std::make_unique<ui::QtFilePanels>();
    uiContext_ = std::make_unique<ui::UiContext>(
        uiServices(*container_),
        ui::UiContext::Desktop{*clipboard_, *urlOpener_, *fileRevealer_, *filePanels_, PanelDirectoryStore::shared()},
        *executor_, *container_->scheduler);
    // Sign-out closes the account's windows from its worker, waiting for the UI thread.
    accountWindows_ = std::make_unique<ui::AccountScopedWindows>(uiContext_->windows());
    container_->setCloseAccountWindows(accountWindows_->closingStep(std::chrono::seconds(5)));
    // Every session handler coordinator opens its live session windows through one of these.
    container_->sessionDriverWindows = [this]() -> std::shared_ptr<TestSessionDriverWindowCoordinatorProtocol> {
        return std::make_shared<ui::TestSessionDriverWindowCoordinator>(
            *uiContext_, container_->testSessionRepository.get(),
            [queue = container_->sessionLifecycleQueue.get()](std::function<void()> job) { queue->async(std::move(job)); });
    };

    auto workspace = workspaceServices(*container_);
    // The menu's and the blocked workspace's sign-out go to the root's confirmation.
    workspace.requestSignOut = [this] {
        if (loginRoot_) loginRoot_->requestSignOut();
    };
    viewModelFactory_ = std::make_unique<ui::ViewModelFactory>(
        *uiContext_, std::move(workspace), runtime_,
        FeedUpdater::fromEnvironment(environment_, BundleInfo::main(), container_->http));

    viewModelFactory_->setFeedbackModelFactory(feedbackModelFactory(*container_, *uiContext_));

    mainWindow_ = std::make_unique<QMainWindow>();
    mainWindow_->setWindowTitle(QString::fromStdString(environment_.displayName));
    auto* menuBar = new ui::MainMenuBar(*viewModelFactory_, mainWindow_.get());
    mainWindow_->setMenuBar(menuBar);
    // The root shows the main content while a user is signed in and ends it when they leave.
    auto loginRoot = loginRootDependencies(*container_, *uiContext_, contentViews(*viewModelFactory_));
    loginRoot.loginView.checkForUpdates = [this] { viewModelFactory_->checkForNewVersion(mainWindow_.get()); };
    loginRoot_ = new ui::LoginRootView(std::move(loginRoot));
    mainWindow_->setCentralWidget(loginRoot_);
    mainWindow_->resize(1361, 760);
    mainWindow_->show();

    // The Environment window (Utilities menu, Settings, the suite driver's blocked run).
    appLauncher_ = std::make_unique<ui::DesktopAppLauncher>();
    environmentWindow_ = std::make_unique<ui::EnvironmentWindowCoordinator>(*container_->toolchainAvailability, *uiContext_,
                                                                           *appLauncher_);
    container_->openEnvironmentWindow = [this] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] {
            if (environmentWindow_) environmentWindow_->showWindow();
        }, Qt::QueuedConnection);
    };
    QObject::connect(menuBar->settingsAction(), &QAction::triggered, mainWindow_.get(), [this] {
        ui::SettingsWindow::open(*uiContext_, [this] {
            return makeSettingsWindow(*container_, *uiContext_, [this] { environmentWindow_->showWindow(); },
                                      [this](QWidget* parent) {
                                          if (auto model = viewModelFactory_->makeFeedbackViewModel())
                                              ui::presentSheet(new ui::FeedbackSheet(std::move(model), parent), parent);
                                      });
        });
    });
    devicesWindow_ = std::make_unique<ui::DevicesWindowCoordinator>(
        *uiContext_, ui::DevicesWindowCoordinator::Dependencies{
                         .avdRuntimeSupervisor = *container_->avdRuntimeSupervisor,
                         .simulatorRuntimeSupervisor = container_->simulatorRuntimeSupervisor.get(),
                         .featureAvailability = container_->featureAvailability.get(),
                         .defaults = nullptr});

    suiteDriverWindow_ = std::make_unique<ui::QtSuiteDriverWindowHost>(
        *container_->suiteDriverViewModel, *container_->suiteDriverCoordinator, *uiContext_);
    container_->installSuiteDriverWindow(
        *suiteDriverWindow_,
        [host = suiteDriverWindow_.get()](Platform platform, const std::vector<ToolchainRow>& rows) {
            return host->presentBlockedPrompt(platform, rows);
        },
        [host = suiteDriverWindow_.get()](SuiteDriverWindowCoordinator::CloseSummary) { return host->takeCloseAnswer(); });

    AppShell::Hooks hooks;
    hooks.raiseWindow = [this](const std::optional<std::string>& token) { raiseMainWindow(token); };
    hooks.stageInvitation = [this](const Uuid& id, const std::optional<std::string>& email) { stageInvitation(id, email); };
    hooks.alertParent = [this]() -> QWidget* { return mainWindow_.get(); };
    hooks.openEnvironment = [this] { environmentWindow_->showWindow(); };
    hooks.openDevices = [this] {
        if (devicesWindow_) devicesWindow_->open();
    };
    shell_ = std::make_unique<AppShell>(application, environment_, *uiContext_, std::move(hooks));
    shell_->populateExportLogsMenu(*menuBar->helpMenu()->addMenu(ui::exportLogsMenuTitle()));
    shell_->populateUtilitiesMenu(*menuBar->addMenuBeforeHelp(ui::utilitiesMenuTitle()));
    shell_->startupCleanup();

    // The UI-test windows open beside the main window once the loop runs.
    ui::UITestHarness::Options harness;
    harness.process = process_;
    harness.allowed = environment_.allowsAuthTestHarness;
    harness.temporaryDirectory = AppPaths::temporary();
    // The sign-in root as the main window's, over the same container (its Google provider is
    // the stub the login switches install).
    harness.makeLoginRoot = [this]() -> QWidget* {
        return new ui::LoginRootView(loginRootDependencies(*container_, *uiContext_, contentViews(*viewModelFactory_)));
    };
    harness.snapshotServices = {uiContext_.get(), container_->createOrganizationUseCase.get(),
                                container_->toolchainAvailability.get()};
    harness.openLogViewer = [this](const std::filesystem::path& file, const std::optional<std::string>& filter1,
                                   const std::optional<std::string>& filter2) -> QWidget* {
        auto* windows = viewModelFactory_->logViewerWindows();
        return windows ? static_cast<QWidget*>(windows->openUITestWindow(file, filter1, filter2)) : nullptr;
    };
    uiTestHarness_ = std::make_unique<ui::UITestHarness>(std::move(harness));
    uiTestHarness_->start();
}

void KelvoraApp::serveSecondStarts(int listeningSocket) {
    if (shell_ && listeningSocket >= 0) shell_->serveSecondStarts(listeningSocket);
}

void KelvoraApp::openUrl(const std::string& url) {
    if (shell_) shell_->linkIntake().open(url);
}

void KelvoraApp::handleUniversalLink(const std::optional<std::string>& webPageUrl) {
    if (shell_) shell_->linkIntake().handleUniversalLink(webPageUrl);
}

void KelvoraApp::handleCustomSchemeURL(const std::string& url) {
    if (shell_) shell_->linkIntake().handleCustomSchemeURL(url);
}

void KelvoraApp::raiseMainWindow(const std::optional<std::string>& activationToken) {
    if (!mainWindow_) return;
    // The desktop's token lets the compositor give the focus to a window of a running process.
    if (activationToken) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(*activationToken));
    if (mainWindow_->isMinimized()) mainWindow_->showNormal();
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void KelvoraApp::stageInvitation(const Uuid& id, const std::optional<std::string>& email) {
    auto& handler = *container_->invitationDeepLinkHandler;
    const InvitationDeepLinkHandler::PendingInvitation invitation{id, email};
    handler.setPendingInvitation(invitation);
    handler.persist(invitation);
}

} // namespace kelvora

// The real main window over a signed-in container, composed as the application composes it and
// shown offscreen, for the end-to-end tests that drive it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "app/DIContainer.h"
#include "app/gui/LoginRootWiring.h"
#include "app/gui/WorkspaceServicesFromContainer.h"
#include "config/AppEnvironment.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/PanelDirectoryStore.h"
#include "platform/keychain/KeychainStore.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/livesession/TestSessionDriverWindowCoordinator.h"
#include "ui/login/LoginRootView.h"
#include "ui/suitedriver/QtSuiteDriverWindowHost.h"

namespace kelvora::testing {

// A test creates the container, calls openMainWindow, and calls closeMainWindow while the
// container is still alive. The objects built here refer to each other and to the container, so
// they are created from the context up to the root view and released the other way round.
class MainWindowFixture : public ::testing::Test {
protected:
    static AppRuntime localRuntime() {
        AppRuntime runtime;
        runtime.mode = AppMode::local;
        return runtime;
    }

    // The container as the application builds it in local mode, its session store in memory.
    static std::unique_ptr<DIContainer> localContainer(UserDefaults& defaults, AppSettings& settings,
                                                       AppSignals& signals, KeychainStore& keychain) {
        // Only the session store is overridden; the remaining settings are those that load()
        // returns.
        auto env = AppEnvironment::load();
        env.sessionStoreMode = SessionStoreMode::memory;
        DIContainer::Options options;
        options.process = ProcessInfo{{"kelvora"}, {}};
        // The options take addresses, so the caller must keep these four objects alive for as long
        // as the container uses them.
        options.defaults = &defaults;
        options.settings = &settings;
        options.signals = &signals;
        options.keychain = &keychain;
        return std::make_unique<DIContainer>(localRuntime(), env, options);
    }

    // Fails the test (fatally) when the main window's content does not appear within `bound`.
    void openMainWindow(DIContainer& container, UserDefaults& defaults, const AppRuntime& runtime,
                        std::function<std::filesystem::path()> downloads, std::chrono::milliseconds bound) {
        // Created first, because the context built next is given a reference to it.
        panelDirectories = std::make_unique<PanelDirectoryStore>(defaults, std::move(downloads));
        context = std::make_unique<ui::UiContext>(
            uiServices(container), ui::UiContext::Desktop{clipboard, urlOpener, revealer, panels, *panelDirectories},
            executor, *container.scheduler);
        // The context is dereferenced when a driver window is requested, not here. This function
        // therefore has to be cleared before the context is released.
        container.sessionDriverWindows = [this, &container]() -> std::shared_ptr<TestSessionDriverWindowCoordinatorProtocol> {
            return std::make_shared<ui::TestSessionDriverWindowCoordinator>(
                *context, container.testSessionRepository.get(),
                [queue = container.sessionLifecycleQueue.get()](std::function<void()> job) { queue->async(std::move(job)); });
        };
        factory = std::make_unique<ui::ViewModelFactory>(*context, workspaceServices(container), runtime, nullptr);
        driverHost = std::make_unique<ui::QtSuiteDriverWindowHost>(*container.suiteDriverViewModel,
                                                                    *container.suiteDriverCoordinator, *context);
        // Both callbacks hold a plain pointer to the host, so they have to be removed from the
        // container before the host is destroyed.
        container.installSuiteDriverWindow(
            *driverHost,
            [host = driverHost.get()](Platform platform, const std::vector<ToolchainRow>& rows) {
                return host->presentBlockedPrompt(platform, rows);
            },
            [host = driverHost.get()](SuiteDriverWindowCoordinator::CloseSummary) { return host->takeCloseAnswer(); });
        root = std::make_unique<ui::LoginRootView>(loginRootDependencies(container, *context, contentViews(*factory)));
        root->resize(1361, 760);
        root->show();
        // A fatal assertion leaves only this function. A caller that must not continue has to
        // check for the failure itself.
        ASSERT_TRUE(waitFor([&] { return root->currentPage()->objectName() == "ContentView"; }, bound));
    }

    // The windows go before the container they use.
    void closeMainWindow(DIContainer& container) {
        // The root view goes first because its content views come from the factory.
        root.reset();
        factory.reset();
        // Detaches the host and its callbacks while the host still exists.
        container.removeSuiteDriverWindow();
        driverHost.reset();
        container.sessionDriverWindows = {};
        ui::TestSessionDriverWindowCoordinator::closeAllDriverWindows();
        // The check allows closing after an open that never got as far as creating the context.
        if (context) context->windows().closeAll();
        // Qt deletes objects passed to deleteLater only when this event is handled. Sending it now
        // makes them go while the context still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        context.reset();
    }

    // Members are destroyed in reverse order, so the executor and the fakes, declared first,
    // outlive the context, factory, host and root view.
    ui::ThreadPoolExecutor executor{4};
    FakeClipboard clipboard;
    FakeUrlOpener urlOpener;
    FakeFileRevealer revealer;
    FakeFilePanels panels;
    std::unique_ptr<PanelDirectoryStore> panelDirectories;
    std::unique_ptr<ui::UiContext> context;
    std::unique_ptr<ui::ViewModelFactory> factory;
    std::unique_ptr<ui::QtSuiteDriverWindowHost> driverHost;
    std::unique_ptr<ui::LoginRootView> root;
};

} // namespace kelvora::testing

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auth/AuthModel.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "backend/NetworkMonitorService.h"
#include "config/AppRuntime.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/UserDefaults.h"
#include "ui/TestUiContext.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/main/WorkspaceServices.h"

namespace kelvora::testing {

// A sessions coordinator that writes what happens to it into the fixture's call list.
class RecordingSessionsCoordinator final : public ui::SessionsCoordinatorHandle {
public:
    explicit RecordingSessionsCoordinator(std::vector<std::string>& calls) : calls_(calls) {}
    ~RecordingSessionsCoordinator() override { calls_.push_back("coordinator destroyed"); }
    void startDeviceMonitoring() override { calls_.push_back("startDeviceMonitoring"); }
    void installRerunHooks(ui::RerunHooks hooks) override {
        calls_.push_back("installRerunHooks");
        rerunHooks = std::move(hooks);
    }
    ui::RerunHooks rerunHooks;

private:
    std::vector<std::string>& calls_;
};

// A network path source the test drives.
class ManualPathSource final : public NetworkPathSource {
public:
    void start(Handler handler) override { *handler_ = std::move(handler); }
    void cancel() override { *handler_ = nullptr; }
    // Reports a path, as the desktop's network monitor would.
    std::shared_ptr<Handler> handler() const { return handler_; }

private:
    std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
};

// The main window's world over fakes: a fresh store with its repositories, user defaults and
// signals of its own, work run inline, delays on a manual clock, and workspace services that
// record every call in `calls` ("checkOwnership", "startPeriodicSync 20", ...).
struct MainWindowFixture {
    TestUiContext desk;
    TempDir& home = desk.home;
    UserDefaults& defaults = desk.defaults;
    ManualClock& clock = desk.clock;
    ui::InlineExecutor& executor = desk.executor;
    AppSignals signals;
    ModelStore store{home.path() / "default.store"};
    TestCaseRepository testCases{store};
    TestSuiteRepository testSuites{store, clock};
    TestPlanRepository testPlans{store, clock};
    TestFileInfoRepository testFiles{store};
    TestSessionRepository testSessions{store, clock};
    TestedApplicationRepository applications{store};
    std::shared_ptr<NetworkPathSource::Handler> reportPath;
    std::unique_ptr<NetworkMonitorService> network;
    // Detection on, nothing reachable: the test reports what the backend says.
    std::unique_ptr<BackendAvailabilityMonitor> availability;
    std::unique_ptr<ui::UiContext> context;

    std::vector<std::string> calls;
    ui::WorkspaceOwnership ownership = ui::WorkspaceOwnership::unchanged;
    std::vector<std::optional<std::string>> ownershipOrganizations;
    ui::WorkspaceServices workspace;
    ui::MainWindowScreens screens;

    ui::NewTestSessionLauncher newTestSession;
    ui::OpenSuiteLauncher openSuite;
    ui::OpenTestCaseLauncher openTestCase;
    ui::OpenTestFileLauncher openTestFile;

    MainWindowFixture();

    ui::UiServices services();
    // A session of one membership (none when `organizationId` is empty).
    static AuthSession session(const std::string& userId = "9D4B8C1E-2F3A-4B5C-8D9E-0A1B2C3D4E5F",
                               const std::string& organizationId = "1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF");
    static AppRuntime localRuntime();
    std::unique_ptr<ui::ContentViewModel> makeModel(std::optional<AuthSession> session = MainWindowFixture::session());
    // Fills a sheet slot with a screen that builds nothing visible.
    void registerSheet(ui::SheetSlot slot);
    int count(const std::string& call) const;
};

} // namespace kelvora::testing

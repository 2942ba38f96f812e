#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "auth/AuthModel.h"
#include "backend/BackendAvailability.h"
#include "backend/UpdateAvailabilityCoordinator.h"
#include "config/AppRuntime.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/main/MainWindowActions.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/main/RunPlanEnqueuer.h"
#include "ui/main/SidebarItem.h"
#include "ui/main/WorkspaceServices.h"
#include "ui/shared/BackendAvailabilityBannerModel.h"

namespace kelvora::ui {

class UiContext;

// A device check of the window (the AVDs or the simulators): the last list it found and its
// discovery. The wizard's and the enqueue sheet's loaders hold it weakly. Thread-safe.
template <class Device>
class DeviceCheck {
public:
    using Discover = std::function<std::vector<Device>(std::stop_token)>;
    explicit DeviceCheck(Discover discover) : discover_(std::move(discover)) {}
    // Blocking: runs the discovery and keeps what it found.
    std::vector<Device> discover(std::stop_token stop = {}) {
        auto found = discover_ ? discover_(stop) : std::vector<Device>{};
        std::lock_guard lock(mutex_);
        found_ = found;
        return found;
    }
    // What the last discovery found; empty before one.
    std::vector<Device> found() const {
        std::lock_guard lock(mutex_);
        return found_.value_or(std::vector<Device>{});
    }

private:
    Discover discover_;
    mutable std::mutex mutex_;
    std::optional<std::vector<Device>> found_;
};

// Whether the store may be worked in: being checked, usable, or held by another organization
// after a wipe that failed (then only Retry or Sign Out).
enum class WorkspaceState { preparing, ready, wipeFailed };

// The main window of a signed-in user, without widgets: the chosen screen (remembered under
// "lastActiveScreen"), what appearing and disappearing start and stop, the store ownership
// check, the sheets over the window, the banner, what the sidebar shows, the launchers'
// requests, the detail windows' look-ups, the run plan enqueue and the screens' actions.
// UI thread only; blocking work runs on the context's executor.
class ContentViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr double syncIntervalSeconds = 20.0;
    static constexpr const char* lastActiveScreenKey = "lastActiveScreen";
    static constexpr const char* lastActiveWorkspaceModeKey = "lastActiveWorkspaceMode";

    ContentViewModel(UiContext& context, WorkspaceServices& services, const MainWindowScreens& screens,
                     AppRuntime runtime, std::optional<AuthSession> session, WindowLaunchers launchers = {},
                     QObject* parent = nullptr);
    ~ContentViewModel() override;

    UiContext& context() const { return context_; }
    const AppRuntime& runtime() const { return runtime_; }
    const MainWindowScreens& screens() const { return screens_; }

    // --- Session ---
    const std::optional<AuthSession>& session() const { return session_; }
    // A refreshed session of the same user (new tokens or memberships).
    void setSession(std::optional<AuthSession> session);
    std::optional<std::string> userId() const;
    // The first membership's organization, when its id reads as a UUID.
    std::optional<Uuid> organizationId() const;
    std::optional<Uuid> userUuid() const;

    // --- Selection ---
    SidebarItem selectedItem() const { return selectedItem_; }
    // A sidebar row: logs the move, then selects.
    void selectFromSidebar(SidebarItem item);
    // Selects; a change is remembered at once.
    void setSelectedItem(SidebarItem item);
    void persistActiveScreen();

    // --- Lifecycle ---
    void appear();
    void disappear();
    bool isShown() const { return shown_; }
    WorkspaceState workspaceState() const { return workspaceState_; }
    // The blocked strip's two actions.
    void retryOwnershipCheck();
    void signOut();
    // The session handler coordinator while the window holds one (between appear and disappear).
    SessionsCoordinatorHandle* sessionsCoordinator() const { return sessionsCoordinator_.get(); }
    bool hasDeviceChecks() const { return adbCheck_ && simCheck_; }

    // --- Sheets ---
    std::shared_ptr<const SheetItem> sheet(SheetSlot slot) const;
    // The sheet was closed by the user or its screen: its item goes.
    void dismissSheet(SheetSlot slot);
    void openAddSessionSheet();
    // What the sessions screen does when the wizard has queued a run (its list reloads, its
    // stale error goes); set by the screen once its model exists.
    void setOnSessionAdded(std::function<void()> onSessionAdded) { onSessionAdded_ = std::move(onSessionAdded); }
    void openFeedbackSheet();
    // The sessions screen's "add" flag (its screen sets it; opening the wizard clears it).
    bool sessionsShowAddSheet() const { return sessionsShowAddSheet_; }
    void setSessionsShowAddSheet(bool value);
    // The share gate: the session must exist, its test file must not be local-only, and the
    // session must name an organization.
    void openShareSheet(const Uuid& sessionId);
    // The test file detail's history action: the detail closes before the history opens.
    void showChangeHistory(const TestFileInfo& file);
    void showChangeHistory(const std::string& entityType, const Uuid& entityId);

    // --- Banner ---
    BackendAvailabilityBannerModel& banner() { return *banner_; }
    static BannerAvailability bannerAvailability(const BackendAvailability& availability);
    void retryBackendAvailability();

    // --- Sidebar ---
    QString modeLabel() const;
    QString configurationLabel() const;
    bool isConnected() const { return connected_; }
    bool connectorListening() const { return connectorListening_; }
    const ConnectorFeed& connectorFeed() const { return services_.connector; }
    const std::function<void(QWidget*)>& updateCheck() const { return services_.showUpdateCheck; }
    std::optional<AvailableUpdate> availableUpdate() const { return availableUpdate_; }
    bool hasUpdateCoordinator() const { return services_.updates != nullptr; }
    void checkForUpdates();

    // --- Detail windows (the view opens them) ---
    // The owner's name is the one the list shows; none shows the owner's id prefix.
    void openSuiteDetail(const Uuid& suiteId, const std::optional<std::string>& ownerName = std::nullopt);
    // A stored plan's window with its stored, non-archived suites; a missing plan logs.
    void openPlanDetail(const Uuid& planId, const std::optional<std::string>& ownerName = std::nullopt);
    // The new test session wizard, prefilled with the target.
    void openNewTestSession(const RunTarget& target);
    void openTestCaseDetail(const Uuid& testCaseId);
    void openApplicationDetail(const Uuid& applicationId);
    // The test file detail's reveal: the local copy selected in the file manager; nothing
    // without one.
    void revealInFileManager(const TestFileInfo& file);

    // --- Run plans and actions ---
    RunPlanEnqueuer& enqueuer() { return *enqueuer_; }
    MainWindowActions& actions() { return *actions_; }
    // The test plans screen's run: expands the plan on a worker, then opens the enqueue sheet.
    // `done` gets nothing, or the refusal's text when the plan cannot run.
    void startRunPlan(const TestPlan& plan, std::function<void(const std::optional<std::string>&)> done = {});
    void presentEnqueueSheet(const RunPlan& plan);

Q_SIGNALS:
    void selectedItemChanged(SidebarItem item);
    void sheetChanged(SheetSlot slot);
    void workspaceStateChanged(WorkspaceState state);
    void sidebarChanged();
    // The window comes to the front (a test file asked for from another window).
    void bringToFrontRequested();
    void suiteDetailRequested(const TestSuite& suite, const std::vector<TestCase>& attachedCases,
                              const std::optional<std::string>& ownerName);
    void planDetailRequested(const TestPlan& plan, const std::vector<TestSuite>& attachedSuites,
                             const std::optional<std::string>& ownerName);
    void testCaseDetailRequested(const TestCase& testCase);
    void applicationDetailRequested(const TestedApplication& application);

private:
    void setSheet(SheetSlot slot, std::shared_ptr<const SheetItem> item);
    void setWorkspaceState(WorkspaceState state);
    void checkOwnership();
    void startSync();
    void serveOpenTestFile();
    void clearSessionsAddFlag();

    UiContext& context_;
    WorkspaceServices& services_;
    const MainWindowScreens& screens_;
    AppRuntime runtime_;
    std::optional<AuthSession> session_;
    WindowLaunchers launchers_;
    AppLogger logger_{"ContentView"};
    UiPoster poster_;
    RequestGenerations generations_;

    SidebarItem selectedItem_ = SidebarItem::testSessions;
    bool shown_ = false;
    bool networkMonitorStarted_ = false;
    bool probingStarted_ = false;
    WorkspaceState workspaceState_ = WorkspaceState::preparing;
    bool sessionsShowAddSheet_ = false;
    std::function<void()> onSessionAdded_;

    std::shared_ptr<DeviceCheck<AvdInfo>> adbCheck_;
    std::shared_ptr<DeviceCheck<SimulatorInfo>> simCheck_;
    std::unique_ptr<SessionsCoordinatorHandle> sessionsCoordinator_;
    std::map<SheetSlot, std::shared_ptr<const SheetItem>> sheets_;

    std::unique_ptr<BackendAvailabilityBannerModel> banner_;
    bool connected_ = true;
    bool connectorListening_ = false;
    std::optional<AvailableUpdate> availableUpdate_;

    // Shared with the plan expansions and sheet loaders that may outlive a closed window.
    std::shared_ptr<RunPlanEnqueuer> enqueuer_;
    std::unique_ptr<MainWindowActions> actions_;

    std::vector<Connection> connections_;
};

} // namespace kelvora::ui

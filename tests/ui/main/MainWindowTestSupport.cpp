/*
 * Sets up what a ContentViewModel needs to run without a network or a backend, and records what it
 * asks of its workspace. The constructor builds the two monitors, then the UI context, then fills
 * the workspace with functions that append their name to one shared call list. Tests put records
 * into the repositories, create a model with makeModel and read the list or count its entries. The
 * fixture must outlive the models and contexts it hands out, since they work with its members.
 */
#include "ui/main/MainWindowTestSupport.h"

#include <algorithm>
#include <stdexcept>

#include <QDialog>

namespace kelvora::testing {

MainWindowFixture::MainWindowFixture() {
    auto source = std::make_unique<ManualPathSource>();
    // The handler has to be taken before the source moves into the monitor; afterwards the local
    // pointer is empty. It lets a test report network changes by hand.
    reportPath = source->handler();
    network = std::make_unique<NetworkMonitorService>(std::move(source));
    BackendAvailabilityMonitor::Configuration configuration;
    configuration.apiBaseURL = "http://127.0.0.1:9";
    // Each fetch fails here, so no request leaves the process and the monitor sees a backend that
    // cannot be reached.
    configuration.fetchData = [](const HttpRequest&, std::stop_token) -> HttpResponse {
        throw std::runtime_error("no backend in this test");
    };
    // The monitor gets plain pointers to the defaults and the clock, so both must live at least as
    // long as it does.
    configuration.userDefaults = &defaults;
    configuration.clock = &clock;
    availability = std::make_unique<BackendAvailabilityMonitor>(std::move(configuration), signals);
    // The monitors must exist by now, because services() reads their pointers; built earlier, the
    // context would get null for both.
    context = std::make_unique<ui::UiContext>(
        services(), ui::UiContext::Desktop{desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
        desk.executor, desk.scheduler);
    workspace.checkOwnership = [this](const std::optional<std::string>& organization) {
        calls.push_back("checkOwnership");
        ownershipOrganizations.push_back(organization);
        // Read at each call, so a test can change the answer between two checks.
        return ownership;
    };
    workspace.startNetworkMonitor = [this] { calls.push_back("startNetworkMonitor"); };
    workspace.stopNetworkMonitor = [this] { calls.push_back("stopNetworkMonitor"); };
    workspace.startPeriodicSync = [this](double seconds) {
        // The cast drops the fraction, so 30.5 seconds is recorded as "startPeriodicSync 30".
        calls.push_back("startPeriodicSync " + std::to_string(static_cast<int>(seconds)));
    };
    workspace.stopPeriodicSync = [this] { calls.push_back("stopPeriodicSync"); };
    workspace.resetSyncState = [this] {
        calls.push_back("resetSyncState");
        // Besides recording the call, the two stored sync values are really removed, so code that
        // reads the defaults afterwards finds them gone.
        defaults.remove("teamSync.serverCursorISO");
        defaults.remove("teamSync.lastSyncTimestamp");
    };
    workspace.startBackendProbing = [this] { calls.push_back("startBackendProbing"); };
    workspace.refreshBackendAvailability = [this](std::stop_token) { calls.push_back("refreshBackendAvailability"); };
    workspace.requestOutboxDrain = [this] { calls.push_back("requestOutboxDrain"); };
    workspace.makeSessionsCoordinator = [this]() -> std::unique_ptr<ui::SessionsCoordinatorHandle> {
        calls.push_back("makeSessionsCoordinator");
        return std::make_unique<RecordingSessionsCoordinator>(calls);
    };
    workspace.installCaseRunner = [this](ui::SessionsCoordinatorHandle&) { calls.push_back("installCaseRunner"); };
    workspace.removeCaseRunner = [this] { calls.push_back("removeCaseRunner"); };
    workspace.requestSignOut = [this] { calls.push_back("requestSignOut"); };
}

// The pointers refer to the fixture's own members and transfer no ownership, so the result is
// valid only while the fixture lives.
ui::UiServices MainWindowFixture::services() {
    ui::UiServices s;
    s.defaults = &defaults;
    s.signals = &signals;
    s.modelContainer = &store;
    s.testCaseRepository = &testCases;
    s.testSuiteRepository = &testSuites;
    s.testPlanRepository = &testPlans;
    s.testFileInfoRepository = &testFiles;
    s.testSessionRepository = &testSessions;
    s.testedApplicationRepository = &applications;
    s.networkMonitorService = network.get();
    s.backendAvailabilityMonitor = availability.get();
    return s;
}

AuthSession MainWindowFixture::session(const std::string& userId, const std::string& organizationId) {
    AuthSession s;
    s.accessToken = "access";
    s.user.id = userId;
    // An empty organization id gives a session with no membership at all, not a membership with an
    // empty id.
    if (!organizationId.empty()) s.memberships.push_back(AuthMembership{organizationId, std::nullopt, std::nullopt});
    return s;
}

AppRuntime MainWindowFixture::localRuntime() {
    AppRuntime runtime;
    runtime.mode = AppMode::local;
    runtime.configuration.source = SharedConfigurationSource::local;
    return runtime;
}

// The model receives the fixture's own launchers, which is how a test that calls open on one of
// them reaches it. Without a session value the model starts with none.
std::unique_ptr<ui::ContentViewModel> MainWindowFixture::makeModel(std::optional<AuthSession> s) {
    return std::make_unique<ui::ContentViewModel>(*context, workspace, screens, localRuntime(), std::move(s),
                                                  ui::WindowLaunchers{newTestSession, openSuite, openTestCase, openTestFile});
}

void MainWindowFixture::registerSheet(ui::SheetSlot slot) {
    // The item is ignored and a plain dialog returned. With a parent, Qt deletes it together with
    // that parent.
    screens.sheets[slot] = [](const ui::SheetItem&, ui::ContentViewModel&, QWidget* parent) { return new QDialog(parent); };
}

int MainWindowFixture::count(const std::string& call) const {
    // Entries are compared as whole strings, so a call recorded with its seconds is found only by
    // the full text, not by "startPeriodicSync" alone.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

} // namespace kelvora::testing

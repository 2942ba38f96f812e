// The connector controller, the session handler coordinator and the case runner as the
// composition root builds them.
#include <gtest/gtest.h>

#include "app/DIContainer.h"
#include "app/DIContainerFixture.h"
#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/server/ConnectorController.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "persistence/TestSessionRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "runqueue/SessionRerunHandler.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "runqueue/SuiteDriverWindowCoordinator.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "testing/CoordinatorFakes.h"
#include "testing/LogCapture.h"
#include "testing/RunQueueFakes.h"

namespace kelvora {
namespace {

using DIContainerConnectorTest = testing::DIContainerTest;

// Signs `container` in with a stored session of a user who belongs to `organizations`.
void signIn(DIContainer& container, const std::vector<std::string>& organizations) {
    // The token is issued now and lasts 3600 seconds, so it is still current when the coordinator
    // loads it. The memberships carry nothing but an id.
    AuthSession session;
    session.accessToken = "access";
    session.refreshToken = "refresh";
    session.expiresIn = 3600;
    session.issuedAt = sessionInstant(Clock::system().now());
    session.user.id = Uuid::generate().toString();
    for (const auto& id : organizations) session.memberships.push_back({id, std::nullopt, std::nullopt});
    // The session must be in the store before bootstrap, which is where the coordinator picks it
    // up. Waiting for the startup refresh lets the state settle before it is checked.
    container.sessionStore->save(session);
    container.authCoordinator->bootstrap();
    container.authCoordinator->waitForStartupRefresh();
    // A failing ASSERT_EQ returns from the enclosing function, which therefore has to return void.
    // It ends this helper, not the test that called it.
    ASSERT_EQ(container.authCoordinator->state().kind, AuthState::Kind::authenticated);
}

// Puts an execution straight into the pipeline's pending list instead of going through enqueue, so
// the driver has waiting work while nothing becomes current.
void addPendingExecution(SuiteDriverViewModel& driver) {
    driver.withState([](SuiteDriverViewModel::State& state) {
        state.changePipeline([](SuiteDriverPipeline& pipeline) {
            pipeline.pending.push_back(testing::queueExecution({RunPlanCaseStatus::pending}));
        });
    });
}

TEST_F(DIContainerConnectorTest, TheControllerIsBuiltOnceAndStartsNothing) {
    const auto container = make(AppMode::local);
    auto& controller = container->connectorController();
    // Comparing addresses shows that the second call returns the same controller rather than an
    // equal one.
    EXPECT_EQ(&container->connectorController(), &controller);
    EXPECT_EQ(controller.status(), ConnectorStatus::off());
    EXPECT_FALSE(controller.isServerRunning());
    // Building the controller must not write the preference either: the key stays absent, which
    // differs from a stored false.
    EXPECT_FALSE(defaults.contains("connector.enabled"));
}

TEST_F(DIContainerConnectorTest, TheConnectorActsForTheStoreOwnerOnlyWhileAMemberIsSignedIn) {
    // In each row key and value are either both present or both absent, because the loop
    // dereferences value whenever key is set. The container always runs in staging mode, so the
    // production key stands for an owner recorded by a different mode.
    const struct {
        const char* name;
        std::optional<std::string> key;  // where "org-1" is stored
        std::optional<std::string> value;
        std::optional<std::vector<std::string>> memberships;  // none: nobody signed in
        std::optional<std::string> expected;
    } cases[] = {
        {"no key", std::nullopt, std::nullopt, std::vector<std::string>{"org-1"}, std::nullopt},
        {"empty text", "store.ownerOrgID.staging", "", std::vector<std::string>{"org-1"}, std::nullopt},
        {"another mode's key", "store.ownerOrgID.production", "org-1", std::vector<std::string>{"org-1"},
         std::nullopt},
        {"signed out", "store.ownerOrgID.staging", "org-1", std::nullopt, std::nullopt},
        {"not a member", "store.ownerOrgID.staging", "org-1", std::vector<std::string>{"org-2"}, std::nullopt},
        {"a member", "store.ownerOrgID.staging", "org-1", std::vector<std::string>{"org-2", "org-1"}, "org-1"},
    };
    for (const auto& c : cases) {
        // The defaults outlive each container, so both keys are cleared before every row.
        // Otherwise the production key set by the third row would still be present in the fourth,
        // and a result could depend on row order.
        for (const auto* key : {"store.ownerOrgID.staging", "store.ownerOrgID.production"}) defaults.remove(key);
        if (c.key) defaults.setString(*c.key, *c.value);
        const auto container = make(AppMode::staging);
        if (c.memberships) signIn(*container, *c.memberships);
        const auto org = container->connectorOrganization();
        // The organization is reduced to its id so that one comparison covers both outcomes: for
        // the last row "org-1" is expected, although it is the second membership, and for the
        // others no organization at all.
        EXPECT_EQ(org ? std::optional(org->id) : std::nullopt, c.expected) << c.name;
        EXPECT_FALSE(org && org->name) << c.name;
    }
}

TEST_F(DIContainerConnectorTest, SignOutStopsTheConnectorAndKeepsItEnabled) {
    // Declared before the container, which is handed its address: locals are destroyed in reverse
    // order, so the keychain outlives its user.
    InMemoryKeychainStore keychain;
    defaults.setString("store.ownerOrgID.local", "org-1");
    defaults.setBool("connector.enabled", true);
    const auto container = make(AppMode::local, {"kelvora"}, std::nullopt, &keychain);

    // Nobody is signed in at launch: the start fails quietly.
    EXPECT_FALSE(container->startConnectorIfEnabled());
    // The refused start is still visible in the controller, as an error status rather than off.
    // The preference is already true here, so the lack of a signed-in user is what holds the
    // connector back.
    EXPECT_EQ(container->connectorController().status(), ConnectorStatus::error("Sign in to an organization first"));

    // The sign-in brings it up.
    signIn(*container, {"org-1"});
    // No start call stands between the sign-in and this check, so the server must have been
    // started by the sign-in itself. The next call then returns true for a connector that is
    // already running.
    auto& controller = container->connectorController();
    EXPECT_TRUE(controller.isServerRunning());
    EXPECT_TRUE(container->startConnectorIfEnabled());

    container->authCoordinator->signOut();
    EXPECT_FALSE(controller.isServerRunning());
    EXPECT_EQ(controller.status(), ConnectorStatus::off());
    // Sign-out stops the server but leaves the user's choice stored. The start below fails
    // although this flag is true, since there is no longer an organization to act for.
    EXPECT_EQ(defaults.boolean("connector.enabled"), true);
    EXPECT_FALSE(container->connectorOrganization());
    EXPECT_FALSE(container->startConnectorIfEnabled());
}

TEST_F(DIContainerConnectorTest, TheConnectorStartsOnceTheSignedInOrganizationOwnsTheStore) {
    InMemoryKeychainStore keychain;
    defaults.setBool("connector.enabled", true);
    const auto container = make(AppMode::local, {"kelvora"}, std::nullopt, &keychain);
    // No owner key was stored, so being signed in and enabled is not enough to start the server.
    signIn(*container, {"org-1"});
    EXPECT_FALSE(container->connectorController().isServerRunning());

    // The store has no owner yet, so the check adopts "org-1" as its owner. That alone must bring
    // the connector up: the test never calls startConnectorIfEnabled.
    EXPECT_EQ(container->checkOwnership("org-1"), StoreOwnershipGuard::Outcome::adopted);
    EXPECT_TRUE(container->connectorController().isServerRunning());
    EXPECT_EQ(container->connectorOrganization(), (ConnectorOrg{"org-1", std::nullopt}));
}

TEST_F(DIContainerConnectorTest, AConnectorTheUserTurnedOffStaysOff) {
    InMemoryKeychainStore keychain;
    defaults.setString("store.ownerOrgID.local", "org-1");
    // Owner and membership match those of the sign-out test, where signing in starts the server.
    // This false is the one condition that differs, so it accounts for the connector staying off.
    defaults.setBool("connector.enabled", false);
    const auto container = make(AppMode::local, {"kelvora"}, std::nullopt, &keychain);
    signIn(*container, {"org-1"});
    EXPECT_FALSE(container->startConnectorIfEnabled());
    EXPECT_FALSE(container->connectorController().isServerRunning());
}

TEST_F(DIContainerConnectorTest, TheDriverWindowClosesForTheConnectorOnlyWhenIdle) {
    auto container = make(AppMode::local);
    auto& driver = *container->suiteDriverViewModel;
    auto& window = *container->suiteDriverCoordinator;
    // The hooks are taken once and used for the rest of the test, including after the container
    // has been destroyed.
    const auto hooks = container->makeConnectorBackendHooks();

    EXPECT_FALSE(hooks.driverHasActiveWork());
    EXPECT_FALSE(hooks.closeDriverWindowIfIdle());  // no window

    // The opened window runs the suite driver's completion watcher; closing it stops the watcher.
    window.showWindow(false);
    EXPECT_TRUE(driver.snapshot().completionWatcherRunning);
    addPendingExecution(driver);
    // With no current execution, the pending entry alone has to count as active work and keep the
    // window open.
    EXPECT_FALSE(driver.pipeline().current);
    EXPECT_TRUE(hooks.driverHasActiveWork());
    EXPECT_FALSE(hooks.closeDriverWindowIfIdle());
    EXPECT_TRUE(window.isWindowOpen());

    // Emptying the list directly makes the driver idle again without running or cancelling
    // anything, so the next close request differs from the refused one in this respect alone.
    driver.withState([](SuiteDriverViewModel::State& state) {
        state.changePipeline([](SuiteDriverPipeline& pipeline) { pipeline.pending.clear(); });
    });
    EXPECT_TRUE(hooks.closeDriverWindowIfIdle());
    EXPECT_FALSE(window.isWindowOpen());
    EXPECT_FALSE(driver.snapshot().completionWatcherRunning);
    // The hook reports whether it closed a window, not whether the driver is idle: a second
    // request finds none open and returns false.
    EXPECT_FALSE(hooks.closeDriverWindowIfIdle());

    // Sessions without a control bridge: nothing to stop or capture.
    const auto session = Uuid::generate();
    EXPECT_FALSE(hooks.sessionHasControlBridge(session));
    EXPECT_FALSE(hooks.stopSessionDevice(session));
    EXPECT_FALSE(hooks.captureSessionScreen(session));
    EXPECT_FALSE(hooks.isExternallyDrivenSession(session));
    EXPECT_FALSE(hooks.logcatStreamingForSession(session));
    EXPECT_TRUE(hooks.authoringGuideProvider());

    // Once the container is gone the driver's hooks answer without acting.
    const auto runHooks = container->makeConnectorRunHooks();
    // The window is open again when the container goes, so the teardown is exercised with a window
    // showing and not just in the idle state.
    window.showWindow(false);
    // The references driver and window point into the container and must not be used from here on.
    // The two sets of hooks are separate objects and can still be called.
    container.reset();
    EXPECT_FALSE(hooks.driverHasActiveWork());
    EXPECT_FALSE(hooks.closeDriverWindowIfIdle());
    EXPECT_FALSE(hooks.isExternallyDrivenSession(session));
    const auto execution = Uuid::generate();
    EXPECT_FALSE(runHooks.enqueueConnectorRun(testing::queuePlan({testing::queueCase("c")}), Platform::android,
                                              RunQueueDevice::android(testing::queueAvd("Pixel")),
                                              testing::queueTestFile("android")));
    EXPECT_FALSE(runHooks.sessionIdForExecution(execution));
    EXPECT_FALSE(runHooks.cancellationReasonForExecution(execution));
    // This is the one hook that answers true after the teardown: an execution whose driver is gone
    // counts as ended, so a caller waiting for the end is not kept waiting.
    EXPECT_TRUE(runHooks.executionIsTerminal(execution));
    EXPECT_FALSE(runHooks.cancelExecution(execution, "cancelled via MCP"));
    EXPECT_FALSE(runHooks.pauseExecution(execution));
    EXPECT_FALSE(runHooks.resumeExecution(execution));
}

TEST_F(DIContainerConnectorTest, TheAssistantsRunIsQueuedWithFixedOptionsAndLogged) {
    const auto container = make(AppMode::local);
    auto& driver = *container->suiteDriverViewModel;
    // Both device callbacks are replaced with empty ones before anything is queued, so the run
    // does not sweep emulators or shut down devices on the machine running the tests.
    driver.setOnSweepEmulators([] {});
    driver.setOnShutdownDevice([](const std::optional<TestSession>&, const RunQueueDevice&, bool, std::stop_token) {});
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Smoke";
    const auto plan = testing::queuePlan({testing::queueCase("Login")}, suite);
    const auto file = testing::queueTestFile("android");
    // Capturing starts before the hook is called, because the window's opening line is logged
    // during that call and is part of the expected list.
    testing::LogCapture log;

    const auto hooks = container->makeConnectorRunHooks();
    const auto id = hooks.enqueueConnectorRun(plan, Platform::android,
                                              RunQueueDevice::android(testing::queueAvd("Pixel")), file);
    ASSERT_TRUE(id);
    const auto current = driver.pipeline().current;
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, *id);
    EXPECT_EQ(current->initiator, RunInitiator::mcp);
    // The hook takes no options from its caller, so these values are the ones it supplies itself.
    EXPECT_EQ(current->options, (RunSessionOptions{true, false, 120, false}));
    EXPECT_TRUE(container->suiteDriverCoordinator->isWindowOpen());
    // The window opens without activating the application, then the run is queued.
    EXPECT_EQ(log.messages("INFO", "SuiteDriverWindowCoordinator"),
              (std::vector<std::string>{"🪟 SuiteDriver window opened (activate=false)",
                                        "🪟 SuiteDriver enqueue (MCP) — plan=Smoke, device=Pixel (display), file=app.apk"}));
    EXPECT_FALSE(hooks.executionIsTerminal(*id));

    // The first execution is still current, so this one has to wait: pending holds exactly one
    // entry afterwards. The log line names the simulator without the display part that the
    // emulator's line carries.
    const auto simulatorRun = hooks.enqueueConnectorRun(
        plan, Platform::iOS, RunQueueDevice::ios(testing::queueSimulator("SIM-1", "iPhone 15")), file);
    ASSERT_TRUE(simulatorRun);
    EXPECT_TRUE(log.contains("INFO", "SuiteDriverWindowCoordinator",
                             "🪟 SuiteDriver enqueue (MCP) — plan=Smoke, device=iPhone 15, file=app.apk"));
    EXPECT_EQ(driver.pipeline().pending.size(), 1u);
    // Opening the window started the completion watcher, so it is stopped before the test ends.
    driver.stopCompletionWatcher();
}

TEST_F(DIContainerConnectorTest, TheCoordinatorWatchesTheSimulatorsOnlyWhenGivenTheirSupervisor) {
    // Set before any container is built; the rerun handler and the finalization handler must both
    // report this same 300.
    settings.defaultSessionTimeout.set(300);
    for (const bool withSimulators : {true, false}) {
        const auto container = make(AppMode::local);
        auto inputs = container->sessionHandlerCoordinatorInputs();
        EXPECT_EQ(inputs.simSupervisor, container->simulatorRuntimeSupervisor);
        // This drops the reference held by the local inputs only. The container keeps its own
        // supervisor, which is why its polling state can still be read below.
        if (!withSimulators) inputs.simSupervisor.reset();
        auto coordinator = container->makeSessionHandlerCoordinator(inputs);
        EXPECT_EQ(std::dynamic_pointer_cast<SessionRerunHandler>(coordinator->rerunHandler)->sessionTimeout.get(), 300);
        EXPECT_EQ(coordinator->finalizationHandler.extraTimeSeconds.get(), 300);
        // Building a coordinator must not start polling by itself; that is left to
        // startDeviceMonitoring.
        EXPECT_FALSE(container->avdRuntimeSupervisor->isPolling());

        coordinator->startDeviceMonitoring();
        EXPECT_TRUE(container->avdRuntimeSupervisor->isPolling());
        // The loop value doubles as the expectation: true in the first pass, and false in the
        // second, where Android polling still has to start without the simulator supervisor.
        EXPECT_EQ(container->simulatorRuntimeSupervisor->isPolling(), withSimulators) << withSimulators;
        coordinator.reset();
    }
}

TEST_F(DIContainerConnectorTest, TwoCoordinatorsShareOnlyTheirInputs) {
    const auto container = make(AppMode::local);
    const auto first = container->makeSessionHandlerCoordinator();
    const auto second = container->makeSessionHandlerCoordinator();
    // Both coordinators are alive here, so different addresses prove separate objects and not
    // memory reused after one was destroyed.
    EXPECT_NE(&first->avdPreparationService(), &second->avdPreparationService());
    EXPECT_NE(&first->simPreparationService(), &second->simPreparationService());
    EXPECT_NE(&first->deviceMonitor(), &second->deviceMonitor());
}

TEST_F(DIContainerConnectorTest, EachCoordinatorGetsAWindowHostOfItsOwnAndIsHeadlessWithout) {
    const auto container = make(AppMode::local);
    // Without a host a session starts as its window would start it, and no window is open.
    {
        const auto coordinator = container->makeSessionHandlerCoordinator();
        bool started = false;
        const auto session = Uuid::generate();
        TestSession record;
        record.id = session;
        coordinator->driverWindowCoordinator().openDriverWindow(record, coordinator->finalizationHandler,
                                                                [&] { started = true; });
        // The flag is read right after the call, so the start callback must have run before
        // openDriverWindow returned.
        EXPECT_TRUE(started);
        EXPECT_FALSE(coordinator->driverWindowCoordinator().isWindowOpen(session));
    }
    std::vector<std::shared_ptr<testing::FakeDriverWindows>> hosts;
    // The factory is set after the container was built and is consulted for each new coordinator.
    // Keeping the shared pointers in hosts records the creation order and keeps the fakes alive
    // for the comparisons.
    container->sessionDriverWindows = [&] {
        hosts.push_back(std::make_shared<testing::FakeDriverWindows>());
        return hosts.back();
    };
    const auto first = container->makeSessionHandlerCoordinator();
    const auto second = container->makeSessionHandlerCoordinator();
    // Exactly two calls are expected, one for each coordinator. The assertion is fatal because
    // hosts[0] and hosts[1] are read next.
    ASSERT_EQ(hosts.size(), 2U);
    EXPECT_EQ(&first->driverWindowCoordinator(), hosts[0].get());
    EXPECT_EQ(&second->driverWindowCoordinator(), hosts[1].get());
    EXPECT_NE(hosts[0]->testCases, nullptr) << "the host reads the coordinator's test cases";
}

TEST_F(DIContainerConnectorTest, TheCaseRunnerStartsQueuedCasesThroughTheCoordinator) {
    const auto container = make(AppMode::local);
    auto& driver = *container->suiteDriverViewModel;
    EXPECT_FALSE(driver.hasOnRunCase());
    const auto coordinator = container->makeSessionHandlerCoordinator();
    int clears = 0;
    // The counter records how often the runner asks for the screen's error to be cleared.
    container->installCaseRunner(*coordinator, [&] { ++clears; });
    EXPECT_TRUE(driver.hasOnRunCase());

    // A case the run use case refuses: one ERROR line, no session, the screen's error kept.
    testing::LogCapture log;
    driver.setOnSweepEmulators([] {});
    driver.setOnShutdownDevice([](const std::optional<TestSession>&, const RunQueueDevice&, bool, std::stop_token) {});
    // The case is built with std::nullopt as its second argument, and the run use case rejects it
    // for having no application. The error is checked straight after this call, so the runner has
    // to be invoked within enqueue.
    driver.enqueue(testing::queuePlan({testing::queueCase("Login", std::nullopt)}), Platform::android,
                   RunQueueDevice::android(testing::queueAvd("Pixel")), testing::queueTestFile("android"),
                   RunInitiator::user, testing::queueOptions());
    EXPECT_EQ(log.messages("ERROR", "ContentView"),
              std::vector<std::string>{"SuiteDriver onRunCase — runTestCaseUseCase failed: Validation Error: Test case "
                                       "has no associated application."});
    EXPECT_EQ(clears, 0);
    // The refusal has to come before a session is stored, so the repository stays empty.
    EXPECT_TRUE(container->testSessionRepository->fetchAll(true).empty());

    container->removeCaseRunner();
    EXPECT_FALSE(driver.hasOnRunCase());
    driver.stopCompletionWatcher();
}

} // namespace
} // namespace kelvora

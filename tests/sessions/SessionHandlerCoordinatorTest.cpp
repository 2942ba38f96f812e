// The session handler coordinator with fake preparation services and driver windows over a
// temporary model store, the real device supervisors on the fake adb and xcrun, and the
// landed lifecycle handlers and monitors.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/DeviceLivenessRegistry.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "devices/ios/IosSimulatorReadinessChecker.h"
#include "devices/ios/SimulatorProbe.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepProgressRegistry.h"
#include "engine/EngineTestSupport.h"
#include "engine/ScriptExecutionEngine.h"
#include "logs/SessionLogService.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "runqueue/SessionRerunHandler.h"
#include "sessions/SessionDeviceRelease.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"
#include "support/Text.h"
#include "support/UserDefaults.h"
#include "testing/CoordinatorFakes.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SessionEndFakes.h"
#include "testing/SessionLogFile.h"
#include "testing/SimulatedEmulators.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Args = testing::SimulatedEmulators::Args;

// The scenario, the emulators member and the tests each call this separately, so one base has to
// give the same name every time within a run.
std::string coordinatorAvd(const std::string& base) { return testing::SimulatedEmulators::uniqueAvd(base); }

// A and B start stopped, so a test that needs them alive launches them first. RUN is up from the
// start, while BOOTING is up but needs so many boot polls that it stays short of booted. One
// simulator is booted and one is shut down, which gives reconciliation a live and a dead device on
// both platforms.
std::string coordinatorScenario() {
    return R"({"android": {"devices": [
        {"serial": "emulator-5554", "avd": ")" + coordinatorAvd("A") + R"(", "running": false},
        {"serial": "emulator-5556", "avd": ")" + coordinatorAvd("B") + R"(", "running": false},
        {"serial": "emulator-5558", "avd": "RUN", "running": true},
        {"serial": "emulator-5560", "avd": "BOOTING", "running": true, "bootPolls": 100000}]},
      "ios": {"simulators": [
        {"udid": "SIM-ON", "name": "iPhone 15", "state": "Booted"},
        {"udid": "SIM-OFF", "name": "iPad Air", "state": "Shutdown"}]}})";
}

// Keeps the ids in the order they were stopped and counts the calls that end everything, so a test
// can tell a stop for one session from a general one.
class CountingLogcat final : public LogcatStopping {
public:
    void stopLogcat(const Uuid& id) override { stopped.push_back(id); }
    void terminateAll() override { ++terminations; }
    std::vector<Uuid> stopped;
    int terminations = 0;
};

// Holds everything the coordinator is built from, so a test can act through a fake's callback and
// then read the effect in the store, the log file or the recorded vectors. The coordinator is made
// in the constructor body, after all members exist, and is declared last because it uses the ones
// above it.
class SessionHandlerCoordinatorTest : public ::testing::Test {
public:
    SessionHandlerCoordinatorTest() { make(); }
    ~SessionHandlerCoordinatorTest() override {
        // Work already on the queue may still use the coordinator, so it is finished before the
        // coordinator goes. The log folders are removed last, once nothing here is left to write
        // to them.
        queue.sync();
        coordinator.reset();
        for (const auto& f : folders) std::filesystem::remove_all(f);
    }

    // Supervisors on their own clock, polled by hand unless a test starts their polling.
    void make(Clock& supervisorClock, Duration pollInterval, bool withSimulators = true) {
        // The old coordinator goes first, so two of them are never wired to the same fakes when a
        // test calls make again.
        coordinator.reset();
        auto client = std::make_shared<ADBClient>([adb = adb] { return adb; });
        avdSupervisor = std::make_shared<AvdRuntimeSupervisor>(std::make_shared<EmulatorProbe>(client, 10s),
                                                               pollInterval, supervisorClock);
        // A null supervisor stands for a host without simulators; the coordinator has to accept
        // it.
        simSupervisor = withSimulators ? std::make_shared<SimulatorRuntimeSupervisor>(
                                             std::make_shared<SimulatorProbe>(
                                                 std::make_shared<IosSimulatorReadinessChecker>(10s), 10s, supervisorClock),
                                             pollInterval, supervisorClock)
                                       : nullptr;
        rerun = std::make_shared<SessionRerunHandler>(
            SessionRerunHandler::Dependencies{settings, defaults, tasks, bed.androidLocator(), {}});
        // The coordinator gets the repository wrapper that can be told to fail, while the tests
        // insert and read through the plain one beneath it. An injected failure therefore hits the
        // coordinator and not the test's own setup.
        coordinator = std::make_unique<SessionHandlerCoordinator>(
            SessionHandlerCoordinator::Dependencies{repository, testCases, analyses, avdSupervisor, simSupervisor,
                                                    [this] { return currentUser; }, queue, scheduler, clock, settings,
                                                    defaults, bridges, steps, liveness, logcat, tasks},
            SessionHandlerCoordinator::Collaborators{
                sim, avdService, windows, exportImport,
                [this](const std::string& type, const std::map<std::string, std::string>& payload) {
                    // Joins the event type and the feature name, for example
                    // feature_used:session_run. The at call throws when an event comes without a
                    // feature name, so such an event cannot pass unnoticed.
                    tracked.push_back(type + ":" + payload.at("feature_name"));
                },
                nullptr, nullptr,
                std::make_shared<SessionDeviceRelease>(SessionDeviceRelease::Tools{
                    bed.androidLocator(), AndroidToolRunner::shell(), toolClock, launched, settings}),
                rerun, nullptr,
                [this](const Uuid& id, const std::vector<BrickTraceEntry>& trace) {
                    planned.emplace_back(id, trace.size());
                }});
        // The collaborators' hooks above are in place either way; only the owner's reload, error
        // and completion callbacks are skipped when wire is false.
        if (!wire) return;
        coordinator->wireCallbacks([this] { ++reloads; }, [this](const std::string& text) { errors.push_back(text); },
                                   [this](const Uuid& id, const std::vector<BrickTraceEntry>&) { completed.push_back(id); });
    }
    // Here the supervisors get a manual clock that advance() does not touch, so they see a device
    // change when a test calls pollNow or the coordinator asks them.
    void make(bool withSimulators = true) { make(supervisorClock, 3s, withSimulators); }

    // Builds a session without storing it. The device goes into the simulator id on iOS and into
    // the AVD name otherwise, and the other of the two stays empty.
    TestSession newSession(Platform platform, TestSessionStatus status, std::optional<std::string> device = {}) {
        TestSession s(Uuid::generate(), platform, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(), status,
                      clock.now());
        (platform == Platform::iOS ? s.simulatorUdid : s.avdName) = device;
        s.simulatorName = platform == Platform::iOS ? std::optional<std::string>("iPhone 15") : std::nullopt;
        s.avdPath = platform == Platform::android ? std::optional<std::string>("/avd/x.avd") : std::nullopt;
        s.wipeData = false;
        return s;
    }
    // A stored session with its log file, and a bridge when it runs.
    Uuid addSession(Platform platform, TestSessionStatus status, std::optional<std::string> device = {},
                    std::optional<std::string> owner = {}, bool withBridge = false) {
        auto s = newSession(platform, status, std::move(device));
        s.ownerID = std::move(owner);
        // The log setup comes before the insert because the stored session has to carry the folder
        // and file paths; runLogTexts later finds the file through them.
        const auto setup = SessionLogService::makeLogSetup(s.id, std::nullopt, false, clock);
        s.logFolderPath = setup.folderURL.string();
        s.logFilePath = setup.logFileURL.string();
        folders.push_back(setup.folderURL);
        sessions.insert(s);
        if (withBridge) {
            // The registered bridge gets the same session id and log file as the stored session,
            // so a line written through the bridge lands in the file that the test reads.
            auto bridge = std::make_shared<SessionControlBridge>(clock);
            bridge->sessionId.set(s.id);
            bridge->logFileURL.set(setup.logFileURL);
            bridges.registerBridge(s.id, bridge);
        }
        // Waits for the log writes queued so far, so that none of them is still under way when the
        // test goes on.
        SessionLogService::writeQueue().sync();
        return s.id;
    }
    // Needs a session stored by addSession: both the fetched session and its log path are
    // dereferenced without a check, and newSession alone sets no path.
    std::vector<std::string> runLogTexts(const Uuid& id) const {
        return testing::SessionLogFile::eventTextsOf(*sessions.fetch(id)->logFilePath);
    }
    TestSessionStatus status(const Uuid& id) const { return sessions.fetch(id)->status(); }
    // Moving the clock lets due timers fire, and the sync then waits for the work they put on the
    // queue. Without it a status read straight afterwards could be too early.
    void advance(Duration d) {
        clock.advance(d);
        queue.sync();
    }

    testing::FakeToolBed bed{coordinatorScenario()};
    std::string adb = testing::FakeToolBed::toolPath("adb").string();
    TempDir dir{"kelvora-coordinator"};
    // Starts at the present time cut to whole seconds and afterwards moves only when a test
    // advances it.
    ManualClock clock{std::chrono::time_point_cast<std::chrono::seconds>(Clock::system().now())};
    // This clock and the next are separate from the lifecycle clock, so letting a grace period run
    // out does not also trigger device polls or tool timeouts.
    ManualClock supervisorClock;
    ManualClock toolClock;
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    LaunchedEmulators launched{dir.path() / "launched.json"};
    testing::SimulatedEmulators emulators{bed, launched, {coordinatorAvd("A"), coordinatorAvd("B")}};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    testing::FailingSessionRepository repository{sessions};
    TestCaseRepository testCases{store};
    ScreenshotAnalysisRepository analyses{store};
    CountingLogcat logcat;
    SessionControlRegistry bridges;
    StepProgressRegistry steps;
    DeviceLivenessRegistry liveness;
    // Background tasks are held here until runAll, which lets a test look at the state before and
    // after them without racing a thread.
    testing::HeldTasks tasks;
    SerialWorkQueue queue{"lifecycle"};
    Scheduler scheduler{clock};
    std::shared_ptr<testing::FakeSimPreparationService> sim = std::make_shared<testing::FakeSimPreparationService>();
    std::shared_ptr<testing::FakeAvdPreparationService> avdService =
        std::make_shared<testing::FakeAvdPreparationService>();
    std::shared_ptr<testing::FakeDriverWindows> windows = std::make_shared<testing::FakeDriverWindows>();
    std::shared_ptr<testing::FakeExportImportHandler> exportImport =
        std::make_shared<testing::FakeExportImportHandler>();
    std::optional<Uuid> currentUser;
    std::shared_ptr<AvdRuntimeSupervisor> avdSupervisor;
    std::shared_ptr<SimulatorRuntimeSupervisor> simSupervisor;
    std::vector<std::string> tracked;
    std::vector<std::string> errors;
    std::vector<Uuid> completed;
    // What the completion hook of the collaborators was told: the session and its trace's length.
    std::vector<std::pair<Uuid, std::size_t>> planned;
    // Read inside make, so a change takes effect only with the next call of it.
    bool wire = true;
    int reloads = 0;
    std::vector<std::filesystem::path> folders;
    testing::LogCapture log;
    std::shared_ptr<SessionRerunHandler> rerun;
    std::unique_ptr<SessionHandlerCoordinator> coordinator;
};

TEST_F(SessionHandlerCoordinatorTest, AQueuedCaseThatCannotBeSavedOrStartedLaunchesNothing) {
    const struct {
        const char* name;
        bool failInsert;
        const char* message;
    } cases[] = {
        {"save", true, "Failed to save session: disk full during insert"},
        {"status", false, "Failed to start session: disk full during update status"},
    };
    for (const auto& c : cases) {
        // One failure is switched on at a time. In the first case the session is never stored; in
        // the second the insert goes through and the change to running fails. Both have to return
        // false with their own message.
        repository.failInsert = c.failInsert;
        repository.failUpdateStatus = !c.failInsert;
        errors.clear();
        const auto s = newSession(Platform::android, TestSessionStatus::created, coordinatorAvd("A"));
        EXPECT_FALSE(coordinator->runQueuedCase(s)) << c.name;
        EXPECT_EQ(errors, std::vector<std::string>{c.message}) << c.name;
    }
    EXPECT_TRUE(tracked.empty());
    EXPECT_TRUE(avdService->launches.empty());
    EXPECT_TRUE(windows->opened.empty());
    // Neither case reloads the list, not even the second, where only the status update failed.
    EXPECT_EQ(reloads, 0);
}

TEST_F(SessionHandlerCoordinatorTest, AQueuedCaseIsSavedStartedAndLaunchedWithoutAWindow) {
    const auto s = newSession(Platform::android, TestSessionStatus::created, coordinatorAvd("A"));
    EXPECT_TRUE(coordinator->runQueuedCase(s));

    const auto stored = sessions.fetch(s.id);
    EXPECT_EQ(stored->status(), TestSessionStatus::running);
    EXPECT_TRUE(stored->startedAt);
    EXPECT_EQ(tracked, std::vector<std::string>{"feature_used:session_run"});
    EXPECT_EQ(reloads, 1);
    // The AVD name and its path come from the session itself, so the queue needs no further input
    // to launch it.
    EXPECT_EQ(avdService->launches,
              (std::vector<testing::FakeAvdPreparationService::Launch>{{s.id, coordinatorAvd("A"), false, "/avd/x.avd"}}));
    // This is what sets a queued case apart from startSession, which opens a window for the same
    // kind of session.
    EXPECT_TRUE(windows->opened.empty());
}

TEST_F(SessionHandlerCoordinatorTest, StartingASessionTwiceIsRefusedTheSecondTime) {
    const auto s = newSession(Platform::iOS, TestSessionStatus::created, "SIM-ON");
    coordinator->startSession(s);
    // The argument is const and still says created, so the refusal cannot rest on it. It has to
    // come from the status that the first call stored, which the message names.
    coordinator->startSession(s);

    EXPECT_EQ(status(s.id), TestSessionStatus::running);
    EXPECT_EQ(errors, std::vector<std::string>{"Session cannot be started — current status is Running."});
    EXPECT_EQ(sim->launches,
              (std::vector<testing::FakeSimPreparationService::Launch>{{s.id, "SIM-ON", "iPhone 15", false}}));
    EXPECT_EQ(tracked.size(), 1u);
    // The wizard's window, then the launch bringing it forward, then the second start's window.
    EXPECT_EQ(windows->opened, (std::vector<Uuid>{s.id, s.id, s.id}));
}

TEST_F(SessionHandlerCoordinatorTest, TheRunActionOpensTheWindowWhoseStartActionLaunchesThePlatformsService) {
    const struct {
        const char* platformRaw;
        bool viaSimulator;
    } cases[] = {{"iOS", true}, {"ios", true}, {"android", false}, {"", true}};
    // The raw platform is overwritten after construction to reach spellings the enum cannot give.
    // Letter case does not matter for iOS, and an empty value goes to the simulator service. Each
    // session has both an AVD name and a simulator id, so only the platform can decide which
    // service launches.
    for (const auto& c : cases) {
        auto s = newSession(Platform::android, TestSessionStatus::created, "RUN");
        s.platformRaw = c.platformRaw;
        s.simulatorUdid = "SIM-ON";
        sessions.insert(s);
        windows->startActions.clear();
        // The fakes keep their launches across the rows, so each row compares against the counts
        // from before it. An iOS row must add one simulator launch and no emulator launch, the
        // android row the reverse.
        const auto simLaunches = sim->launches.size();
        const auto avdLaunches = avdService->launches.size();

        coordinator->runHandler.run(s.id);
        ASSERT_EQ(windows->startActions.size(), 1u) << c.platformRaw;
        EXPECT_EQ(sim->launches.size(), simLaunches) << "opening does not start";
        ASSERT_TRUE(windows->startActions[0]);
        // Calls the action that the window was given, as its start control would. Only now may the
        // launch happen and the session become running.
        windows->startActions[0]();

        EXPECT_EQ(sim->launches.size(), simLaunches + (c.viaSimulator ? 1 : 0)) << c.platformRaw;
        EXPECT_EQ(avdService->launches.size(), avdLaunches + (c.viaSimulator ? 0 : 1)) << c.platformRaw;
        EXPECT_EQ(status(s.id), TestSessionStatus::running);
    }
}

TEST_F(SessionHandlerCoordinatorTest, LaunchingAnUnknownSessionOnlyWarns) {
    const auto missing = Uuid::generate();
    coordinator->openDriverWindowAndLaunch(missing);
    coordinator->launchPreparationInPlace(missing);
    EXPECT_TRUE(windows->opened.empty());
    // Neither the window nor a service is touched, so a session deleted before its launch leaves
    // only the two warnings.
    EXPECT_TRUE(sim->launches.empty() && avdService->launches.empty());
    EXPECT_TRUE(log.contains("WARN", "SessionHandlerCoordinator",
                             "openDriverWindowAndLaunch() — session not found: " + missing.toString()));
    EXPECT_TRUE(log.contains("WARN", "SessionHandlerCoordinator",
                             "launchPreparationInPlace() — session not found: " + missing.toString()));
}

TEST_F(SessionHandlerCoordinatorTest, OneAvdProviderServesTheRerunHandlerAndTheAvdService) {
    // Before a provider is set the coordinator still hands out a callable one, which returns an
    // empty list.
    EXPECT_TRUE(coordinator->availableAvdsProvider()().empty());
    AvdInfo pixel;
    pixel.name = "Pixel";
    coordinator->setAvailableAvdsProvider([pixel] { return std::vector<AvdInfo>{pixel}; });
    // The setter has to pass the provider on to the re-run handler and the AVD service. Both were
    // built before the call, so a provider handed over only at construction would leave them with
    // an old one.
    for (const auto& provider :
         {coordinator->availableAvdsProvider(), rerun->availableAvdsProvider,
          avdService->availableAvdsProvider})
        EXPECT_EQ(provider(), std::vector<AvdInfo>{pixel});
}

TEST_F(SessionHandlerCoordinatorTest, WiresTheOwnersCallbacksAndTheFinalizationThroughTheQueue) {
    EXPECT_EQ(windows->testCases, &testCases);
    ASSERT_TRUE(exportImport->onError && exportImport->onSessionsChanged);
    exportImport->onError("export failed");
    exportImport->onSessionsChanged();
    ASSERT_TRUE(avdService->onSessionCompleted);
    const auto id = addSession(Platform::android, TestSessionStatus::running, coordinatorAvd("A"));
    avdService->onSessionCompleted(id, {});
    sim->onSessionsChanged();
    EXPECT_EQ(errors, std::vector<std::string>{"export failed"});
    // One reload comes from the export and import handler and one from the simulator service. The
    // completed session in between reaches the completion callback but adds no reload of its own.
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(completed, std::vector<Uuid>{id});

    sim->onScheduleFinalization(id);
    // The timeout is armed on the lifecycle queue and not inside the callback, so the check has to
    // wait for the queue.
    queue.sync();
    EXPECT_TRUE(coordinator->finalizationHandler.isTimeoutArmed(id));

    // A completed run asks for the re-run sheet.
    const auto done = addSession(Platform::android, TestSessionStatus::completed, "RUN");
    coordinator->runHandler.run(done);
    EXPECT_TRUE(rerun->showRerunSheet.get());
    EXPECT_EQ(rerun->rerunSession.get()->id, done);

    // Callbacks kept by others do nothing once the coordinator is gone.
    auto schedule = sim->onScheduleFinalization;
    // The copied callback and the fake windows outlive the coordinator here. Closing a window
    // normally writes a line to the session's log, so the empty log at the end shows that nothing
    // ran.
    coordinator.reset();
    schedule(id);
    windows->close(id);
    queue.sync();
    EXPECT_EQ(runLogTexts(id), std::vector<std::string>{});
}

TEST_F(SessionHandlerCoordinatorTest, ACompletionReachesTheCompletionHookWithItsTraceWiredOrNot) {
    for (const bool wired : {true, false}) {
        SCOPED_TRACE(wired);
        // Has to be set before make, because the callbacks are wired there.
        wire = wired;
        make();
        planned.clear();
        completed.clear();
        const auto id = addSession(Platform::android, TestSessionStatus::running, coordinatorAvd("A"));
        // Two default entries are enough, since the hook records only the length of the trace. The
        // collaborators' hook must be told in both rounds, the owner's callback only in the wired
        // one.
        avdService->onSessionCompleted(id, std::vector<BrickTraceEntry>(2));
        EXPECT_EQ(planned, (std::vector<std::pair<Uuid, std::size_t>>{{id, 2}}));
        EXPECT_EQ(completed, wired ? std::vector<Uuid>{id} : std::vector<Uuid>{});
    }
}

TEST_F(SessionHandlerCoordinatorTest, StartingTheMonitoringTwiceStartsEachPartOnce) {
    make(Clock::system(), 1h);  // one poll at once, the next an hour later
    coordinator->startDeviceMonitoring();
    coordinator->startDeviceMonitoring();
    EXPECT_TRUE(coordinator->avdMonitor().isStarted());
    EXPECT_TRUE(coordinator->deviceMonitor().isStarted());
    EXPECT_TRUE(avdSupervisor->isPolling());
    EXPECT_TRUE(simSupervisor->isPolling());
    // The monitor logs a line when it starts, so a second real start would show here as a second
    // line.
    EXPECT_EQ(log.messages("INFO", "SessionAvdMonitor"), std::vector<std::string>{"SessionAvdMonitor started (event-driven)"});

    // The re-run sheet offers the simulators of the catalogue, listed off the UI thread.
    EXPECT_EQ(tasks.size(), 2u);
    // The simulator list is filled by the held tasks, so they have to run before the provider is
    // asked. SIM-OFF then comes first, although the scenario lists SIM-ON first.
    tasks.runAll();
    std::vector<std::string> udids;
    for (const auto& s : rerun->availableSimulatorsProvider()) udids.push_back(s.udid);
    EXPECT_EQ(udids, (std::vector<std::string>{"SIM-OFF", "SIM-ON"}));
}

TEST_F(SessionHandlerCoordinatorTest, ScriptNeedsAdbRootLooksForABrickThatRequiresIt) {
    // Stores a test case with the given script and returns its id. The script is passed on
    // unchanged, so it may also be absent or malformed.
    const auto add = [&](std::optional<std::string> script) {
        TestCase t(Uuid::generate(), "Case", "", std::move(script), Uuid::generate(), "Shop", clock.now());
        testCases.insert(t);
        return t.id;
    };
    // The clock brick is the second step, so a search that looked only at the first one would miss
    // it.
    const auto withClock = add(ScriptStep::encodeSteps({ScriptStep(BrickType::tapButton, 0, clock),
                                                        ScriptStep(BrickType::setTime, 1, clock)}));
    const auto withoutClock = add(ScriptStep::encodeSteps({ScriptStep(BrickType::tapButton, 0, clock)}));
    // The last four rows have no script that could be read: none stored, cut-off JSON, no id and
    // an id that was never stored. All of them must answer false and not throw.
    const struct {
        const char* name;
        std::optional<Uuid> id;
        bool expected;
    } cases[] = {
        {"clock brick", withClock, true},
        {"no such brick", withoutClock, false},
        {"empty script", add(std::nullopt), false},
        {"unreadable script", add("[{\"brickType\": "), false},
        {"no test case id", std::nullopt, false},
        {"test case gone", Uuid::generate(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionHandlerCoordinator::scriptNeedsAdbRoot(c.id, testCases), c.expected) << c.name;
    // The lambda is called on the spot to build a session with the clock test case. The handler
    // must then give the same answer for the session on its sheet, which shows that the check was
    // wired into it.
    rerun->presentRerunSheet([&] {
        auto s = newSession(Platform::android, TestSessionStatus::completed, "RUN");
        s.testCaseId = withClock;
        return s;
    }());
    EXPECT_TRUE(rerun->scriptNeedsAdbRoot());
}

TEST_F(SessionHandlerCoordinatorTest, TerminatingAllActivityCancelsTasksAndEveryLogcat) {
    // With both slots free there is no preparation to cancel, but the logcats are ended
    // regardless.
    coordinator->terminateAllActivity();
    EXPECT_EQ(logcat.terminations, 1);
    EXPECT_EQ(avdService->cancels() + sim->cancels(), 0);

    avdService->claim(Uuid::generate());
    // The simulator slot is claimed with false, so it no longer counts as preparing its device. It
    // has to be cancelled all the same.
    sim->claim(Uuid::generate(), false);
    coordinator->terminateAllActivity();
    EXPECT_EQ(avdService->cancels(), 1);
    EXPECT_EQ(sim->cancels(), 1);
    EXPECT_EQ(logcat.terminations, 2);
    EXPECT_TRUE(avdService->slot().sessionId);  // slots are left as they are
}

// Four states are walked through. With both slots free there is no session; with only the
// simulator claimed its session is the preparing device but not the preparing AVD. A claimed
// emulator then takes precedence, and once its device phase is over the answer falls back to the
// simulator's session.
TEST_F(SessionHandlerCoordinatorTest, PreparingSessionProvidersPreferTheEmulator) {
    const auto a = Uuid::generate();
    const auto i = Uuid::generate();
    EXPECT_FALSE(coordinator->preparingDeviceSessionId());
    sim->claim(i);
    EXPECT_EQ(coordinator->preparingDeviceSessionId(), i);
    EXPECT_FALSE(coordinator->preparingAvdSessionId());
    avdService->claim(a);
    EXPECT_EQ(coordinator->preparingDeviceSessionId(), a);
    EXPECT_EQ(coordinator->preparingAvdSessionId(), a);
    avdService->claim(a, false);  // its script is about to start
    EXPECT_EQ(coordinator->preparingDeviceSessionId(), i);
    EXPECT_FALSE(coordinator->preparingAvdSessionId());
}

TEST_F(SessionHandlerCoordinatorTest, ReconciliationMarksOnlyRunsWithoutAnythingAlive) {
    const auto me = Uuid::generate();
    currentUser = me;
    // A simulator's state is known only for tracked devices, so both are tracked before
    // reconciliation asks about them.
    simSupervisor->track({"SIM-ON"});
    simSupervisor->track({"SIM-OFF"});
    const auto other = Uuid::generate();
    const struct {
        const char* name;
        Platform platform;
        TestSessionStatus status;
        std::optional<std::string> device;
        std::optional<std::string> owner;
        // Puts in place the one thing that keeps the row's session alive, such as an open window,
        // a claimed slot or a registered bridge. Rows without it depend on their device, owner and
        // status alone.
        std::function<void(SessionHandlerCoordinatorTest&, const Uuid&)> hold;
        TestSessionStatus expected;
    } cases[] = {
        {"emulator running", Platform::android, TestSessionStatus::running, "RUN", {}, {}, TestSessionStatus::running},
        {"emulator seen by adb, not booted", Platform::android, TestSessionStatus::running, "BOOTING", {}, {},
         TestSessionStatus::running},
        {"emulator gone", Platform::android, TestSessionStatus::running, "GONE", {}, {},
         TestSessionStatus::interrupted},
        {"no AVD name", Platform::android, TestSessionStatus::running, std::nullopt, {}, {},
         TestSessionStatus::interrupted},
        {"window open", Platform::android, TestSessionStatus::running, "GONE", {},
         [](auto& t, const Uuid& id) { t.windows->open.insert(id); }, TestSessionStatus::running},
        {"held by the AVD slot after its device phase", Platform::android, TestSessionStatus::running, "GONE", {},
         [](auto& t, const Uuid& id) { t.avdService->setSlot({id, false}); }, TestSessionStatus::running},
        {"queued iOS run held by the simulator slot while an emulator prepares", Platform::iOS,
         TestSessionStatus::running, "GONE", {},
         [](auto& t, const Uuid& id) {
             // The rows share one fixture and what they hold stays held, so this row relies on the
             // one before it. Moving or removing that row makes this check fail.
             EXPECT_TRUE(t.avdService->slot().sessionId);  // the row above holds it
             t.sim->setSlot({id, true});
         },
         TestSessionStatus::running},
        {"run launched by another coordinator", Platform::android, TestSessionStatus::running, "GONE", {},
         [](auto& t, const Uuid& id) { t.bridges.registerBridge(id, std::make_shared<SessionControlBridge>(t.clock)); },
         TestSessionStatus::running},
        {"finalization pending", Platform::android, TestSessionStatus::running, "GONE", {},
         [](auto& t, const Uuid& id) { t.coordinator->finalizationHandler.finalizationSessionId.set(id); },
         TestSessionStatus::running},
        {"another user's session", Platform::android, TestSessionStatus::running, "GONE", other.toString(), {},
         TestSessionStatus::running},
        {"my session, lower case", Platform::android, TestSessionStatus::running, "GONE", text::lowercased(me.toString()),
         {}, TestSessionStatus::interrupted},
        {"owner not a UUID", Platform::android, TestSessionStatus::running, "GONE", "someone", {},
         TestSessionStatus::running},
        {"simulator booted", Platform::iOS, TestSessionStatus::running, "SIM-ON", {}, {}, TestSessionStatus::running},
        {"simulator shut down", Platform::iOS, TestSessionStatus::running, "SIM-OFF", {}, {},
         TestSessionStatus::interrupted},
        {"completed", Platform::android, TestSessionStatus::completed, "GONE", {}, {}, TestSessionStatus::completed},
        {"created", Platform::android, TestSessionStatus::created, "GONE", {}, {}, TestSessionStatus::created},
    };
    std::vector<Uuid> ids;
    int expectedCount = 0;
    // All sessions are stored and held first and then reconciled in one pass, so the rows also
    // show that one session's hold does not protect another.
    for (const auto& c : cases) {
        ids.push_back(addSession(c.platform, c.status, c.device, c.owner));
        if (c.hold) c.hold(*this, ids.back());
        // Four rows count: the emulator that is gone, the missing AVD name, the owner in lower
        // case and the simulator that is shut down.
        if (c.status == TestSessionStatus::running && c.expected == TestSessionStatus::interrupted) ++expectedCount;
    }

    EXPECT_EQ(coordinator->reconcileStaleRunningSessions(), expectedCount);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(status(ids[i]), cases[i].expected) << cases[i].name;
    // Index 2 is the row with the emulator that is gone; inserting a row above it shifts the
    // index.
    EXPECT_TRUE(log.contains("WARN", "SessionHandlerCoordinator",
                             "♻️ Reconciled stale running session " + ids[2].toString() + " as interrupted"));
    // The emulator is listed by adb without having booted, and that is already enough to keep its
    // session running.
    EXPECT_EQ(avdSupervisor->runtimeState(EmulatorIdentity{"BOOTING"}).kind(), EmulatorRuntimeState::Kind::visibleInAdb);

    // Nobody signed in: owned sessions are never reconciled.
    currentUser.reset();
    const auto mine = addSession(Platform::android, TestSessionStatus::running, "GONE", me.toString());
    // The four sessions from the first pass are no longer running and the rest are still held,
    // alive or owned, so the new session is the only one that could change the count.
    EXPECT_EQ(coordinator->reconcileStaleRunningSessions(), 0);
    EXPECT_EQ(status(mine), TestSessionStatus::running);
}

TEST_F(SessionHandlerCoordinatorTest, ReconciliationSurvivesStoreFailures) {
    const auto a = addSession(Platform::android, TestSessionStatus::running, "GONE");
    const auto b = addSession(Platform::android, TestSessionStatus::running, "GONE");
    repository.failUpdateStatus = true;
    // Limits the failing update to b. Session a must still be marked and counted, so one failure
    // does not end the pass.
    repository.failStatusFor = b;
    EXPECT_EQ(coordinator->reconcileStaleRunningSessions(), 1);
    EXPECT_EQ(status(a), TestSessionStatus::interrupted);
    EXPECT_EQ(status(b), TestSessionStatus::running);
    EXPECT_TRUE(log.contains("ERROR", "SessionHandlerCoordinator",
                             "♻️ Failed to reconcile session " + b.toString() + ": disk full during update status"));

    repository.failFetchAll = true;
    // A failed fetch is logged and reported as a count of zero; it does not reach the caller as an
    // exception.
    EXPECT_EQ(coordinator->reconcileStaleRunningSessions(), 0);
    EXPECT_TRUE(log.contains("ERROR", "SessionHandlerCoordinator",
                             "♻️ reconcileStaleRunningSessions() — failed to fetch sessions: disk full during fetch all"));

    // In the background: the count reaches the caller there.
    repository.failFetchAll = false;
    repository.failUpdateStatus = false;
    std::optional<int> count;
    coordinator->reconcileStaleRunningSessionsInBackground([&](int n) { count = n; });
    // The work is held with the other tasks, so the callback must not have been called yet. After
    // runAll the count is 1: a was marked earlier and only b is still running.
    EXPECT_FALSE(count);
    tasks.runAll();
    EXPECT_EQ(count, 1);
}

TEST_F(SessionHandlerCoordinatorTest, WithoutASimulatorSupervisorARunningIosSessionIsStale) {
    // SIM-ON is booted in the scenario, but with no supervisor there is nobody to confirm it, so
    // the session counts as stale.
    make(false);
    const auto id = addSession(Platform::iOS, TestSessionStatus::running, "SIM-ON");
    EXPECT_EQ(coordinator->reconcileStaleRunningSessions(), 1);
    EXPECT_EQ(status(id), TestSessionStatus::interrupted);
}

TEST_F(SessionHandlerCoordinatorTest, ClosingAFinishedSessionsWindowLeavesAnotherPreparationRunning) {
    const auto finished = addSession(Platform::android, TestSessionStatus::completed, coordinatorAvd("A"));
    const auto preparing = addSession(Platform::android, TestSessionStatus::running, coordinatorAvd("B"));
    const auto iosPreparing = addSession(Platform::iOS, TestSessionStatus::running, "SIM-ON");
    // Both slots belong to other sessions than the one whose window closes. A cancel that ignored
    // the session id would end these two preparations.
    avdService->claim(preparing);
    sim->claim(iosPreparing);

    windows->close(finished);
    queue.sync();

    EXPECT_TRUE(avdService->running());
    EXPECT_TRUE(sim->running());
    // Both services are asked to cancel for the closed session, whatever its platform. The id they
    // get matches neither slot, so nothing stops.
    EXPECT_EQ(avdService->cancelledFor(), std::vector<Uuid>{finished});
    EXPECT_EQ(sim->cancelledFor(), std::vector<Uuid>{finished});
    EXPECT_EQ(runLogTexts(finished),
              std::vector<std::string>{"DRIVER WINDOW CLOSED — user closed the session driver window"});
    EXPECT_EQ(status(finished), TestSessionStatus::completed);
    EXPECT_EQ(status(preparing), TestSessionStatus::running);

    // A created session keeps its status; an unknown id changes nothing.
    const auto created = addSession(Platform::android, TestSessionStatus::created, coordinatorAvd("A"));
    windows->close(created);
    windows->close(Uuid::generate());
    queue.sync();
    EXPECT_EQ(status(created), TestSessionStatus::created);
    EXPECT_EQ(runLogTexts(created),
              std::vector<std::string>{"DRIVER WINDOW CLOSED — user closed the session driver window"});
    // Three windows were closed, but only the finished and the created session reach the service.
    // The unknown id is dropped before that.
    EXPECT_EQ(avdService->cancelledFor().size(), 2u);
}

TEST_F(SessionHandlerCoordinatorTest, ALostEmulatorEndsItsPreparingSessionAndCancelsOnlyItsPreparation) {
    ASSERT_TRUE(emulators.launch(coordinatorAvd("A"), "emulator-5554"));
    const auto android = addSession(Platform::android, TestSessionStatus::running, coordinatorAvd("A"), {}, true);
    const auto ios = addSession(Platform::iOS, TestSessionStatus::running, "SIM-ON", {}, true);
    avdService->claim(android);
    sim->claim(ios);
    // Both monitors run, as they do in use, so the lost emulator can be noticed twice. The checks
    // on the log further down depend on this.
    coordinator->avdMonitor().start();
    coordinator->deviceMonitor().start();
    // The first poll has to see the emulator alive; a later poll that misses it then counts as a
    // loss.
    avdSupervisor->pollNow();
    queue.sync();

    ASSERT_EQ(bed.run("adb", {"-s", "emulator-5554", "emu", "kill"}).exitCode, 0);
    avdSupervisor->pollNow();
    queue.sync();
    // The emulator is missed at second 0 and the grace lasts 30 seconds, so the session is still
    // running at 29 and interrupted at 30. Each advance also waits for the queue.
    advance(29s);
    EXPECT_EQ(status(android), TestSessionStatus::running);  // still preparing: its grace runs
    advance(1s);

    EXPECT_EQ(status(android), TestSessionStatus::interrupted);
    EXPECT_EQ(avdService->cancels(), 1);
    EXPECT_FALSE(avdService->running());
    EXPECT_TRUE(sim->running());
    EXPECT_EQ(sim->cancels(), 0);
    EXPECT_EQ(status(ios), TestSessionStatus::running);
    // The bridge of the lost session is removed and the simulator's stays, so the simulator
    // session can still be controlled.
    EXPECT_TRUE(bridges.bridge(ios));
    EXPECT_FALSE(bridges.bridge(android));
    EXPECT_EQ(completed, std::vector<Uuid>{android});

    const auto texts = runLogTexts(android);
    int closedLines = 0;
    for (const auto& t : texts)
        if (t == "AVD TERMINATED — emulator was closed externally" ||
            t == "DEVICE TERMINATED — device was closed externally")
            ++closedLines;
    // Each monitor has its own wording for the loss. Exactly one of the two lines may appear,
    // followed by the closing line, which gives two lines in all.
    EXPECT_EQ(closedLines, 1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "SESSION TERMINATED — device lost, session marked interrupted");
}

TEST_F(SessionHandlerCoordinatorTest, AClosedDeviceEndsItsSessionStoppedWhenAStopWasRequested) {
    const struct {
        bool stopRequested;
        bool launchedHere;
        TestSessionStatus expected;
        const char* closing;
    } cases[] = {
        {false, true, TestSessionStatus::interrupted, "SESSION TERMINATED — device lost, session marked interrupted"},
        {true, true, TestSessionStatus::stopped, "SESSION STOPPED — device lost while stopping"},
        // Another coordinator of the process launched it: that one ends it.
        {false, false, TestSessionStatus::running, nullptr},
    };
    for (const auto& c : cases) {
        const auto id = addSession(Platform::android, TestSessionStatus::running, "GONE", {}, true);
        // Holding the slot is what marks the session as launched by this coordinator. The bridge
        // alone, which every row has, does not.
        if (c.launchedHere) avdService->setSlot({id, false});
        if (c.stopRequested) bridges.bridge(id)->requestStop(false, false, StopInitiator::operator_);
        // The handler is run on the lifecycle queue. The sync that follows also keeps the captured
        // id alive until the handler has finished.
        queue.async([&] { coordinator->handleAvdClosedExternally(id); });
        queue.sync();
        EXPECT_EQ(status(id), c.expected);
        const auto texts = runLogTexts(id);
        if (!c.closing) {
            // A session that belongs to another coordinator gets no log line and no new status, so
            // that its own coordinator can still end it.
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_GE(texts.size(), 2u);
        // Only the last two lines are compared, so earlier lines in the log do not matter. The
        // reason for the loss has to come just before the closing line.
        EXPECT_EQ(texts[texts.size() - 2], "AVD TERMINATED — emulator was closed externally");
        EXPECT_EQ(texts.back(), c.closing);
    }
}

TEST_F(SessionHandlerCoordinatorTest, ClosingTheWindowDuringARunStopsItThenReleasesOnlyItsEmulator) {
    ASSERT_TRUE(emulators.launch(coordinatorAvd("A"), "emulator-5554"));
    // The second emulator and its session take no part in the run. They are there to show that the
    // release picks the device by its session and does not end every emulator.
    ASSERT_TRUE(emulators.launch(coordinatorAvd("B"), "emulator-5556"));
    const auto id = addSession(Platform::android, TestSessionStatus::running, coordinatorAvd("A"), {}, true);
    const auto other = addSession(Platform::android, TestSessionStatus::running, coordinatorAvd("B"), {}, true);
    const auto bridge = bridges.bridge(id);

    // The landed engine runs the session's script with a step held at its gate.
    testing::ScriptedExecutor executor;
    executor.replies = {testing::ScriptedExecutor::Reply::ok().blocking()};
    BrickExecutionContext context;
    context.platform = Platform::android;
    context.sessionId = id;
    context.logFileURL = *sessions.fetch(id)->logFilePath;
    ManualClock engineClock;
    ScriptExecutionEngine engine(context, executor, engineClock);
    // The engine shares the bridge from the registry, so the stop that the closed window requests
    // there reaches the running script.
    engine.controlBridge = bridge;
    ScriptExecutionResult result;
    // The thread writes into result and uses the engine and the executor, so it is declared after
    // them and would be joined before they are destroyed.
    std::jthread run([&] {
        result = engine.run({ScriptStep(BrickType::tapButton, 0, clock), ScriptStep(BrickType::tapButton, 1, clock)});
    });
    // Returns once the first step has reached the gate. Closing the window earlier could come
    // before the run has begun, and the bridge would then not be running.
    executor.gate.waitForArrivals(1);
    ASSERT_TRUE(bridge->isRunning());

    windows->close(id);
    queue.sync();
    EXPECT_TRUE(bridge->stopRequested.get());
    // A stop by closing the window must not start the next queued case, and the device is to go
    // down after it; the flag below says so.
    EXPECT_FALSE(bridge->advanceQueueOnStop.get());
    EXPECT_TRUE(bridge->deviceStopsAfterStop.get());
    EXPECT_EQ(bridge->stopInitiator.get(), StopInitiator::operator_);
    EXPECT_EQ(tasks.size(), 1u);  // the wait, not yet run
    // The first step is still at the gate, so the stop is only requested. Neither the status nor
    // the emulator may change yet.
    EXPECT_EQ(status(id), TestSessionStatus::running);

    // The first step may now finish. The engine then finds the stop request and reports a stopped
    // run, although a second step was planned.
    executor.gate.open();
    // The join has to come before result is read, because the other thread writes it.
    run.join();
    EXPECT_TRUE(result.stopped);
    // The held task waits for the run to end and then releases the device. The run is already
    // over, so it can go through here without blocking the test.
    tasks.runAll();

    // A was launched as emulator-5554, and that serial is the only one to get a kill. The session
    // on emulator-5556 keeps both its emulator and its bridge.
    EXPECT_EQ(emulators.emuKills(), (std::vector<Args>{{"-s", "emulator-5554", "emu", "kill"}}));
    EXPECT_FALSE(emulators.listed("emulator-5554"));
    EXPECT_TRUE(emulators.listed("emulator-5556"));
    EXPECT_FALSE(bridges.bridge(id));
    EXPECT_TRUE(bridges.bridge(other));
    EXPECT_EQ(logcat.stopped, std::vector<Uuid>{id});
    EXPECT_EQ(status(id), TestSessionStatus::running);  // the run's own completion settles it
    const auto texts = runLogTexts(id);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "DRIVER WINDOW CLOSED — user closed the session driver window");
}

} // namespace
} // namespace kelvora

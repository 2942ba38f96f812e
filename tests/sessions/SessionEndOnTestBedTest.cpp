// Sessions ended on the test bed: the lifecycle queue, the finalization and termination
// handlers and the device monitors over the simulated emulators of the fake adb and emulator.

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
#include "domain/TestSession.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "logs/SessionLogService.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/DeviceMonitor.h"
#include "sessions/SessionDeviceRelease.h"
#include "sessions/SessionFinalizationHandler.h"
#include "sessions/SessionTerminationHandler.h"
#include "support/BackgroundTasks.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SessionEndFakes.h"
#include "testing/SessionLogFile.h"
#include "testing/SimulatedEmulators.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// The scenario, the simulated emulators and the sessions each ask for a name separately, so the
// same base has to give the same name every time within the process.
std::string sessionEndOnTestBedAvd(const std::string& base) { return testing::SimulatedEmulators::uniqueAvd(base); }

// Joins the finalization and termination handlers in both directions, so that a time-out can run
// through to a stopped emulator and a closed log. Time moves through the manual clock, and
// lifecycle work runs on the queue, which has to be drained before results are read.
class SessionEndOnTestBedTest : public ::testing::Test {
protected:
    // Both emulators start out as not running; a test launches the ones it needs.
    SessionEndOnTestBedTest()
        : bed(R"({"android": {"devices": [
                 {"serial": "emulator-5554", "avd": ")" + sessionEndOnTestBedAvd("A") + R"(", "running": false},
                 {"serial": "emulator-5556", "avd": ")" + sessionEndOnTestBedAvd("B") + R"(", "running": false}]}})"),
          adb(testing::FakeToolBed::toolPath("adb").string()) {
        termination.setDeviceRelease(std::make_shared<SessionDeviceRelease>(SessionDeviceRelease::Tools{
                                         bed.androidLocator(), AndroidToolRunner::shell(), toolClock, launched, settings}),
                                     tasks);
        // Ending a session for whatever cause also drops its finalization timers, so no alert
        // comes up later for a session that is gone.
        termination.onCancelFinalizationTimers = [this](const Uuid& id) { finalization.cancelFinalizationTimers(id); };
        // The other direction: when the countdown runs out, the session is terminated and its
        // device stopped. Without this link the finalization handler would have nobody to end the
        // session.
        finalization.onStopAvdAndTerminate = [this](const Uuid& id) {
            termination.stopDeviceAndTerminate(id, TerminationCause::finalized);
        };
    }
    // Jobs on the queue may refer to the handlers. Those are declared after the queue and so are
    // destroyed before it, which means that a job still waiting has to finish here, while the
    // whole fixture is alive.
    ~SessionEndOnTestBedTest() override {
        queue.sync();
    }

    // A kept-alive running session with its log folder and control bridge.
    Uuid addSession(const std::string& avdName, std::int64_t timeout) {
        TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(),
                            Uuid::generate(), TestSessionStatus::running, clock.now());
        session.avdName = avdName;
        session.keepAlive = true;
        session.sessionTimeout = timeout;
        session.startedAt = clock.now();
        const auto setup = SessionLogService::makeLogSetup(session.id, std::nullopt, false, clock);
        session.logFolderPath = setup.folderURL.string();
        session.logFilePath = setup.logFileURL.string();
        sessions.insert(session);
        auto bridge = std::make_shared<SessionControlBridge>(clock);
        bridge->sessionId.set(session.id);
        bridge->logFileURL.set(setup.logFileURL);
        bridge->logFolderURL.set(setup.folderURL);
        bridges.registerBridge(session.id, bridge);
        // Remembered so that TearDown can delete the folder, which is created by the log service
        // and not by the fixture.
        folders.push_back(setup.folderURL);
        // Pending log writes have to land first, as a later write would replace the modification
        // time set below with the real time.
        SessionLogService::writeQueue().sync();
        // Idle time is judged by when the log was last written. The file gets the manual clock's
        // time so that both sides of that comparison use the same time line, converted to the
        // precision the file system type expects.
        std::filesystem::last_write_time(setup.logFileURL,
                                         std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
                                             std::chrono::file_clock::from_sys(clock.now())));
        return session.id;
    }
    // Drains the log writer before reading, otherwise the newest lines could be missing. A file
    // that cannot be read gives an empty text, and the session must exist in the store.
    std::string logText(const Uuid& id) const {
        SessionLogService::writeQueue().sync();
        return readFile(*sessions.fetch(id)->logFilePath).value_or("");
    }
    std::vector<std::string> sidecarTexts(const Uuid& id) const {
        return testing::SessionLogFile::eventTextsOf(*sessions.fetch(id)->logFilePath);
    }
    // Moving the clock makes timers due, and their work goes through the lifecycle queue. Waiting
    // for the queue means a test can check results as soon as this returns.
    void advance(Duration d) {
        clock.advance(d);
        queue.sync();
    }
    void TearDown() override {
        for (const auto& f : folders) std::filesystem::remove_all(f);
    }

    testing::FakeToolBed bed;
    std::string adb;
    TempDir dir{"kelvora-session-end"};
    // Starts at the real time cut to whole seconds. The device release gets the separate toolClock
    // below, so its waits cannot move the time that session timers are measured against.
    ManualClock clock{std::chrono::time_point_cast<std::chrono::seconds>(Clock::system().now())};
    ManualClock toolClock;
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    LaunchedEmulators launched{dir.path() / "launched.json"};
    // Takes the bed and the launched list by name above it, so it has to stay below them.
    testing::SimulatedEmulators emulators{bed, launched, {sessionEndOnTestBedAvd("A"), sessionEndOnTestBedAvd("B")}};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    ScreenshotAnalysisRepository analyses{store};
    testing::FakeLogcat logcat;
    SessionControlRegistry bridges;
    StepProgressRegistry steps;
    testing::InlineTasks tasks;  // the device release runs on the lifecycle queue
    SerialWorkQueue queue{"lifecycle"};
    Scheduler scheduler{clock};
    SessionTerminationHandler termination{{sessions, analyses, logcat, clock, bridges, steps}};
    SessionFinalizationHandler finalization{{sessions, queue, scheduler, clock, settings, bridges}};
    std::vector<std::filesystem::path> folders;
    testing::LogCapture log;
};

TEST_F(SessionEndOnTestBedTest, AnIdleKeptAliveSessionIsFinalizedAndOnlyItsEmulatorStopped) {
    ASSERT_TRUE(emulators.launch(sessionEndOnTestBedAvd("A"), "emulator-5554"));
    ASSERT_TRUE(emulators.launch(sessionEndOnTestBedAvd("B"), "emulator-5556"));
    // A is due after 60 s and B after 120 s, which leaves B running while A is being ended.
    const auto a = addSession(sessionEndOnTestBedAvd("A"), 60);
    const auto b = addSession(sessionEndOnTestBedAvd("B"), 120);
    queue.async([&] {
        finalization.scheduleFinalizationTimeout(a);
        finalization.scheduleFinalizationTimeout(b);
    });
    queue.sync();

    advance(60s);
    ASSERT_TRUE(finalization.showFinalizationAlert.get());
    // Worked out before the clock moves: the countdown starts at 5 and loses one each second, so
    // the session should end 5 s from here.
    const auto endedAt = clock.now() + 5s;
    for (int tick = 0; tick < 5; ++tick) advance(1s);

    EXPECT_FALSE(finalization.showFinalizationAlert.get());
    const auto stored = sessions.fetch(a);
    EXPECT_EQ(stored->status(), TestSessionStatus::interrupted);
    const std::string countdownLine = "FINALIZATION — countdown reached 0, no user action — auto-terminating session";
    const std::string closingLine = "SESSION TERMINATED — session finalized, session marked interrupted";
    const auto text = logText(a);
    EXPECT_NE(text.find(countdownLine), std::string::npos) << text;
    // The reason for the ending has to stand before the closing line in the log.
    EXPECT_LT(text.find(countdownLine), text.find(closingLine));
    EXPECT_EQ(sidecarTexts(a), (std::vector<std::string>{countdownLine, closingLine}));
    const auto folder = std::filesystem::path(*stored->logFolderPath);
    // The whole file is compared, so completedAt must match the fifth tick exactly. Both lists are
    // empty because the test stored no analyses and registered no step tracker.
    EXPECT_EQ(readFile(folder / "execution_metadata.json").value_or(""),
              R"({"analyses":[],"brickTrace":[],"completedAt":")" + formatIso8601(endedAt) +
                  R"(","schemaVersion":1,"sessionId":")" + a.toString() + R"("})");
    const auto report = readFile(folder / "report.html");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->find("device lost"), std::string::npos);
    EXPECT_EQ(stored->reportPath, (folder / "report.html").string());

    // The session was stored with keepAlive set, and its emulator is stopped all the same; the
    // serial is that of A alone.
    EXPECT_EQ(emulators.emuKills(), (std::vector<Args>{{"-s", "emulator-5554", "emu", "kill"}}));
    EXPECT_FALSE(emulators.listed("emulator-5554"));
    EXPECT_TRUE(emulators.listed("emulator-5556"));
    EXPECT_EQ(sessions.fetch(b)->status(), TestSessionStatus::running);
    EXPECT_TRUE(bridges.bridge(b));

    // 60 s and 5 s have passed already, and 55 s more make 120 s. Ending A must not have cancelled
    // or shifted B's timer.
    advance(55s);  // B's own time-out, 120 s after it was armed
    EXPECT_TRUE(finalization.showFinalizationAlert.get());
    EXPECT_EQ(finalization.finalizationSessionId.get(), std::optional(b));
}

TEST_F(SessionEndOnTestBedTest, ALostEmulatorHeardByBothMonitorsEndsItsSessionOnce) {
    ASSERT_TRUE(emulators.launch(sessionEndOnTestBedAvd("A"), "emulator-5554"));
    const auto id = addSession(sessionEndOnTestBedAvd("A"), 600);
    auto tracker = std::make_shared<StepProgressTracker>();
    tracker->setBrickTypes({"launch", "tap", "wait"});
    // One step done, one under way and one not started, so that the trace checked at the end can
    // tell the three apart.
    tracker->setStepStates(
        {StepExecutionState::succeeded(), StepExecutionState::running(), StepExecutionState::pending()});
    steps.registerTracker(tracker, id);

    auto client = std::make_shared<ADBClient>([this] { return adb; });
    auto supervisor = std::make_shared<AvdRuntimeSupervisor>(std::make_shared<EmulatorProbe>(client, 10s), 3s, clock);
    DeviceLivenessRegistry liveness;
    // Both monitors share the same sessions, queue and scheduler, so each of them can react to the
    // same loss.
    const DeviceMonitor::Dependencies deps{sessions, queue, scheduler, bridges};
    SessionAvdMonitor avdMonitor(deps, supervisor);
    DeviceMonitor deviceMonitor(deps, {supervisor}, liveness);
    std::vector<std::vector<BrickTraceEntry>> completed;
    termination.onSessionCompleted = [&](const Uuid&, const std::vector<BrickTraceEntry>& trace) {
        completed.push_back(trace);
    };
    // Both monitors call the same terminate, which is what could end a session twice. The cast
    // gives the list a single pointer type, as the two objects are of different classes.
    for (DeviceMonitor* m : {static_cast<DeviceMonitor*>(&avdMonitor), &deviceMonitor})
        m->setOnTerminateSession([&](const Uuid& s) { termination.terminate(s, TerminationCause::deviceLost); });
    avdMonitor.start();
    deviceMonitor.start();

    // The emulator has to be seen alive once before its disappearance can count as a loss.
    supervisor->pollNow();
    queue.sync();
    EXPECT_EQ(liveness.isAlive(sessionEndOnTestBedAvd("A")), true);

    // A device lost for a moment and back within the wait is kept.
    ASSERT_EQ(bed.run("adb", {"-s", "emulator-5554", "emu", "kill"}).exitCode, 0);
    // This poll notices the loss and the one after the relaunch notices the return, both before
    // the clock is moved.
    supervisor->pollNow();
    ASSERT_TRUE(emulators.launch(sessionEndOnTestBedAvd("A"), "emulator-5554"));
    supervisor->pollNow();
    queue.sync();
    advance(4s);
    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::running);

    // The same loss again, this time without a relaunch, so nothing calls off the termination when
    // the 4 s have passed.
    ASSERT_EQ(bed.run("adb", {"-s", "emulator-5554", "emu", "kill"}).exitCode, 0);
    supervisor->pollNow();
    queue.sync();
    EXPECT_EQ(liveness.isAlive(sessionEndOnTestBedAvd("A")), false);
    advance(4s);

    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::interrupted);
    ASSERT_EQ(completed.size(), 1u);
    // The finished and the running step are in the trace and the pending one is left out. Only the
    // step that was running is marked as hit by the loss.
    ASSERT_EQ(completed[0].size(), 2u);
    EXPECT_FALSE(completed[0][0].deviceLost);
    EXPECT_TRUE(completed[0][1].deviceLost);
    const auto text = logText(id);
    const std::string line = "SESSION TERMINATED — device lost, session marked interrupted";
    EXPECT_NE(text.find(line), std::string::npos);
    // The first and last match are at the same place, so the closing line was written once
    // although two monitors were listening.
    EXPECT_EQ(text.find(line), text.rfind(line));
    // Either monitor may be the one that logs the return, so a message from one of them is enough.
    EXPECT_TRUE(log.contains("INFO", "SessionAvdMonitor", "AVD '" + sessionEndOnTestBedAvd("A") + "' came back after a lost event — not terminating") ||
                log.contains("INFO", "DeviceMonitor", "Device '" + sessionEndOnTestBedAvd("A") + "' came back after a lost event — not terminating"))
        << log.dump();
}

} // namespace
} // namespace kelvora

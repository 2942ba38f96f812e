/*
 * Checks how a run that does not yield to a stop request is forced, and how a screenshot taken on
 * request reaches the disk, the repository and the run log. A wait on the bridge ends when
 * isExecuting falls; past its timeout it forces the stop, which calls the preparation hook, sets
 * forcedStopApplied and writes one line. After ForcedStop::install, requestStop also arms a
 * background watcher that does the same, and a bridge is forced once however many wait. The clocks
 * are virtual, so durations are compared in their time, not in real time.
 */
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/ForcedStop.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "engine/EngineFixture.h"
#include "engine/RunLogCapture.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "sessions/AdhocScreenshot.h"
#include "support/DateTime.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SteppedClock.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;

// Gives each test a bridge on virtual time that logs to runLog and counts calls of its preparation
// hook.
class ForcedStopTest : public ::testing::Test {
protected:
    ForcedStopTest() {
        bridge = std::make_shared<SessionControlBridge>(clock);
        bridge->logFileURL.set(runLog.logFile);
        // The hook captures the fixture and raises a plain int. A test that installs the watcher
        // therefore has to join it before reading the count and before the fixture is destroyed.
        bridge->interruptPreparation.set([this] { ++interruptions; });
    }

    std::vector<std::string> forcedLines() const {
        std::vector<std::string> out;
        // key() still holds the placeholder, so the match works for any number of seconds; en() is
        // the English text with the number filled in.
        for (const auto& e : runLog.events())
            if (e.text.key() == "STOP FORCED — the run did not yield within %@ s") out.push_back(e.text.en());
        return out;
    }

    ManualClock clock;
    testing::RunLogCapture runLog;
    testing::LogCapture appLog;
    std::shared_ptr<SessionControlBridge> bridge;
    int interruptions = 0;
};

TEST_F(ForcedStopTest, TheWaitForcesOnlyARunThatDoesNotYield) {
    struct Case {
        std::string name;
        double timeout;
        std::optional<Duration> yieldsAfter;  // none: never; 0: not running at all
        bool forced;
        Duration minWait, maxWait;
    };
    // A run that never yields is waited for beyond the timeout: 20 s leads to a return at 25 s,
    // and 8 s to one at 10 s, so the grace is 5 s and 2 s. A run that yields at 3 s ends the wait
    // there. Even with nothing running the wait takes 100 ms.
    const std::vector<Case> cases{
        {"yields after 3 s", 20, 3s, false, 3s, 3s + 300ms},
        {"never yields", 20, std::nullopt, true, 25s, 25s + 300ms},
        {"never yields, 8 s", 8, std::nullopt, true, 10s, 10s + 300ms},
        {"not running", 20, 0s, false, 100ms, 100ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A forced stop sticks to its bridge, so each case needs a new one; with a shared bridge
        // the second run that never yields would not be forced again.
        auto fresh = std::make_shared<SessionControlBridge>(clock);
        fresh->logFileURL.set(runLog.logFile);
        int interrupted = 0;
        fresh->interruptPreparation.set([&] { ++interrupted; });
        fresh->isExecuting.set(c.yieldsAfter != 0s);
        const auto start = clock.steadyNow();
        Connection yield;
        if (c.yieldsAfter && *c.yieldsAfter > 0s) {
            // Plays the run: the first movement of the clock at or past the chosen moment clears
            // isExecuting, in the middle of the wait below.
            yield = clock.moved.connect([&, until = start + *c.yieldsAfter](TimePoint) {
                if (clock.steadyNow() >= until) fresh->isExecuting.set(false);
            });
        }
        // runLog is shared by all cases, so just the lines added by this one are counted.
        const auto linesBefore = forcedLines().size();
        testing::LogCapture log;

        ForcedStop::waitUntilStopped(fresh, c.timeout, clock);

        const auto waited = clock.elapsedSince(start);
        EXPECT_GE(waited, c.minWait);
        EXPECT_LE(waited, c.maxWait);
        EXPECT_EQ(fresh->forcedStopApplied.get(), c.forced);
        EXPECT_EQ(interrupted, c.forced ? 1 : 0);
        // The cast makes the text 20, where std::to_string on the double would give 20.000000.
        const auto n = std::to_string(static_cast<int>(c.timeout));
        EXPECT_EQ(forcedLines().size() - linesBefore, c.forced ? 1u : 0u);
        if (c.forced) {
            EXPECT_EQ(forcedLines().back(), "STOP FORCED — the run did not yield within " + n + " s");
            EXPECT_TRUE(log.contains("WARN", "SessionControlBridge",
                                     "waitUntilStopped — no yield within " + n + "s; cancelling the run task"))
                << log.dump();
        } else {
            EXPECT_TRUE(log.messages("WARN", "SessionControlBridge").empty());
        }
    }
}

TEST_F(ForcedStopTest, TheWatcherAndACallerWaitingTogetherForceOnce) {
    // Has to come before requestStop, which would otherwise find no watcher to arm.
    ForcedStop::install(bridge, clock);
    bridge->isExecuting.set(true);
    // On virtual time the watcher may force the stop and clear its handle before the request
    // returns: that the handle was stored is what the request owes.
    std::atomic<bool> stored = false;
    const Connection storing = bridge->forceTask.changed.connect([&] {
        if (bridge->forceTask.get()) stored = true;
    });
    bridge->requestStop(false, false, StopInitiator::operator_);
    ASSERT_TRUE(stored);

    // The watcher and this wait share a bridge and a clock. Either may get to 20 s first, and the
    // counts below must be 1 in both cases.
    ForcedStop::waitUntilStopped(bridge, 20, clock);
    // The watcher clears its own handle and may do so after the wait above has returned, hence the
    // polling. Joining comes next, so that its writes are finished before the counts are read.
    ASSERT_TRUE(testing::eventually([&] { return !bridge->forceTask.get(); }));
    ForcedStopWatchers::shared().joinFinished();

    EXPECT_EQ(forcedLines(), (std::vector<std::string>{"STOP FORCED — the run did not yield within 20 s"}));
    EXPECT_EQ(interruptions, 1);
    EXPECT_EQ(appLog.messages("WARN", "SessionControlBridge").size(), 1u);
    // The forced stop happens once per bridge, whoever waits later.
    ForcedStop::waitUntilStopped(bridge, 20, clock);
    EXPECT_EQ(interruptions, 1);
}

TEST_F(ForcedStopTest, UnregisteringCancelsTheWatcherWithoutForcing) {
    // This clock is not advanced in the test, so the watcher is still waiting when the bridge is
    // unregistered. On the fixture's ManualClock it could reach its timeout and force the stop
    // first.
    testing::SteppedClock stepped;
    SessionControlRegistry registry;
    const auto id = Uuid::generate();
    registry.registerBridge(id, bridge);
    ForcedStop::install(bridge, stepped);
    bridge->isExecuting.set(true);
    bridge->requestStop(false, false, StopInitiator::connector);
    stepped.waitForSleeps(1);  // the watcher is waiting

    registry.unregister(id);
    // The watchers are shared by the whole process, so one left running by another test would also
    // keep this count above 0.
    ASSERT_TRUE(testing::eventually([] { return ForcedStopWatchers::shared().runningCount() == 0; }));
    ForcedStopWatchers::shared().joinFinished();
    EXPECT_FALSE(bridge->forcedStopApplied.get());
    EXPECT_EQ(interruptions, 0);
    EXPECT_TRUE(forcedLines().empty());
}

// Tries the forced stop on a run of the engine in the background, where isExecuting is not set by
// hand.
class ForcedStopEngineTest : public testing::EngineFixture {};

TEST_F(ForcedStopEngineTest, AHungStepIsForcedOnceAndTheWaitersReturnWithinTheGrace) {
    std::stop_source preparation;
    int interruptions = 0;
    // The run holds a token of this stop source, so the interruption reaches it from outside the
    // engine.
    bridge->interruptPreparation.set([&] {
        ++interruptions;
        preparation.request_stop();
    });
    bridge->logFileURL.set(log.logFile);
    // Each wait keeps time of its own, apart from the engine's: whichever forces does so 20 s
    // after it began.
    ManualClock watcherClock;
    ManualClock waits;
    // Either wait may be the one that forces. Expecting began + 20 s for both relies on the two
    // clocks starting at the same moment.
    const auto began = waits.now();
    ForcedStop::install(bridge, watcherClock);
    executor.replies = {testing::ScriptedExecutor::Reply::ok().blocking()};
    auto step = testing::makeStep(BrickType::tapButton, 0);
    // Far above the 20 s of the wait, so that the step's own timeout does not end the hang first.
    step.timeout = 600;
    runInBackground({step}, preparation.get_token());
    // The stop must find the step already blocked; a request made earlier could end the run before
    // it hangs.
    executor.gate.waitForArrivals(1);
    ASSERT_TRUE(bridge->isRunning());
    const auto start = waits.steadyNow();

    bridge->requestStop(false, false, StopInitiator::operator_);  // arms the watcher
    ForcedStop::waitUntilStopped(bridge, 20, waits);              // and a second waiter
    const auto waited = waits.elapsedSince(start);
    // result is read after the run has been joined. A step still blocked would hold the test here.
    joinRun();
    ASSERT_TRUE(testing::eventually([&] { return !bridge->forceTask.get(); }));
    ForcedStopWatchers::shared().joinFinished();

    // Just an upper bound, 20 s of timeout and 5 s of grace: the run may yield soon after it is
    // interrupted and cut the grace short.
    EXPECT_LE(waited, 25s + 100ms);
    EXPECT_EQ(interruptions, 1);
    EXPECT_TRUE(result.stopped);
    const std::string line = "STOP FORCED — the run did not yield within 20 s";
    std::vector<TimePoint> forcedAt;
    for (const auto& e : log.events())
        if (e.text.en() == line) forcedAt.push_back(e.ts);
    // Comparing with a list of one checks the number of lines and the time together.
    EXPECT_EQ(forcedAt, std::vector<TimePoint>{began + 20s});
    const auto text = log.logText();
    EXPECT_NE(text.find(line), std::string::npos);
    // The first and last match are at the same place, so the line is in the file once.
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST(AdhocScreenshotTest, NamesCarryTheSecondAndASuffixWhenTaken) {
    TempDir dir;
    // The 420 ms do not show in the name, and the colons of the time become hyphens: 05:47:19
    // gives 05-47-19Z.
    const auto at = *parseIso8601("2026-12-16T05:47:19Z") + 420ms;
    const auto first = AdhocScreenshot::destination(dir.path(), at);
    EXPECT_EQ(first, dir.path() / "adhoc_2026-12-16T05-47-19Z.png");
    // A name counts as taken once its file exists, so the test writes each file before asking
    // again. The first suffix is -2, as the plain name stands for the first shot.
    testing::writeTextFile(first, "x");
    const auto second = AdhocScreenshot::destination(dir.path(), at);
    EXPECT_EQ(second, dir.path() / "adhoc_2026-12-16T05-47-19Z-2.png");
    testing::writeTextFile(second, "x");
    EXPECT_EQ(AdhocScreenshot::destination(dir.path(), at), dir.path() / "adhoc_2026-12-16T05-47-19Z-3.png");
}

class AdhocScreenshotCaptureTest : public ::testing::Test {
protected:
    // Sets the log file and the folder but no device, so that each test names its own or leaves it
    // out.
    AdhocScreenshotCaptureTest() {
        bridge.logFileURL.set(runLog.logFile);
        bridge.logFolderURL.set(runLog.dir.path());
    }

    std::vector<std::string> pngs() const {
        std::vector<std::string> out;
        // The order of a directory listing is unspecified, so names must be sorted before several
        // are compared.
        for (const auto& e : std::filesystem::directory_iterator(runLog.dir.path()))
            if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
        return out;
    }

    // Fixed so that the file name is known in advance. It stands before bridge because members are
    // built in order of declaration and the bridge takes the clock.
    ManualClock clock{*parseIso8601("2026-12-16T05:47:19Z")};
    testing::RunLogCapture runLog;
    SessionControlBridge bridge{clock};
};

TEST_F(AdhocScreenshotCaptureTest, AnEmulatorCaptureRetriesOnceAndRecordsTheShot) {
    // The device is offline for one call, so the first attempt fails and the retry gets through.
    testing::FakeToolBed bed(R"({"android": {"devices": [{"serial": "emulator-5554", "offlineCalls": 1}]}})");
    ModelStore store(runLog.dir.path() / "default.store");
    auto repository = std::make_shared<ScreenshotAnalysisRepository>(store);
    const auto sessionId = Uuid::generate();
    bridge.sessionId.set(sessionId);
    bridge.screenshotAnalysisRepository.set(repository);
    bridge.serial.set("emulator-5554");
    bridge.adbPath.set(testing::FakeToolBed::toolPath("adb").string());
    testing::LogCapture log;

    const auto saved = AdhocScreenshot::capture(bridge, Origin::mcp, clock);

    ASSERT_TRUE(saved) << log.dump();
    EXPECT_EQ(saved->filename(), "adhoc_2026-12-16T05-47-19Z.png");
    EXPECT_TRUE(std::filesystem::exists(*saved));
    EXPECT_TRUE(log.contains("WARN", "DeviceScreenCapture",
                             " capture() — first attempt failed, device reachable again, retrying once"));
    const auto records = repository->fetchForSession(sessionId);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].imageName, "adhoc_2026-12-16T05-47-19Z.png");
    EXPECT_EQ(records[0].imagePath, saved->string());
    EXPECT_EQ(records[0].screenshotTakenAt, clock.now());
    EXPECT_TRUE(records[0].analysisSuccess);
    // With no analysis made here, the record is a success that carries a placeholder built from
    // the image name and the time.
    EXPECT_EQ(records[0].analysisResultMessage,
              ScreenshotAnalysis::placeholderMessage(records[0].imageName, clock.now()));
    const auto events = runLog.events();
    // One line despite two attempts: the failed first one goes to the application log, not to the
    // run log.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].origin, Origin::mcp);
    EXPECT_EQ(events[0].level, Level::ok);
    EXPECT_EQ(events[0].text.en(), "Screenshot saved: adhoc_2026-12-16T05-47-19Z.png");
}

TEST_F(AdhocScreenshotCaptureTest, ASimulatorShotWithoutRepositoryKeepsFileAndLine) {
    testing::FakeToolBed bed(R"({"ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted"}]}})");
    bridge.sessionId.set(Uuid::generate());
    // Naming a simulator and no serial leads to the iOS tools. The repository stays unset, so
    // there is no record to store, and the capture must succeed all the same.
    bridge.simulatorUDID.set("SIM-1");

    const auto saved = AdhocScreenshot::capture(bridge, Origin::script, clock);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(*saved));
    ASSERT_EQ(runLog.lines().size(), 1u);
    EXPECT_EQ(runLog.events()[0].text.en(), "Screenshot saved: adhoc_2026-12-16T05-47-19Z.png");
}

TEST_F(AdhocScreenshotCaptureTest, NothingWithoutFolderOrDeviceAndAFailureIsLogged) {
    // The folder is set but no device is, and the next call has it the other way round. Both give
    // nothing and write no line, since no capture was tried.
    EXPECT_FALSE(AdhocScreenshot::capture(bridge, Origin::script, clock));  // no device identity
    bridge.serial.set("emulator-5554");
    bridge.logFolderURL.set(std::nullopt);
    // No tool exists at this path, so once the folder is back the last capture is tried and fails,
    // which does write an error line.
    bridge.adbPath.set("/nowhere/adb");
    EXPECT_FALSE(AdhocScreenshot::capture(bridge, Origin::script, clock));  // no folder
    EXPECT_TRUE(runLog.events().empty());

    bridge.logFolderURL.set(runLog.dir.path());
    EXPECT_FALSE(AdhocScreenshot::capture(bridge, Origin::script, clock));
    const auto events = runLog.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, Level::error);
    EXPECT_EQ(events[0].text.en(), "Screenshot failed");
    // A failed capture must not leave an empty or partial image behind.
    EXPECT_TRUE(pngs().empty());
}

} // namespace
} // namespace kelvora

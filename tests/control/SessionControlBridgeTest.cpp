/*
 * Exercises a bridge that carries stop, resume and device stop requests to a run through
 * observable flags, log lines and injected callbacks. The fixture puts counters and a log capture
 * in place of the interruption, the forced stop watcher and the log file, so a test makes a
 * request and then reads flags, counts and events. The later tests add registries that map a
 * session id to its bridge: a device stop has to end with the bridge gone from them, and
 * unregistering cancels the watcher a stop has started.
 */
#include <gtest/gtest.h>

#include "control/LogcatHandover.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "control/StopInitiator.h"
#include "engine/RunLogCapture.h"
#include "logs/RunText.h"
#include "support/Clock.h"

namespace kelvora {
namespace {

using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;

// The first and last positions are pinned together with their raw text, so moving or renaming
// those cases shows up here. Parsing is case sensitive: "connector" is found while "Operator"
// gives nullopt.
TEST(StopInitiatorTest, RawValuesAndMessagesFollowTheCaseOrder) {
    const auto cases = allCases<StopInitiator>();
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(toRaw(cases[0]), "operator");
    EXPECT_EQ(toRaw(cases[3]), "signOut");
    EXPECT_EQ(fromRaw<StopInitiator>("connector"), StopInitiator::connector);
    EXPECT_EQ(fromRaw<StopInitiator>("Operator"), std::nullopt);
    EXPECT_EQ(stoppedStepMessage(StopInitiator::signOut).en(), "Run stopped — the account was signing out");
    EXPECT_EQ(stoppedStepMessage(StopInitiator::operator_).table(), "LogStrings");
}

class SessionControlBridgeTest : public ::testing::Test {
protected:
    // What a stop reaches is wired to this fixture before a test runs. The callbacks capture this,
    // so they must not be called once the fixture is gone.
    SessionControlBridgeTest() {
        bridge = std::make_shared<SessionControlBridge>(clock);
        bridge->logFileURL.set(log.logFile);
        bridge->interruptPreparation.set([this] { ++interruptions; });
        // Starting counts at once, whereas the returned task carries the function that counts a
        // cancellation. forceTask holds the task until the session is unregistered.
        bridge->forcedStopStarter.set([this](SessionControlBridge&) {
            ++watchersStarted;
            return SessionControlBridge::ForceTask([this] { ++watchersCancelled; });
        });
    }

    // clock and log stand before bridge because members are destroyed in reverse order, so the
    // fixture lets go of the bridge first.
    ManualClock clock;
    testing::RunLogCapture log;
    std::shared_ptr<SessionControlBridge> bridge;
    int interruptions = 0;
    int watchersStarted = 0;
    int watchersCancelled = 0;
};

TEST_F(SessionControlBridgeTest, NewBridgeHasTheInitialValues) {
    SessionControlBridge fresh(clock);
    EXPECT_EQ(fresh.stopInitiator.get(), StopInitiator::operator_);
    EXPECT_EQ(fresh.forcedStopTimeout.get(), 20.0);
    EXPECT_FALSE(fresh.abortRequested.get());
    EXPECT_FALSE(fresh.isExecuting.get());
    EXPECT_FALSE(fresh.logFileURL.get().has_value());
}

TEST_F(SessionControlBridgeTest, StopDuringPreparationInterruptsItAndArmsOneWatcher) {
    int abortChanges = 0;
    auto connection = bridge->abortRequested.changed.connect([&](bool) { ++abortChanges; });

    // The two calls pass opposite flags: the first argument ends up in advanceQueueOnStop and the
    // second in deviceStopsAfterStop. The later request overwrites both and the initiator, so
    // false, true, operator becomes true, false, skip.
    bridge->requestStop(false, true, StopInitiator::operator_);
    bridge->requestStop(true, false, StopInitiator::skip);

    EXPECT_TRUE(bridge->abortRequested.get());
    EXPECT_TRUE(bridge->stopRequested.get());
    EXPECT_EQ(abortChanges, 1);  // told only when it changed
    EXPECT_EQ(bridge->stopInitiator.get(), StopInitiator::skip);
    EXPECT_TRUE(bridge->advanceQueueOnStop.get());
    EXPECT_FALSE(bridge->deviceStopsAfterStop.get());
    // Both requests interrupt the preparation, but the second finds a watcher already armed and
    // starts no other.
    EXPECT_EQ(interruptions, 2);
    EXPECT_EQ(watchersStarted, 1);
    const auto events = log.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text.key(), "STOP REQUESTED — by operator");
    EXPECT_EQ(events[0].level, Level::warn);
    EXPECT_EQ(events[0].origin, Origin::script);
    EXPECT_FALSE(events[0].step.has_value());
    EXPECT_EQ(events[1].text.en(), "STOP REQUESTED — skip to next script");
}

TEST_F(SessionControlBridgeTest, StopWhileARunIsUnderWayDoesNotInterruptThePreparation) {
    // Either flag alone marks the run as under way, so each is set by itself for one request:
    // isExecuting first, then isRunInFlight after isExecuting is cleared again.
    bridge->isExecuting.set(true);
    bridge->requestStop(false, false, StopInitiator::connector);
    bridge->isExecuting.set(false);
    bridge->isRunInFlight.set(true);
    bridge->requestStop(false, false, StopInitiator::signOut);
    EXPECT_EQ(interruptions, 0);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "STOP REQUESTED — from the connector");
    EXPECT_EQ(lines[1], "STOP REQUESTED — signing out");
}

TEST_F(SessionControlBridgeTest, RequestsWithoutLogFileChangeFlagsOnly) {
    // The log line needs a file to go to; without one the request still takes effect and is simply
    // not written.
    bridge->logFileURL.set(std::nullopt);
    bridge->requestStop(false, false, StopInitiator::operator_);
    EXPECT_TRUE(bridge->abortRequested.get());
    EXPECT_TRUE(log.events().empty());
}

TEST_F(SessionControlBridgeTest, ResumeSetsTheRequestAndClearsPaused) {
    // The first request comes while nothing has been paused and still raises resumeRequested; the
    // second has a pause to clear.
    bridge->requestResume();
    EXPECT_TRUE(bridge->resumeRequested.get());
    EXPECT_FALSE(bridge->isPaused.get());
    bridge->isPaused.set(true);
    bridge->requestResume();
    EXPECT_FALSE(bridge->isPaused.get());
}

TEST_F(SessionControlBridgeTest, DeviceStopOfASimulatorShutsItDownAndUnregisters) {
    const auto id = Uuid::generate();
    std::vector<std::string> shutdowns;
    int killed = 0;
    bridge->shutdownSimulator = [&](const std::string& udid) { shutdowns.push_back(udid); };
    bridge->killEmulator = [&](const std::string&, const std::string&) { ++killed; };
    // Both identities are set at once to show the order of choice: the simulator is shut down and
    // the emulator is left alone, though its serial and adb path would be enough for a kill.
    bridge->simulatorUDID.set("SIM-1");
    bridge->serial.set("emulator-5554");
    bridge->adbPath.set("/sdk/adb");
    bridge->sessionId.set(id);
    auto& registry = SessionControlRegistry::shared();
    registry.registerBridge(id, bridge);

    bridge->requestDeviceStop(Origin::mcp);

    EXPECT_EQ(shutdowns, std::vector<std::string>{"SIM-1"});
    EXPECT_EQ(killed, 0);
    EXPECT_FALSE(bridge->simulatorUDID.get().has_value());
    EXPECT_FALSE(bridge->serial.get().has_value());
    EXPECT_EQ(registry.bridge(id), nullptr);
    const auto events = log.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].origin, Origin::mcp);
    EXPECT_EQ(events[0].text.en(), "MCP STOP — Claude requested emulator/simulator stop");
}

TEST_F(SessionControlBridgeTest, DeviceStopOfAnEmulatorKillsIt) {
    std::vector<std::string> kills;
    bridge->killEmulator = [&](const std::string& adb, const std::string& s) { kills.push_back(adb + " " + s); };
    bridge->serial.set("emulator-5554");
    bridge->adbPath.set("/sdk/adb");
    bridge->requestDeviceStop(Origin::script);
    EXPECT_EQ(kills, std::vector<std::string>{"/sdk/adb emulator-5554"});
    // The origin picks the wording: script is logged as an operator stop, mcp as an MCP stop.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"OPERATOR STOP — user requested emulator/simulator stop"});
}

TEST_F(SessionControlBridgeTest, DeviceStopWithoutIdentityStillUnregisters) {
    const auto id = Uuid::generate();
    bridge->sessionId.set(id);
    bridge->serial.set("emulator-5554");  // no adb path: nothing to kill with
    int killed = 0;
    bridge->killEmulator = [&](const std::string&, const std::string&) { ++killed; };
    SessionControlRegistry::shared().registerBridge(id, bridge);
    bridge->requestDeviceStop(Origin::script);
    EXPECT_EQ(killed, 0);
    // Having nothing to kill with keeps neither the serial nor the registration in place.
    EXPECT_FALSE(bridge->serial.get().has_value());
    EXPECT_EQ(SessionControlRegistry::shared().bridge(id), nullptr);
}

// The application keeps its own registry: a device stop leaves that one, so nothing reads the
// session's device as still held afterwards.
TEST_F(SessionControlBridgeTest, DeviceStopLeavesTheRegistryThatHoldsTheBridge) {
    const auto id = Uuid::generate();
    bridge->sessionId.set(id);
    bridge->serial.set("emulator-5554");
    bridge->adbPath.set("/sdk/adb");
    bridge->killEmulator = [](const std::string&, const std::string&) {};
    // A local registry, apart from the shared one, so the bridge has to leave the registry it was
    // registered with, and that registry's callback has to fire once.
    SessionControlRegistry own;
    std::vector<Uuid> ended;
    own.setOnControlEnded([&ended](const Uuid& sessionId) { ended.push_back(sessionId); });
    own.registerBridge(id, bridge);
    bridge->requestDeviceStop(Origin::script);
    EXPECT_EQ(own.bridge(id), nullptr);
    EXPECT_EQ(ended, std::vector<Uuid>{id});
}

// Killing the emulator ends its logcat stream: the capture is told first that the end is asked
// for, so it is not reported as a breakage.
TEST_F(SessionControlBridgeTest, DeviceStopTellsTheLogcatCaptureBeforeTheKill) {
    // Answers that a capture exists and is live, so the device stop has a stream end to announce.
    // This class and the kill callback append to one vector, which is what makes their order
    // visible.
    struct Capture final : LogcatHandover {
        std::vector<std::string>* events = nullptr;
        bool hasCapture(const Uuid&) const override { return true; }
        bool isStreamLive(const Uuid&) const override { return true; }
        void expectStreamEnd(const Uuid&) override { events->push_back("expect end"); }
        void forgetExpectedStreamEnd(const Uuid&) override {}
        void restartCapture(const Uuid&, const std::optional<std::string>&, const std::optional<std::string>&,
                            const RunText&) override {}
        void pauseAppScopedCapture(const Uuid&, const RunText&) override {}
    };
    std::vector<std::string> events;
    auto capture = std::make_shared<Capture>();
    capture->events = &events;
    bridge->logcatCapture = capture;
    bridge->sessionId.set(Uuid::generate());
    bridge->serial.set("emulator-5554");
    bridge->adbPath.set("/sdk/adb");
    bridge->killEmulator = [&events](const std::string&, const std::string&) { events.push_back("kill"); };
    bridge->requestDeviceStop(Origin::script);
    EXPECT_EQ(events, (std::vector<std::string>{"expect end", "kill"}));
}

TEST_F(SessionControlBridgeTest, UnregisterCancelsTheWatcherAndTellsOnce) {
    SessionControlRegistry registry;
    std::vector<Uuid> ended;
    registry.setOnControlEnded([&](const Uuid& id) { ended.push_back(id); });
    const auto id = Uuid::generate();
    // An id that was never registered is ignored and not reported as ended.
    registry.unregister(id);
    EXPECT_TRUE(ended.empty());

    registry.registerBridge(id, bridge);
    bridge->requestStop(false, false, StopInitiator::operator_);
    ASSERT_TRUE(bridge->forceTask.get());
    registry.unregister(id);
    // The second call finds nothing under the id, so the watcher is cancelled once and the end is
    // told once.
    registry.unregister(id);

    EXPECT_EQ(ended, std::vector<Uuid>{id});
    EXPECT_EQ(watchersCancelled, 1);
    EXPECT_FALSE(bridge->forceTask.get());
    EXPECT_EQ(registry.bridge(id), nullptr);
}

TEST_F(SessionControlBridgeTest, RegisterReplacesTheBridgeOfTheSameSession) {
    SessionControlRegistry registry;
    const auto id = Uuid::generate();
    auto other = std::make_shared<SessionControlBridge>(clock);
    registry.registerBridge(id, bridge);
    registry.registerBridge(id, other);
    EXPECT_EQ(registry.bridge(id), other);
}

} // namespace
} // namespace kelvora

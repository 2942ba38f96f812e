/*
 * Feeds scripted device events to DeviceMonitor and SessionAvdMonitor and checks which running
 * sessions they end, which preparations they cancel and what they log. An event travels from a
 * supervisor's signal to a monitor, whose work lands on a serial queue, so the helpers drain that
 * queue before a test looks at the result. A lost event is settled only after a wait on the manual
 * clock, which the tests move by hand. The last two tests replace the fake supervisor with
 * AvdRuntimeSupervisor over a scripted probe, so there a loss comes from the difference between
 * two polls.
 */
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/DeviceLivenessRegistry.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "domain/DeviceSupervisorProtocol.h"
#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/DeviceMonitor.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using E = DeviceLifecycleEvent;

// A supervisor whose events and states the test sets.
class FakeSupervisor final : public DeviceSupervisorProtocol {
public:
    explicit FakeSupervisor(Platform platform) : platform_(platform) {}
    Platform platform() const override { return platform_; }
    // A device that was never set reads as unknown rather than as stopped. The lock lets a test
    // change states while another thread asks for one.
    DeviceRuntimeState runtimeState(const std::string& deviceId) const override {
        std::lock_guard lock(mutex_);
        const auto it = states_.find(deviceId);
        return it == states_.end() ? DeviceRuntimeState::unknown() : it->second;
    }
    Connection deviceLifecycleEvents(std::function<void(const DeviceLifecycleEvent&)> slot) override {
        return events_.connect(std::move(slot));
    }
    void setState(const std::string& name, DeviceRuntimeState state) {
        std::lock_guard lock(mutex_);
        // Overwrites an earlier entry, since a test moves the same device from lost to running; a
        // plain insert would keep the old state.
        states_.insert_or_assign(name, std::move(state));
    }
    // Sends the event only and leaves states_ as it is, so a test that needs a matching
    // runtimeState must call setState as well. The mutex is not held here, so a slot may call
    // runtimeState without locking itself out.
    void emit(const DeviceLifecycleEvent& event) { events_.emit(event); }

private:
    Platform platform_;
    mutable std::mutex mutex_;
    std::map<std::string, DeviceRuntimeState> states_;
    Signal<const DeviceLifecycleEvent&> events_;
};

// Emulator snapshots the test sets, as adb would list them.
class ScriptedProbe final : public EmulatorProbing {
public:
    // Hands out a copy made under the lock and ignores the stop token. The list stays until the
    // next set, so repeated polls see the same emulators.
    std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token) override {
        std::lock_guard lock(mutex_);
        return snapshots;
    }
    void set(std::vector<EmulatorSnapshot> s) {
        std::lock_guard lock(mutex_);
        snapshots = std::move(s);
    }

private:
    std::mutex mutex_;
    std::vector<EmulatorSnapshot> snapshots;
};

// Holds the real repository, queue, scheduler and registries around a monitor that listens to one
// fake supervisor per platform. Tests read the callbacks' effects from terminated and cancelled.
class DeviceMonitorTest : public ::testing::Test {
protected:
    DeviceMonitorTest() {
        android = std::make_shared<FakeSupervisor>(Platform::android);
        ios = std::make_shared<FakeSupervisor>(Platform::iOS);
        monitor = std::make_unique<DeviceMonitor>(deps(), std::vector<std::shared_ptr<DeviceSupervisorProtocol>>{android, ios},
                                                  liveness);
        // The callbacks go in before start, so the first event already finds them in place.
        wire(*monitor);
        monitor->start();
    }
    ~DeviceMonitorTest() override {
        // The monitor goes first so that it adds no more work, then sync lets the queued work
        // finish. That work may write to terminated or cancelled, which are destroyed before the
        // queue because they are declared after it.
        monitor.reset();
        queue.sync();
    }

    // Monitors built in the tests take these same objects too, so they share one queue, one clock
    // and one set of sessions with the fixture.
    DeviceMonitor::Dependencies deps() { return {sessions, queue, scheduler, bridges}; }

    // Terminating saves the new status, as the owner's termination does.
    void wire(DeviceMonitor& m) {
        // Reads preparing at the time of the call, so a test can name the preparing session after
        // the monitor has started.
        m.setPreparingSessionIdProvider([this] { return preparing; });
        m.setOnTerminateSession([this](const Uuid& id) {
            terminated.push_back(id);
            // Without this update the session would still be stored as running, and a later event
            // for the same device would end it again.
            sessions.updateStatus(id, TestSessionStatus::interrupted);
        });
        // Only records the id. The stored status changes through the terminate callback alone, so
        // a cancelled preparation must be terminated as well.
        m.setOnCancelPreparation([this](const Uuid& id) { cancelled.push_back(id); });
    }

    // Android sessions are tied to a device by avd and iOS ones by udid; callers leave the other
    // one empty. The session is stamped with the manual clock's time, so two sessions have a
    // definite order only if the clock moves between the calls.
    Uuid addSession(Platform platform, std::optional<std::string> avd, std::optional<std::string> udid,
                    TestSessionStatus status = TestSessionStatus::running) {
        TestSession session(Uuid::generate(), platform, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(), status,
                            clock.now());
        session.avdName = std::move(avd);
        session.simulatorUdid = std::move(udid);
        sessions.insert(session);
        return session.id;
    }

    // Returns once the queue has handled the event, so expectations can follow directly.
    void emit(FakeSupervisor& s, const E& event) {
        s.emit(event);
        queue.sync();
    }
    // Moving the clock makes scheduled checks due, and the sync then waits for the work they leave
    // on the queue.
    void advance(Duration d) {
        clock.advance(d);
        queue.sync();
    }

    // The order of these members matters: the repository, the scheduler and the monitor are built
    // from members declared above them, and destruction runs the other way round.
    TempDir dir{"kelvora-monitor"};
    ManualClock clock;
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    SerialWorkQueue queue{"lifecycle"};
    Scheduler scheduler{clock};
    SessionControlRegistry bridges;
    DeviceLivenessRegistry liveness;
    std::shared_ptr<FakeSupervisor> android;
    std::shared_ptr<FakeSupervisor> ios;
    // The id the monitor is told is being prepared; empty means that no session is.
    std::optional<Uuid> preparing;
    std::vector<Uuid> terminated;
    std::vector<Uuid> cancelled;
    testing::LogCapture log;
    std::unique_ptr<DeviceMonitor> monitor;
};

// Five sessions are stored and two qualify: the others are already completed, on another AVD, or
// on another platform.
TEST_F(DeviceMonitorTest, AStoppedEmulatorEndsItsRunningSessionsOnly) {
    const auto older = addSession(Platform::android, "Pixel_7", std::nullopt);
    // Gives the second session a later time, so the newest-first order expected below is well
    // defined.
    clock.advance(1s);
    const auto newer = addSession(Platform::android, "Pixel_7", std::nullopt);
    addSession(Platform::android, "Pixel_7", std::nullopt, TestSessionStatus::completed);
    addSession(Platform::android, "Pixel_8", std::nullopt);
    // A simulator whose UDID happens to equal the AVD name is another device.
    addSession(Platform::iOS, std::nullopt, "Pixel_7");

    emit(*android, E::stopped("Pixel_7", Platform::android));

    EXPECT_EQ(terminated, (std::vector<Uuid>{newer, older}));
    EXPECT_TRUE(log.contains("WARN", "DeviceMonitor",
                             "Device 'Pixel_7' (Android) is no longer running — auto-terminating session " +
                                 newer.toString()))
        << log.dump();
    EXPECT_TRUE(log.contains("DEBUG", "DeviceMonitor",
                             "Received terminal event for Android device 'Pixel_7': " +
                                 E::stopped("Pixel_7", Platform::android).description()));
    // The same event also reaches the liveness registry, whether or not a session had to end.
    EXPECT_EQ(liveness.isAlive("Pixel_7"), false);
    EXPECT_TRUE(cancelled.empty());
}

// An empty answer means the device was never heard of, which differs from false. A device counts
// as not alive from stopping onwards, before it has stopped. No session is stored here, so nothing
// can be terminated.
TEST_F(DeviceMonitorTest, TheRegistryKeepsTheLastStateOfEveryDevice) {
    EXPECT_EQ(liveness.isAlive("SIM-1"), std::nullopt);
    emit(*ios, E::bootCompleted("SIM-1", "SIM-1", Platform::iOS));
    EXPECT_EQ(liveness.isAlive("SIM-1"), true);
    emit(*ios, E::stopping("SIM-1", "SIM-1", Platform::iOS));
    EXPECT_EQ(liveness.isAlive("SIM-1"), false);
    EXPECT_TRUE(terminated.empty());
}

// A lost event alone ends nothing: the monitor waits, asks the supervisor for the state again and
// ends the session only if the device is still gone. The wait is 4s for a running session and 30s
// for a preparing one.
TEST_F(DeviceMonitorTest, ALostDeviceIsCheckedAgainAfterItsWait) {
    struct Case {
        std::string name;
        bool preparingSession;
        bool comesBack;
        Duration wait;
    };
    const std::vector<Case> cases{
        {"running, back", false, true, 4s},
        {"running, gone", false, false, 4s},
        {"preparing, back", true, true, 30s},
        {"preparing, gone", true, false, 30s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminated.clear();
        cancelled.clear();
        // The pointer difference is the case's index, giving AVD_0 to AVD_3; it works only because
        // c is a reference into cases. A name of its own keeps a case apart from sessions that
        // earlier cases left running.
        const auto avd = "AVD_" + std::to_string(&c - cases.data());
        const auto id = addSession(Platform::android, avd, std::nullopt);
        preparing = c.preparingSession ? std::optional(id) : std::nullopt;
        // Set before the event and left alone in the "gone" cases, so the later check still finds
        // the device lost.
        android->setState(avd, DeviceRuntimeState::lost("emulator-5554"));
        // Collects this case's messages only, which allows the exact comparison below.
        testing::LogCapture caseLog;

        emit(*android, E::lost(avd, "emulator-5554", Platform::android));
        emit(*android, E::lost(avd, "emulator-5554", Platform::android));  // one check per device
        if (c.comesBack) android->setState(avd, DeviceRuntimeState::running("emulator-5554"));
        // Stops just short of the deadline, at 3.9s of 4s or 29.9s of 30s, to show that the check
        // does not come early.
        advance(c.wait - 100ms);
        EXPECT_TRUE(terminated.empty());
        advance(100ms);

        if (c.comesBack) {
            EXPECT_TRUE(terminated.empty());
            EXPECT_EQ(caseLog.messages("INFO", "DeviceMonitor"),
                      (std::vector<std::string>{"Device '" + avd + "' came back after a lost event — not terminating"}));
        } else {
            // Exactly one id, although the lost event was sent twice.
            EXPECT_EQ(terminated, std::vector<Uuid>{id});
            EXPECT_EQ(cancelled, c.preparingSession ? std::vector<Uuid>{id} : std::vector<Uuid>{});
            if (c.preparingSession) {
                EXPECT_TRUE(caseLog.contains("WARN", "DeviceMonitor",
                                             "Device '" + avd +
                                                 "' lost while preparing and not back — cancelling preparation & "
                                                 "terminating session " + id.toString()));
            }
        }
        // Neither outcome may leave a check behind, or it would fire during the next case.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
    // No running session on the device: nothing waits.
    emit(*android, E::lost("Nobody", std::nullopt, Platform::android));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// While a session prepares, terminal events are counted instead of acted on, and ten are
// tolerated. Stopped and failed events share one count, and an appeared event sets it back. Here
// four misses are counted, the count restarts, ten more follow, and the next event ends the
// session.
TEST_F(DeviceMonitorTest, APreparingSessionSurvivesTenTerminalEvents) {
    const auto id = addSession(Platform::android, "Pixel_7", std::nullopt);
    preparing = id;
    for (int i = 0; i < 4; ++i) emit(*android, E::stopped("Pixel_7", Platform::android));
    emit(*android, E::appeared("Pixel_7", "emulator-5554", Platform::android));  // restarts the count
    for (int i = 0; i < 10; ++i) emit(*android, E::failed("Pixel_7", "crashed", Platform::android));
    EXPECT_TRUE(terminated.empty());

    std::vector<std::string> expected;
    for (int n = 1; n <= 4; ++n) expected.push_back("Session " + id.toString() + " preparing -- device miss " +
                                                    std::to_string(n) + "/10, waiting...");
    for (int n = 1; n <= 10; ++n) expected.push_back("Session " + id.toString() + " preparing -- device miss " +
                                                     std::to_string(n) + "/10, waiting...");
    std::vector<std::string> misses;
    // The monitor logs other debug lines for these events too, so only the miss lines are kept.
    for (const auto& m : log.messages("DEBUG", "DeviceMonitor"))
        if (m.find("miss") != std::string::npos) misses.push_back(m);
    EXPECT_EQ(misses, expected);

    // The eleventh terminal event since the restart, one more than the ten allowed.
    emit(*android, E::stopped("Pixel_7", Platform::android));
    EXPECT_EQ(terminated, std::vector<Uuid>{id});
    EXPECT_EQ(cancelled, std::vector<Uuid>{id});
    EXPECT_TRUE(log.contains("WARN", "DeviceMonitor",
                             "Device 'Pixel_7' not found after 10 events — cancelling preparation & terminating session " +
                                 id.toString()));
}

// While its bridge says that a session restarts its own emulator, stops of that emulator must not
// end the session.
TEST_F(DeviceMonitorTest, ASelfCyclingSessionAndASecondStartAreLeftAlone) {
    const auto id = addSession(Platform::android, "Pixel_7", std::nullopt);
    auto bridge = std::make_shared<SessionControlBridge>(clock);
    bridge->selfManagedEmulatorCycle.set(true);
    // The bridge is registered under the session's id, which ties the flag to this session.
    bridges.registerBridge(id, bridge);
    // Twelve events exceed the ten-miss allowance of a preparing session, so the flag, not that
    // count, is what keeps the session going.
    for (int i = 0; i < 12; ++i) emit(*android, E::stopped("Pixel_7", Platform::android));
    EXPECT_TRUE(terminated.empty());
    EXPECT_TRUE(log.contains("DEBUG", "DeviceMonitor",
                             "Session " + id.toString() +
                                 " is self-cycling its device (clean-launch) — skipping auto-terminate"));

    testing::LogCapture again;
    // Starting a running monitor again must log nothing and add no second subscription.
    monitor->start();
    EXPECT_TRUE(again.category("DeviceMonitor").empty());
    // With the flag cleared the next stop ends the session at once, as it is not in preparation
    // and has no misses to use up.
    bridge->selfManagedEmulatorCycle.set(false);
    emit(*android, E::stopped("Pixel_7", Platform::android));
    EXPECT_EQ(terminated, std::vector<Uuid>{id});  // one subscription, one termination
}

// Two monitors listen to one supervisor and both see the loss. Whichever acts first marks the
// session interrupted, and the other must then find nothing left to end.
TEST_F(DeviceMonitorTest, BothMonitorsHearingOneEmulatorEndItsSessionOnce) {
    auto probe = std::make_shared<ScriptedProbe>();
    auto supervisor = std::make_shared<AvdRuntimeSupervisor>(probe, 3s, clock);
    // Replaces the fixture's monitor, which listened to the fakes, with one that hears the same
    // supervisor as avdMonitor.
    monitor = std::make_unique<DeviceMonitor>(deps(), std::vector<std::shared_ptr<DeviceSupervisorProtocol>>{supervisor},
                                              liveness);
    wire(*monitor);
    SessionAvdMonitor avdMonitor(deps(), supervisor);
    std::vector<std::string> enders;
    avdMonitor.setOnTerminateSession([&](const Uuid& id) {
        enders.push_back("avd");
        sessions.updateStatus(id, TestSessionStatus::interrupted);
    });
    // Overrides the callback set by wire, so that enders shows which monitor ended the session.
    monitor->setOnTerminateSession([&](const Uuid& id) {
        enders.push_back("device");
        sessions.updateStatus(id, TestSessionStatus::interrupted);
    });
    avdMonitor.start();
    monitor->start();
    const auto id = addSession(Platform::android, "Pixel_7", std::nullopt);

    probe->set({EmulatorSnapshot{"emulator-5554", "Pixel_7", true, true, false}});
    // The first poll must see the emulator running, because a loss is reported only against an
    // earlier sighting.
    supervisor->pollNow();
    probe->set({});
    supervisor->pollNow();  // running -> lost
    queue.sync();
    advance(4s);

    EXPECT_EQ(enders.size(), 1u);
    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::interrupted);
    // Adds up both monitors' warnings, so the test does not depend on which of them comes first.
    const auto warnings = log.messages("WARN", "SessionAvdMonitor").size() + log.messages("WARN", "DeviceMonitor").size();
    EXPECT_EQ(warnings, 1u) << log.dump();
    EXPECT_TRUE(log.contains("DEBUG", "SessionAvdMonitor",
                             "🔔 Received terminal event for AVD 'Pixel_7': lost(Pixel_7, emulator-5554)"))
        << log.dump();
    EXPECT_TRUE(log.contains("INFO", "SessionAvdMonitor", "SessionAvdMonitor started (event-driven)"));
}

// For this monitor, being listed is enough to count as back, even before the boot has finished.
// The fixture's own monitor hears only the fakes, which stay silent here, so terminated is filled
// by avdMonitor alone.
TEST_F(DeviceMonitorTest, TheAvdMonitorCountsAnEmulatorListedAgainAsBack) {
    auto probe = std::make_shared<ScriptedProbe>();
    auto supervisor = std::make_shared<AvdRuntimeSupervisor>(probe, 3s, clock);
    SessionAvdMonitor avdMonitor(deps(), supervisor);
    wire(avdMonitor);
    avdMonitor.start();
    const auto id = addSession(Platform::android, "Pixel_7", std::nullopt);
    // Shares its identifier with the AVD but is an iOS session, so it must not appear in
    // terminated.
    addSession(Platform::iOS, std::nullopt, "Pixel_7");

    probe->set({EmulatorSnapshot{"emulator-5554", "Pixel_7", true, true, false}});
    supervisor->pollNow();
    probe->set({});
    supervisor->pollNow();  // lost
    probe->set({EmulatorSnapshot{"emulator-5554", "Pixel_7", true, false, false}});
    supervisor->pollNow();  // listed again, not booted
    queue.sync();
    advance(4s);
    EXPECT_TRUE(terminated.empty());
    EXPECT_TRUE(log.contains("INFO", "SessionAvdMonitor", "AVD 'Pixel_7' came back after a lost event — not terminating"))
        << log.dump();

    // A second loss after the recovery gets its own full wait, and this time the emulator stays
    // away.
    probe->set({});
    supervisor->pollNow();
    queue.sync();
    advance(4s);
    EXPECT_EQ(terminated, std::vector<Uuid>{id});
    EXPECT_TRUE(log.contains("WARN", "SessionAvdMonitor",
                             "💀 AVD 'Pixel_7' is no longer running — auto-terminating session " + id.toString()));
}

} // namespace
} // namespace kelvora

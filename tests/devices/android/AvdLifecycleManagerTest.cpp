/*
 * Drives AvdLifecycleManager from both sides: supervisor events that change the AVD list, and user
 * actions that start, stop, wipe or cancel an emulator. The manager reads the list through a
 * status provider and writes it back through an updater, both bound to the fixture's status_.
 * Actions update the list first and leave slower work to posted tasks, while events also schedule
 * a delayed refresh. Most tests use scripted tools, a manual clock and a task queue, so nothing
 * moves until clock_ is advanced or tasks_ is run; the last two launch fake emulator processes and
 * run tasks inline.
 */
#include <gtest/gtest.h>

#include <deque>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/avd/AvdLifecycleManager.h"
#include "testing/QueuedTasks.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ok;
using S = EmulatorRuntimeState;
using Result = ShellProcessRunner::ProcessResult;

using testing::QueuedTasks;

// Runs the task inside post, so an action's background part has finished when the action returns.
// The default stop token has no stop source, so such a task cannot be cancelled.
class InlineTasks final : public BackgroundTasks {
public:
    void post(Task task) override { task(std::stop_token{}); }
};

// Reports no emulators. The tests here do not poll, so the supervisor's state changes through
// overrides alone, made by a test or by the manager.
class NoProbe final : public EmulatorProbing {
public:
    std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token) override { return {}; }
};

class AvdLifecycleManagerTest : public ::testing::Test {
protected:
    // The scripted SDK folder and the emulator listing start out agreeing on two AVDs. The handler
    // captures this and reads listed_, devices_ and names_ on each call, so a test can change them
    // midway. The updater counts writes, which lets a test prove that a refused action left the
    // list alone.
    AvdLifecycleManagerTest() {
        sdk_.addAvd("Pixel_7");
        sdk_.addAvd("Tablet");
        listed_ = "Pixel_7\nTablet\n";
        runner_.setHandler([this](const auto& c) { return answer(c); });
        manager_.setStatusProvider([this] { return status_; });
        manager_.setStatusUpdater([this](const AvdStatus& s) {
            status_ = s;
            ++writes_;
        });
    }

    // Stands in for both command line tools by looking at the arguments. The size test comes first
    // because it guards the indexed reads after it, and it also separates the five-argument name
    // query, whose second argument is the serial, from the four-argument kill command, which falls
    // through to the plain OK.
    Result answer(const testing::ScriptedToolRunner::Call& c) {
        const auto& a = c.arguments;
        if (a == std::vector<std::string>{"-list-avds"}) return ok(listed_);
        // devices_ stays empty in these tests, so a refresh finds no attached emulator and reports
        // the AVDs as not running.
        if (a == std::vector<std::string>{"devices"}) return ok("List of devices attached\n" + devices_);
        if (a.size() == 5 && a[2] == "emu" && a[3] == "avd") return ok(names_[a[1]] + "\r\nOK\r\n");
        return ok("OK\r\n");
    }

    // With an empty config the display name falls back to the AVD name. fromConfig has no
    // parameter named for the stop mark here, so it is set afterwards.
    AvdInfo record(const std::string& name, bool running, std::optional<std::string> serial = std::nullopt,
                   bool stopping = false) {
        AvdInfo a = AvdInfo::fromConfig(name, {}, running, false, std::move(serial), (sdk_.avdHome() / (name + ".avd")).string());
        a.isStopping = stopping;
        return a;
    }
    // The reference points into the list held by status_, so it lasts only until the next status
    // write. Fetch the record again after an action or a refresh instead of keeping it.
    const AvdInfo& get(const std::string& name) {
        for (const auto& a : status_.avds())
            if (a.name == name) return a;
        throw std::runtime_error("no " + name);
    }
    // Counts refreshes by their exact log text, so rewording that message makes the tests that
    // expect a refresh fail.
    int refreshes() {
        int n = 0;
        for (const auto& m : log_.messages("INFO", "AvdLifecycle"))
            if (m == "⏱️ Executing one-shot AVD refresh") ++n;
        return n;
    }

    testing::FakeAndroidSdk sdk_;
    testing::ScriptedToolRunner runner_;
    ManualClock clock_;
    // Members are initialised in the order they are declared, so clock_ must stay above the
    // scheduler and supervisor built on it, and those, with the runner and the task queue, above
    // manager_.
    Scheduler scheduler_{clock_};
    std::shared_ptr<QueuedTasks> tasks_ = std::make_shared<QueuedTasks>();
    AvdRuntimeSupervisor supervisor_{std::make_shared<NoProbe>(), 3s, clock_};
    testing::LogCapture log_;
    AvdLifecycleManager manager_{supervisor_, sdk_.locator(), runner_, scheduler_, tasks_};
    AvdStatus status_;
    int writes_ = 0;
    std::string listed_, devices_;
    std::map<std::string, std::string> names_;
};

TEST_F(AvdLifecycleManagerTest, StartOnceStopQuietlyWithoutSubscription) {
    // Stopping without a subscription must be silent, so the log is checked before start writes
    // its first line. The second start must not subscribe again, or each event would be handled
    // twice.
    manager_.stop();
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});
    manager_.start();
    manager_.start();
    EXPECT_EQ(log_.messages("INFO", "AvdLifecycle"), std::vector<std::string>{"👁️ Starting supervisor event subscription"});
    manager_.stop();
    EXPECT_TRUE(log_.contains("INFO", "AvdLifecycle", "🚫 Stopping supervisor event subscription"));
    EXPECT_FALSE(manager_.isSubscribed());
}

TEST_F(AvdLifecycleManagerTest, BurstOfEventsGivesOneRefreshOneSecondAfterTheLast) {
    status_ = AvdStatus::found({record("Pixel_7", false), record("Tablet", false)}, AvdListingSource::emulator);
    manager_.start();
    supervisor_.overrideState(S::running("emulator-5554"), EmulatorIdentity{"Pixel_7"});
    EXPECT_TRUE(get("Pixel_7").isRunning);
    EXPECT_EQ(get("Pixel_7").emulatorSerial, "emulator-5554");
    EXPECT_TRUE(log_.contains("INFO", "AvdLifecycle",
                              "📡 Supervisor event received: running(Pixel_7, emulator-5554) — scheduling AVD refresh"));
    clock_.advance(500ms);
    supervisor_.overrideState(S::stopping("emulator-5554"), EmulatorIdentity{"Pixel_7"});
    // The first event comes at 0 ms and the second at 500 ms, which moves the refresh to 1500 ms.
    // This step reaches 1499 ms, where nothing may have run; the next millisecond releases a
    // single refresh for both events.
    clock_.advance(999ms);
    tasks_->runAll();
    EXPECT_EQ(refreshes(), 0);
    clock_.advance(1ms);
    tasks_->runAll();
    EXPECT_EQ(refreshes(), 1);
    // The stop mark set by the event survives the refresh, which knows nothing of it.
    EXPECT_TRUE(get("Pixel_7").isStopping);
    EXPECT_FALSE(get("Pixel_7").isRunning);
    EXPECT_EQ(status_.source(), AvdListingSource::emulator);
}

TEST_F(AvdLifecycleManagerTest, EventsForUnknownAvdsOrStatusesStillRefresh) {
    manager_.start();
    supervisor_.overrideState(S::running("emulator-5554"), EmulatorIdentity{"Elsewhere"});
    // An event for an AVD that is not in the list has no record to change, so no write happens. It
    // still schedules the refresh that turns the status into a found one.
    EXPECT_EQ(writes_, 0);
    clock_.advance(1s);
    tasks_->runAll();
    EXPECT_EQ(refreshes(), 1);
    ASSERT_TRUE(status_.isFound());  // unknown became found
    EXPECT_EQ(status_.avds().size(), 2u);

    // A refresh that finds nothing replaces a found status.
    listed_.clear();
    // The listing can come from the emulator tool or from the AVD folder, so both have to be
    // emptied before a refresh finds nothing.
    fs::remove_all(sdk_.avdHome());
    supervisor_.overrideState(S::stopped(), EmulatorIdentity{"Elsewhere"});
    clock_.advance(1s);
    tasks_->runAll();
    EXPECT_EQ(status_, AvdStatus::notFound());
}

TEST_F(AvdLifecycleManagerTest, StopDropsAPendingRefresh) {
    manager_.start();
    supervisor_.overrideState(S::running("emulator-5554"), EmulatorIdentity{"Pixel_7"});
    manager_.stop();
    // Five seconds is well past the one-second delay, so a refresh that had survived stop would
    // have been counted.
    clock_.advance(5s);
    tasks_->runAll();
    EXPECT_EQ(refreshes(), 0);
    supervisor_.overrideState(S::stopped(), EmulatorIdentity{"Pixel_7"});  // no longer followed
    EXPECT_FALSE(log_.mentions("AvdLifecycle", "stopped(Pixel_7)"));
}

TEST_F(AvdLifecycleManagerTest, EventTableOnTheRecord) {
    status_ = AvdStatus::found({record("Pixel_7", false, "emulator-5554")}, AvdListingSource::avdFolder);
    // Events are applied directly here, without a subscription or a refresh. Appearing marks the
    // AVD as running and drops the old serial emulator-5554, because keeping it would point
    // actions at the wrong emulator until the new serial is known.
    manager_.applyEvent(EmulatorLifecycleEvent::appeared(EmulatorIdentity{"Pixel_7"}, "emulator-5556"));
    EXPECT_TRUE(get("Pixel_7").isRunning);
    EXPECT_FALSE(get("Pixel_7").emulatorSerial);  // the serial arrives with bootCompleted or running
    manager_.applyEvent(EmulatorLifecycleEvent::bootCompleted(EmulatorIdentity{"Pixel_7"}, "emulator-5556"));
    EXPECT_EQ(get("Pixel_7").emulatorSerial, "emulator-5556");
    manager_.applyEvent(EmulatorLifecycleEvent::stopped(EmulatorIdentity{"Pixel_7"}));
    EXPECT_FALSE(get("Pixel_7").isRunning);
    // An AVD that has run is taken to have left data behind, so stopping turns the cached flag on,
    // and the later lost event must not clear it.
    EXPECT_TRUE(get("Pixel_7").hasCachedData);
    manager_.applyEvent(EmulatorLifecycleEvent::lost(EmulatorIdentity{"Pixel_7"}, "emulator-5556"));
    EXPECT_TRUE(get("Pixel_7").hasCachedData);
    EXPECT_EQ(status_.source(), AvdListingSource::avdFolder);
}

TEST_F(AvdLifecycleManagerTest, StopEmulator) {
    status_ = AvdStatus::found({record("Pixel_7", true), record("Tablet", true, "emulator-5554")},
                               AvdListingSource::emulator);
    manager_.stopEmulator(get("Pixel_7"));  // booting: no serial
    EXPECT_TRUE(log_.contains("WARN", "AvdLifecycle", "⚠️ stopEmulator called but no serial for Pixel_7"));
    EXPECT_EQ(writes_, 0);

    // The stop mark is written at once, while the kill command waits in the queue. That is why
    // isStopping is checked before the tasks run and the remaining results after.
    manager_.stopEmulator(get("Tablet"));
    EXPECT_TRUE(log_.contains("INFO", "AvdLifecycle", "🛑 Stopping emulator Tablet (serial: emulator-5554)"));
    EXPECT_TRUE(get("Tablet").isStopping);
    tasks_->runAll();
    EXPECT_EQ(runner_.count({"-s", "emulator-5554", "emu", "kill"}), 1u);
    EXPECT_EQ(supervisor_.runtimeState(EmulatorIdentity{"Tablet"}), S::stopping("emulator-5554"));
    // The task pauses two seconds on the manual clock before it settles the record. The manager
    // was not started, so the record's final values come from the stop action itself and not from
    // a supervisor event.
    EXPECT_EQ(clock_.slept(), 2s);
    const auto& t = get("Tablet");
    EXPECT_FALSE(t.isRunning);
    EXPECT_TRUE(t.hasCachedData);
    EXPECT_FALSE(t.isStopping);
    EXPECT_FALSE(t.emulatorSerial);
}

TEST_F(AvdLifecycleManagerTest, ActionsOnARowOfTheShownListOutliveItsReplacement) {
    // As the screen does: the row passed is a reference into the list, and each write puts a
    // newly allocated list in its place.
    manager_.setStatusUpdater([this](const AvdStatus& s) { status_ = AvdStatus(s); });
    status_ = AvdStatus::found({record("Pixel_7", true), record("Tablet", true, "emulator-5554")},
                               AvdListingSource::emulator);
    // Both actions are queued before either one runs, and each replaces the list that the passed
    // row lives in. Work that still held the reference would read freed memory, so it has to carry
    // its own copy of the name and serial.
    manager_.stopEmulator(get("Tablet"));
    manager_.cancelLaunch(get("Pixel_7"));
    tasks_->runAll();
    EXPECT_EQ(runner_.count({"-s", "emulator-5554", "emu", "kill"}), 1u);
    EXPECT_EQ(supervisor_.runtimeState(EmulatorIdentity{"Tablet"}), S::stopping("emulator-5554"));
    EXPECT_EQ(supervisor_.runtimeState(EmulatorIdentity{"Pixel_7"}), S::stopped());
    EXPECT_FALSE(get("Tablet").isRunning);
    EXPECT_FALSE(get("Pixel_7").isRunning);
}

TEST_F(AvdLifecycleManagerTest, LaunchEmulator) {
    status_ = AvdStatus::found({record("Pixel_7", false, std::nullopt, true), record("Tablet", false)},
                               AvdListingSource::emulator);
    // This record is stopping but not running, and either flag alone is enough to refuse a launch.
    manager_.launchEmulator(get("Pixel_7"));
    EXPECT_TRUE(log_.contains("WARN", "AvdLifecycle", "⚠️ launchEmulator called but AVD Pixel_7 is already running/stopping"));

    fs::remove(sdk_.emulatorPath());  // the launch itself fails
    manager_.launchEmulator(get("Tablet"));
    EXPECT_TRUE(log_.contains("INFO", "AvdLifecycle", "🚀 Launching emulator for Tablet"));
    tasks_->runAll();
    // The starting state is set whether or not the launch succeeds: with the binary removed the
    // error is logged, yet supervisor and list both keep showing a boot in progress.
    EXPECT_EQ(supervisor_.runtimeState(EmulatorIdentity{"Tablet"}), S::starting());
    EXPECT_TRUE(get("Tablet").isRunning);  // shown as booting until an event or refresh says otherwise
    EXPECT_FALSE(get("Tablet").emulatorSerial);
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController", "  [Launch] emulator binary not found"));
}

TEST_F(AvdLifecycleManagerTest, WipeEmulatorData) {
    auto running = record("Pixel_7", true);
    auto noPath = record("Tablet", false);
    noPath.avdPath.reset();
    status_ = AvdStatus::found({running, noPath}, AvdListingSource::emulator);
    // Two conditions refuse a wipe before work is queued: a running emulator, whose disk images
    // are in use, and a record without a folder to wipe.
    manager_.wipeEmulatorData(running);
    manager_.wipeEmulatorData(noPath);
    EXPECT_TRUE(log_.contains("WARN", "AvdLifecycle", "⚠️ wipeEmulatorData called on running emulator Pixel_7"));
    EXPECT_TRUE(log_.contains("WARN", "AvdLifecycle", "⚠️ wipeEmulatorData called but no avdPath for Tablet"));

    auto cached = record("Tablet", false);
    cached.hasCachedData = true;
    kelvora::testing::writeTextFile(*cached.avdPath + "/userdata-qemu.img.qcow2", "x");
    status_ = AvdStatus::found({cached}, AvdListingSource::emulator);
    // The flag is cleared together with the file on disk, so the list does not go on offering data
    // that has been removed.
    manager_.wipeEmulatorData(cached);
    tasks_->runAll();
    EXPECT_FALSE(get("Tablet").hasCachedData);
    EXPECT_FALSE(fs::exists(*cached.avdPath + "/userdata-qemu.img.qcow2"));

    // A wipe refused for a folder that is not the AVD's own leaves the record as it was.
    auto wrong = cached;
    wrong.avdPath = sdk_.root().string();
    status_ = AvdStatus::found({wrong}, AvdListingSource::emulator);
    manager_.wipeEmulatorData(wrong);
    tasks_->runAll();
    EXPECT_TRUE(get("Tablet").hasCachedData);
}

TEST_F(AvdLifecycleManagerTest, CancelLaunchRefusesUnlessBooting) {
    status_ = AvdStatus::found({record("Pixel_7", true, "emulator-5554")}, AvdListingSource::emulator);
    // Booting means running without a serial. This record has one, so cancelling is refused; the
    // same record without a serial is accepted below.
    manager_.cancelLaunch(get("Pixel_7"));
    EXPECT_TRUE(log_.contains("WARN", "AvdLifecycle", "⚠️ cancelLaunch called but AVD Pixel_7 is not in booting state"));

    status_ = AvdStatus::found({record("Pixel_7", true)}, AvdListingSource::emulator);
    // The subscription is needed for the last check: the task's stopped override makes the
    // supervisor publish an event, and a manager that was not started would not log it.
    manager_.start();
    manager_.cancelLaunch(get("Pixel_7"));
    EXPECT_TRUE(log_.contains("INFO", "AvdLifecycle", "🚫 Cancelling stuck launch for Pixel_7"));
    EXPECT_FALSE(get("Pixel_7").isRunning);
    tasks_->runAll();
    EXPECT_EQ(supervisor_.runtimeState(EmulatorIdentity{"Pixel_7"}), S::stopped());
    EXPECT_FALSE(log_.mentions("AvdLifecycle", "lock file"));
    EXPECT_TRUE(log_.mentions("AvdLifecycle", "stopped(Pixel_7)"));  // the supervisor's event came back
}

// Uses the system clock and the shell runner against fake SDK tools, so processes, signals and
// lock files are real. InlineTasks lets a test check the outcome as soon as the action returns.
class AvdLifecycleManagerProcessTest : public ::testing::Test {
protected:
    testing::FakeAndroidSdk sdk_;
    Scheduler scheduler_{Clock::system()};
    AvdRuntimeSupervisor supervisor_{std::make_shared<NoProbe>(), 3s};
    testing::LogCapture log_;
    AvdLifecycleManager manager_{supervisor_, sdk_.locator(), AndroidToolRunner::shell(), scheduler_,
                                 std::make_shared<InlineTasks>()};
    AvdStatus status_;
};

TEST_F(AvdLifecycleManagerProcessTest, CancelLaunchStopsTheEmulatorBeforeRemovingTheLock) {
    // The process table is searched by AVD name, so a unique name keeps this test from finding, or
    // stopping, an emulator started by another one.
    const auto name = testing::FakeAndroidSdk::uniqueName("Stuck");
    const auto folder = sdk_.addAvd(name);
    const auto lock = folder / "hardware-qemu.ini.lock";
    // The lock is a folder with a file in it here, so removing it takes a recursive delete. The
    // next test covers the plain file form.
    kelvora::testing::writeTextFile(lock / "pid", "1");
    const auto pid = EmulatorController(sdk_.locator()).launchEmulator(name);
    ASSERT_TRUE(pid);
    // A launch returns its pid before the new process is sure to show the expected command line.
    // Cancelling earlier could find no emulator to stop and prove nothing.
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*pid, name); }));

    auto booting = AvdInfo::fromConfig(name, {}, true, false, std::nullopt, folder.string());
    status_ = AvdStatus::found({booting}, AvdListingSource::emulator);
    manager_.setStatusProvider([this] { return status_; });
    manager_.setStatusUpdater([this](const AvdStatus& s) { status_ = s; });
    manager_.cancelLaunch(booting);

    EXPECT_TRUE(EmulatorProcessTable::findByAvd(name).empty());
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_TRUE(log_.contains("INFO", "AvdLifecycle", "🗑️ Removed stale lock file: " + lock.string()));
    EXPECT_EQ(supervisor_.runtimeState(EmulatorIdentity{name}), S::stopped());
}

// An emulator that is still alive may be using its disk images, so its lock must stay even though
// the launch was cancelled. The fake ignores SIGTERM, and the test ends it with SIGKILL, which a
// process cannot ignore.
TEST_F(AvdLifecycleManagerProcessTest, LockOfAnEmulatorThatWillNotStopIsKept) {
    const auto name = testing::FakeAndroidSdk::uniqueName("Stubborn");
    const auto folder = sdk_.addAvd(name);
    const auto lock = folder / "hardware-qemu.ini.lock";
    kelvora::testing::writeTextFile(lock, "");
    // The fake ignores SIGTERM from before its call is logged.
    sdk_.adb().addRule(R"({"tool": "emulator", "argsGlob": ["-avd", "**"], "hang": true, "ignoreTerm": true})");
    ManualClock clock;  // the wait for the process runs on virtual time
    Scheduler scheduler(clock);
    AvdLifecycleManager manager(supervisor_, sdk_.locator(), AndroidToolRunner::shell(), scheduler,
                                std::make_shared<InlineTasks>());
    const auto pid = EmulatorController(sdk_.locator()).launchEmulator(name);
    ASSERT_TRUE(pid);
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*pid, name); }));
    // Waiting for the logged call makes sure SIGTERM is already being ignored. A signal sent
    // before that would end the process and the lock would be removed.
    ASSERT_TRUE(testing::eventually([&] { return !sdk_.adb().calls("emulator").empty(); }));

    // This local manager has no status provider or updater, so the action also has to work without
    // a list to update.
    manager.cancelLaunch(AvdInfo::fromConfig(name, {}, true, false, std::nullopt, folder.string()));
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_TRUE(log_.contains("ERROR", "AvdLifecycle",
                              "❌ Emulator of " + name + " is still running — lock file kept: " + lock.string()));
    ::kill(*pid, SIGKILL);
}

} // namespace
} // namespace kelvora

/*
 * Checks how AvdRuntimeSupervisor turns emulator listings into a state per AVD and into events for
 * subscribers. Each poll takes snapshots from the probe, moves every tracked AVD one step and
 * publishes the changes; overrides set a state directly, and a starting or stopping override also
 * holds polls off for ten seconds. The fixture polls by hand on a manual clock and records both
 * event streams in order. The tests at the end run the real polling loop on a clock that blocks in
 * its first sleep.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using S = EmulatorRuntimeState;
using E = EmulatorLifecycleEvent;
using D = DeviceLifecycleEvent;

// Returns whatever listing the test set last, or throws when told to fail; failed calls are
// counted too. The mutex is there because a started polling loop calls the probe from its own
// thread while the test owns the data.
class ScriptedProbe final : public EmulatorProbing {
public:
    std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token) override {
        std::lock_guard lock(mutex);
        ++calls;
        if (fail) throw KelvoraError("adb listing failed");
        return snapshots;
    }
    void set(std::vector<EmulatorSnapshot> s) {
        std::lock_guard lock(mutex);
        snapshots = std::move(s);
    }
    std::mutex mutex;
    std::vector<EmulatorSnapshot> snapshots;
    bool fail = false;
    int calls = 0;
};

EmulatorSnapshot snap(const std::string& serial, std::optional<std::string> name, bool booted, bool offline = false) {
    return {serial, std::move(name), true, booted, offline};
}

class AvdRuntimeSupervisorTest : public ::testing::Test {
protected:
    // Both streams are subscribed before the first poll, so no event is missed. The connections
    // are declared last and therefore destroyed first, ahead of the vectors their slots write to
    // and the supervisor they belong to.
    AvdRuntimeSupervisorTest()
        : probe_(std::make_shared<ScriptedProbe>()),
          supervisor_(probe_, 3s, clock_),
          eventsConnection_(supervisor_.lifecycleEvents([this](const E& e) { events_.push_back(e); })),
          deviceConnection_(supervisor_.deviceLifecycleEvents([this](const D& e) { deviceEvents_.push_back(e); })) {}

    // Polls first and advances the clock afterwards, so three calls in a row poll at 0, 3 and 6
    // seconds and leave the clock at 9. The hold times worked out in the tests below rest on this
    // order.
    void poll(std::vector<EmulatorSnapshot> snapshots) {
        probe_->set(std::move(snapshots));
        supervisor_.pollNow();
        clock_.advance(3s);
    }

    const EmulatorIdentity pixel_{"Pixel_7"};
    ManualClock clock_;
    testing::LogCapture log_;
    std::shared_ptr<ScriptedProbe> probe_;
    AvdRuntimeSupervisor supervisor_;
    std::vector<E> events_;
    std::vector<D> deviceEvents_;
    Connection eventsConnection_, deviceConnection_;
};

TEST_F(AvdRuntimeSupervisorTest, NewEmulatorBootsThroughThreePolls) {
    poll({snap("emulator-5554", "Pixel_7", false)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::visibleInAdb("emulator-5554"));
    poll({snap("emulator-5554", "Pixel_7", false)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::booting("emulator-5554"));
    poll({snap("emulator-5554", "Pixel_7", true)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::running("emulator-5554"));
    // Moving from visible to booting publishes appeared a second time, so subscribers must cope
    // with that event being repeated. The device stream mirrors each event with plain names and
    // the platform.
    EXPECT_EQ(events_, (std::vector<E>{E::appeared(pixel_, "emulator-5554"), E::appeared(pixel_, "emulator-5554"),
                                       E::bootCompleted(pixel_, "emulator-5554")}));
    const auto android = Platform::android;
    EXPECT_EQ(deviceEvents_, (std::vector<D>{D::appeared("Pixel_7", "emulator-5554", android),
                                             D::appeared("Pixel_7", "emulator-5554", android),
                                             D::bootCompleted("Pixel_7", "emulator-5554", android)}));
    EXPECT_TRUE(log_.contains("INFO", "AvdRuntimeSupervisor", "Event: bootCompleted(Pixel_7, emulator-5554)"));
    // The explicit std::string picks the overload that returns the general device state instead of
    // the emulator one.
    EXPECT_EQ(supervisor_.runtimeState(std::string("Pixel_7")), DeviceRuntimeState::running("emulator-5554"));
}

TEST_F(AvdRuntimeSupervisorTest, NewBootedEmulatorIsRunningAtOnce) {
    // An emulator that is already booted when first seen skips the steps between and publishes
    // running. bootCompleted is kept for one that was seen booting.
    poll({snap("emulator-5554", "Pixel_7", true)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::running("emulator-5554"));
    EXPECT_EQ(events_, std::vector<E>{E::running(pixel_, "emulator-5554")});
}

TEST_F(AvdRuntimeSupervisorTest, NamelessAndDuplicateSnapshots) {
    // States are kept by AVD name, so a snapshot without a name has nothing to be stored under and
    // is ignored.
    poll({snap("emulator-5550", std::nullopt, true)});
    EXPECT_TRUE(supervisor_.states().empty());
    EXPECT_TRUE(events_.empty());

    // Two serials with the same name share one entry. Here the later, booted one decides both the
    // serial and the state.
    poll({snap("emulator-5554", "Pixel_7", false), snap("emulator-5556", "Pixel_7", true)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::running("emulator-5556"));
    EXPECT_EQ(supervisor_.states().size(), 1u);
}

TEST_F(AvdRuntimeSupervisorTest, StopOverrideHoldsPollsThenPrunesOnTheTenthStoppedPoll) {
    poll({snap("emulator-5554", "Pixel_7", true)});
    events_.clear();

    // The clock stands at 3 seconds, so the hold lasts until 13. The three polls that follow run
    // at 3, 6 and 9 seconds and each logs one skip, whether the emulator is listed or gone.
    supervisor_.overrideState(S::stopping("emulator-5554"), pixel_);
    EXPECT_EQ(events_, std::vector<E>{E::stopping(pixel_, "emulator-5554")});
    // Polls within 10 seconds leave the state alone, listed or gone.
    poll({snap("emulator-5554", "Pixel_7", true)});
    poll({});
    poll({});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::stopping("emulator-5554"));
    EXPECT_EQ(log_.messages("DEBUG", "AvdRuntimeSupervisor").size(), 3u);
    EXPECT_TRUE(log_.contains("DEBUG", "AvdRuntimeSupervisor", "Skipping poll update for Pixel_7 -- manual override active"));

    supervisor_.overrideState(S::stopped(), pixel_);
    supervisor_.overrideState(S::stopped(), pixel_);  // same state twice: one event
    EXPECT_EQ(events_, (std::vector<E>{E::stopping(pixel_, "emulator-5554"), E::stopped(pixel_)}));

    // 9 s after the override: still held. Polls now at 9 s, 12 s (expired), ...
    for (int i = 0; i < 9; ++i) poll({});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::stopped());
    // The nine polls above ran from 12 to 36 seconds and left the entry in place; this one, at 39,
    // is the tenth since the state became stopped and removes it. Afterwards the AVD reads as
    // unknown, as if it had not been seen.
    poll({});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::unknown());
    EXPECT_TRUE(supervisor_.states().empty());
    EXPECT_TRUE(log_.contains("INFO", "AvdRuntimeSupervisor", "Pruned stale identity Pixel_7 after 10 stopped cycles"));
    EXPECT_EQ(supervisor_.runtimeState(std::string("Pixel_7")), DeviceRuntimeState::unknown());
    EXPECT_EQ(events_.size(), 2u);  // pruning publishes nothing
}

TEST_F(AvdRuntimeSupervisorTest, OverrideGraceEndsAtTenSeconds) {
    supervisor_.overrideState(S::stopping("emulator-5554"), pixel_);
    clock_.advance(9999ms);
    probe_->set({});
    // At 9999 ms the hold still applies and at exactly 10000 ms it is over, so the limit itself is
    // outside the hold. With the emulator gone from the listing, stopping then settles as stopped,
    // not lost.
    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::stopping("emulator-5554"));
    clock_.advance(1ms);
    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::stopped());
    // The grace is measured on monotonic time: setting the wall clock neither ends nor extends it.
    const EmulatorIdentity other{"Other"};
    supervisor_.overrideState(S::stopping("emulator-5556"), other);
    // The wall clock jumps an hour ahead and then two hours back, while advance moves the
    // monotonic time that counts. A hold based on now() would end too early in the first case.
    clock_.set(clock_.now() + 1h);
    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState(other), S::stopping("emulator-5556"));
    clock_.set(clock_.now() - 2h);
    clock_.advance(10s);
    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState(other), S::stopped());
}

TEST_F(AvdRuntimeSupervisorTest, LaunchOverrideIsSilentThenAppears) {
    supervisor_.overrideState(S::starting(), pixel_);
    EXPECT_TRUE(events_.empty());
    poll({snap("emulator-5554", "Pixel_7", false)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::starting());
    for (int i = 0; i < 3; ++i) poll({snap("emulator-5554", "Pixel_7", false)});  // 3, 6 and 9 s: held
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::starting());
    // This poll runs at 12 seconds, the first one past the hold. The steps that follow match those
    // of a newly seen emulator, so a launch publishes nothing until the emulator shows up.
    poll({snap("emulator-5554", "Pixel_7", false)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::visibleInAdb("emulator-5554"));
    poll({snap("emulator-5554", "Pixel_7", false)});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::booting("emulator-5554"));
    EXPECT_EQ(events_, (std::vector<E>{E::appeared(pixel_, "emulator-5554"), E::appeared(pixel_, "emulator-5554")}));
}

TEST_F(AvdRuntimeSupervisorTest, OverridesByThePreparationPipeline) {
    supervisor_.overrideState(S::starting(), pixel_);
    // Booting and running overrides publish the same events as polled changes. They do not lift
    // the hold that starting began, so the empty listing below cannot turn the running state into
    // lost.
    supervisor_.overrideState(S::booting("emulator-5554"), pixel_);
    supervisor_.overrideState(S::running("emulator-5554"), pixel_);
    EXPECT_EQ(events_, (std::vector<E>{E::appeared(pixel_, "emulator-5554"), E::bootCompleted(pixel_, "emulator-5554")}));
    // The starting override still holds the polls off for its full 10 seconds.
    poll({});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::running("emulator-5554"));
}

TEST_F(AvdRuntimeSupervisorTest, MarkIfUntracked) {
    poll({snap("emulator-5554", "Pixel_7", true)});
    // The mark leaves a tracked AVD alone, so a running emulator is not set back to starting.
    supervisor_.markStartingIfUntracked(pixel_);
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::running("emulator-5554"));

    const EmulatorIdentity other{"Other"};
    supervisor_.markStartingIfUntracked(other);
    EXPECT_EQ(supervisor_.runtimeState(other), S::starting());
    poll({snap("emulator-5554", "Pixel_7", true)});  // not listed yet: stays starting, no override
    EXPECT_EQ(supervisor_.runtimeState(other), S::starting());
    events_.clear();
    // This poll comes 3 seconds after the mark. An override would still be holding the state, but
    // a mark sets no hold, so the listing takes effect at once.
    poll({snap("emulator-5554", "Pixel_7", true), snap("emulator-5556", "Other", true)});
    EXPECT_EQ(events_, std::vector<E>{E::running(other, "emulator-5556")});

    const EmulatorIdentity gone{"Gone"}, listed{"Listed"};
    // An unknown AVD takes its first real state from the next listing: stopped when absent,
    // visible when listed. The other two AVDs do not change in that poll, so the two events come
    // from these.
    supervisor_.markUnknownIfUntracked(gone);
    supervisor_.markUnknownIfUntracked(listed);
    events_.clear();
    poll({snap("emulator-5554", "Pixel_7", true), snap("emulator-5556", "Other", true),
          snap("emulator-5558", "Listed", false)});
    EXPECT_EQ(supervisor_.runtimeState(gone), S::stopped());
    EXPECT_EQ(supervisor_.runtimeState(listed), S::visibleInAdb("emulator-5558"));
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(AvdRuntimeSupervisorTest, StoppedIdentityListedAgainResetsItsCount) {
    supervisor_.markUnknownIfUntracked(pixel_);
    // The first empty poll turns unknown into stopped, and nine polls stay one short of the ten
    // that would remove the entry.
    for (int i = 0; i < 9; ++i) poll({});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::stopped());
    events_.clear();
    poll({snap("emulator-5554", "Pixel_7", true)});
    EXPECT_EQ(events_, std::vector<E>{E::running(pixel_, "emulator-5554")});
    poll({});  // lost, not stopped
    // With the one above this makes thirteen empty polls, more than the ten that remove a stopped
    // AVD. A lost one is neither turned into stopped nor removed, so its last serial stays
    // readable.
    for (int i = 0; i < 12; ++i) poll({});
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::lost("emulator-5554"));
}

TEST_F(AvdRuntimeSupervisorTest, FailedProbeChangesNothing) {
    poll({snap("emulator-5554", "Pixel_7", true)});
    events_.clear();
    probe_->fail = true;
    // A failed listing says nothing about which emulators exist, so it must not be treated as an
    // empty one. The successful empty poll below shows the difference: that one does report the
    // emulator as lost.
    for (int i = 0; i < 3; ++i) supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState(pixel_), S::running("emulator-5554"));
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(log_.messages("ERROR", "AvdRuntimeSupervisor"),
              std::vector<std::string>(3, "Probe failed: adb listing failed"));
    probe_->fail = false;
    poll({});
    EXPECT_EQ(events_, std::vector<E>{E::lost(pixel_, "emulator-5554")});
}

TEST_F(AvdRuntimeSupervisorTest, EndedSubscriptionStopsReceivingOthersContinue) {
    std::vector<E> second;
    auto connection = supervisor_.lifecycleEvents([&](const E& e) { second.push_back(e); });
    poll({snap("emulator-5554", "Pixel_7", true)});
    // Ending one connection must not disturb the other subscriber: the local slot saw only
    // running, while the fixture's also sees lost.
    connection.disconnect();
    poll({});
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(AvdRuntimeSupervisorTest, ChangeMadeFromASlotIsDeliveredAfterTheCurrentEvent) {
    std::vector<E> seen;
    auto c = supervisor_.lifecycleEvents([&](const E& e) {
        seen.push_back(e);
        // The slot calls back into the supervisor while an event is being delivered, so delivery
        // must not hold a plain lock that overrideState needs, or this would deadlock. The kind
        // check keeps the resulting stopping event from causing another override.
        if (e.kind() == E::Kind::running) supervisor_.overrideState(S::stopping(e.serial()), e.identity());
    });
    poll({snap("emulator-5554", "Pixel_7", true)});
    EXPECT_EQ(seen, (std::vector<E>{E::running(pixel_, "emulator-5554"), E::stopping(pixel_, "emulator-5554")}));
}

// Sleeps until stopped, so a polling loop on it makes exactly one poll and then waits.
class StillClock final : public Clock {
public:
    // Time stands still, so a hold on this clock would not run out.
    TimePoint now() const override { return TimePoint{}; }
    // Records the sleep before blocking, so a waiting test knows that the poll before it has
    // finished. The exception then unwinds the sleeping caller once a stop is requested, instead
    // of letting it poll again.
    void sleepFor(Duration d, std::stop_token stop) override {
        std::unique_lock lock(mutex_);
        sleeps_.push_back(d);
        changed_.notify_all();
        // The predicate is constantly false, so notifications do not end the wait; a stop request
        // does. Waiting with a stop token is also why the member is a condition_variable_any.
        changed_.wait(lock, stop, [] { return false; });
        throw CancellationError();
    }
    // Has no timeout: if the loop does not reach its sleep, the test hangs here instead of
    // failing.
    void waitForSleeps(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return sleeps_.size() >= n; });
    }
    std::vector<Duration> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<Duration> sleeps_;
};

TEST(AvdRuntimeSupervisorPollingTest, StartPollingTwiceStartsOneLoop) {
    testing::LogCapture log;
    auto probe = std::make_shared<ScriptedProbe>();
    probe->set({snap("emulator-5554", "Pixel_7", true)});
    // The probe and clock live outside the inner block, so they outlast the supervisor. Its
    // destructor ends the loop, and the counts are read only after that.
    StillClock clock;
    {
        AvdRuntimeSupervisor supervisor(probe, 3s, clock);
        EXPECT_FALSE(supervisor.isPolling());
        supervisor.startPolling();
        supervisor.startPolling();
        EXPECT_TRUE(supervisor.isPolling());
        // The first poll happens at once; then the loop sleeps its interval until destroyed.
        clock.waitForSleeps(1);
        EXPECT_EQ(supervisor.runtimeState(EmulatorIdentity{"Pixel_7"}), S::running("emulator-5554"));
    }
    // A second loop would have added its own sleep and probe call, so a single one of each shows
    // that the repeated start did nothing.
    EXPECT_EQ(clock.sleeps(), std::vector<Duration>{Duration(3s)});
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(log.messages("INFO", "AvdRuntimeSupervisor").front(), "AvdRuntimeSupervisor polling started (interval: 3.0s)");
    int started = 0;
    for (const auto& m : log.messages("INFO", "AvdRuntimeSupervisor"))
        if (m.starts_with("AvdRuntimeSupervisor polling started")) ++started;
    EXPECT_EQ(started, 1);
}

// Fails inside the poll but after the probe has returned, to tell the two error messages apart.
class ThrowingReducer final : public EmulatorStateReducing {
public:
    EmulatorRuntimeState reduce(const EmulatorRuntimeState&, const std::optional<EmulatorSnapshot>&) const override {
        throw std::runtime_error("reducer broke");
    }
};

TEST(AvdRuntimeSupervisorPollingTest, AFailureOutsideTheProbeIsNotReportedAsAProbeFailure) {
    testing::LogCapture log;
    auto probe = std::make_shared<ScriptedProbe>();
    StillClock clock;
    {
        AvdRuntimeSupervisor supervisor(probe, 3s, clock, std::make_shared<ThrowingReducer>());
        // The probe lists nothing, so without a tracked AVD there would be no state to reduce and
        // the reducer would not be called.
        supervisor.markStartingIfUntracked(EmulatorIdentity{"Pixel_7"});
        supervisor.startPolling();
        clock.waitForSleeps(1);  // the loop survived the failed poll
    }
    EXPECT_EQ(log.messages("ERROR", "AvdRuntimeSupervisor"), std::vector<std::string>{"Poll failed: reducer broke"});
}

} // namespace
} // namespace kelvora

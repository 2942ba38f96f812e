/*
 * Drives SimulatorRuntimeSupervisor with a scripted probe and a manual clock, so each poll's input
 * and time are chosen by the test. Tests track identities or override their state, call pollNow(),
 * and compare the stored states with the lifecycle events gathered by the fixture's subscription.
 * They pin how overrides hold off polls, how long stopped simulators are kept, and what a failed
 * probe leaves untouched. The last test runs the real polling thread and uses a blocking probe to
 * freeze it at a known call.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/SimulatorProbeError.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using SimState = DeviceRuntimeState;
using SimEvent = DeviceLifecycleEvent;

const std::string kSimulatorRuntimeSupervisorCategory = "SimRuntimeSupervisor";

// The `ready` argument counts only for "Booted": listed("U", "Shutdown", true) still gives an
// unreachable snapshot. "Booting" leaves both isBooted and isTransitioning false.
SimulatorSnapshot listed(const std::string& udid, const std::string& state, bool ready = false) {
    SimulatorSnapshot s;
    s.udid = udid;
    s.isPresent = true;
    s.bootState = state;
    s.isBooted = state == "Booted";
    s.isTransitioning = state == "Shutting Down" || state == "Creating";
    s.isReachable = s.isBooted && ready;
    s.readinessChecksPassed = s.isBooted && ready;
    return s;
}

// A probe whose answers the test sets: the listed simulators (every requested one that is
// listed gets its snapshot), or an error. From call `blockFrom` on it waits for a stop request.
class ScriptedSimulatorProbe final : public SimulatorProbing {
public:
    explicit ScriptedSimulatorProbe(ManualClock& clock) : clock_(clock) {}

    // The call is recorded before it can block or fail, so callCount() and times() include probes
    // that end in an exception.
    Result probe(const std::set<SimulatorIdentity>& identities, std::stop_token stop) override {
        std::function<void()> during;
        std::unique_lock lock(mutex_);
        calls_.push_back(identities);
        times_.push_back(clock_.now());
        changed_.notify_all();
        // With blockFrom(4), calls one to three answer and the fourth waits. The predicate is
        // always false, so only a stop request ends the wait, and the mutex is released meanwhile
        // so the test can still read the call records.
        if (blockFrom_ && calls_.size() >= *blockFrom_) {
            changed_.wait(lock, stop, [] { return false; });
            throw CancellationError();
        }
        // Stays in force for later calls until fail(std::nullopt) clears it.
        if (failWith_) throw SimulatorProbeError::simctlFailed(1, *failWith_);
        // Taking the action out of during_ is what makes it run once.
        during = std::exchange(during_, nullptr);
        Result result;
        // A requested simulator that is not listed gets no entry, which is how the supervisor
        // learns that it is absent.
        for (const auto& id : identities)
            if (const auto it = listed_.find(id.udid); it != listed_.end()) result.emplace(id, it->second);
        // Released before the action runs, so the action may call list() or other methods here
        // that lock the same mutex. The result is already built and does not change with what the
        // action does.
        lock.unlock();
        if (during) during();
        // Advancing the clock before returning makes the probe appear to last that long, without
        // real waiting.
        clock_.advance(duration_);
        return result;
    }

    // Replaces an earlier entry for the same UDID, so tests call it again to move a simulator to
    // its next state.
    void list(const std::string& udid, const std::string& state, bool ready = false) {
        std::lock_guard lock(mutex_);
        listed_.insert_or_assign(udid, listed(udid, state, ready));
    }
    void unlist(const std::string& udid) {
        std::lock_guard lock(mutex_);
        listed_.erase(udid);
    }
    void fail(std::optional<std::string> stderrText) {
        std::lock_guard lock(mutex_);
        failWith_ = std::move(stderrText);
    }
    // Runs once inside the next probe, as if it happened while simctl ran.
    void whileProbing(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        during_ = std::move(action);
    }
    void blockFrom(std::size_t call) {
        std::lock_guard lock(mutex_);
        blockFrom_ = call;
    }
    void takes(Duration d) { duration_ = d; }

    std::size_t callCount() const {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    std::vector<TimePoint> times() const {
        std::lock_guard lock(mutex_);
        return times_;
    }
    // Waits up to ten seconds of real time, not manual clock time, and returns false if the calls
    // have not come by then.
    bool waitForCalls(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return calls_.size() >= n; });
    }

private:
    ManualClock& clock_;
    mutable std::mutex mutex_;
    // The _any variant is needed because only its wait() takes a stop_token.
    std::condition_variable_any changed_;
    std::map<std::string, SimulatorSnapshot> listed_;
    std::optional<std::string> failWith_;
    std::function<void()> during_;
    std::optional<std::size_t> blockFrom_;
    Duration duration_{0};
    std::vector<std::set<SimulatorIdentity>> calls_;
    std::vector<TimePoint> times_;
};

class SimulatorRuntimeSupervisorTest : public ::testing::Test {
protected:
    // Subscribes during construction, so events from a test's first action onwards are recorded.
    SimulatorRuntimeSupervisorTest()
        : probe_(std::make_shared<ScriptedSimulatorProbe>(clock_)),
          supervisor_(std::make_unique<SimulatorRuntimeSupervisor>(probe_, 3s, clock_)),
          subscription_(supervisor_->deviceLifecycleEvents([this](const SimEvent& e) {
              std::lock_guard lock(eventsMutex_);
              events_.push_back(e);
          })) {}

    // Empties the store as it reads, so each expectation covers just the events since the previous
    // call. Tests also use it to discard the events of their setup.
    std::vector<SimEvent> takeEvents() {
        std::lock_guard lock(eventsMutex_);
        return std::exchange(events_, {});
    }

    // Declaration order matters: the probe and supervisor are built from clock_, and the callback
    // uses eventsMutex_ and events_. Members are destroyed in reverse, so subscription_ and the
    // supervisor go before what they use.
    ManualClock clock_;
    std::mutex eventsMutex_;
    std::vector<SimEvent> events_;
    std::shared_ptr<ScriptedSimulatorProbe> probe_;
    std::unique_ptr<SimulatorRuntimeSupervisor> supervisor_;
    Connection subscription_;
};

TEST_F(SimulatorRuntimeSupervisorTest, NothingTrackedMeansNoProbeAndNoLog) {
    testing::LogCapture log;
    supervisor_->pollNow();
    supervisor_->pollNow();
    EXPECT_EQ(probe_->callCount(), 0u);
    EXPECT_TRUE(log.category(kSimulatorRuntimeSupervisorCategory).empty());
    EXPECT_EQ(supervisor_->platform(), Platform::iOS);
}

TEST_F(SimulatorRuntimeSupervisorTest, TrackingAndReadingStates) {
    EXPECT_EQ(supervisor_->runtimeState("U1"), SimState::unknown());
    EXPECT_TRUE(supervisor_->states().empty());  // reading does not track

    supervisor_->track({"U1"}, SimState::starting());
    EXPECT_EQ(supervisor_->runtimeState("U1"), SimState::starting());
    supervisor_->overrideState(SimState::running("U1"), {"U1"});
    // Tracking an identity that is already tracked, without giving a state, leaves its running
    // state in place.
    supervisor_->track({"U1"});
    EXPECT_EQ(supervisor_->runtimeState("U1"), SimState::running("U1"));
    // UDIDs are compared with case, so "u1" is another, untracked simulator.
    EXPECT_EQ(supervisor_->runtimeState("u1"), SimState::unknown());
    // One event, from the override: neither tracking U1 as starting nor tracking it again
    // announces anything.
    EXPECT_EQ(takeEvents(), std::vector<SimEvent>{SimEvent::running("U1", "U1", Platform::iOS)});
}

TEST_F(SimulatorRuntimeSupervisorTest, PreparationSequenceOfOverrides) {
    testing::LogCapture log;
    const SimulatorIdentity u{"U"};
    for (const auto& s : {SimState::stopping("U"), SimState::stopped(), SimState::starting(), SimState::booting("U"), SimState::running("U")})
        supervisor_->overrideState(s, u);
    // Five overrides give four events, because the step from stopped to starting is silent.
    EXPECT_EQ(takeEvents(), (std::vector<SimEvent>{SimEvent::stopping("U", "U", Platform::iOS), SimEvent::stopped("U", Platform::iOS),
                                            SimEvent::appeared("U", "U", Platform::iOS),
                                            SimEvent::bootCompleted("U", "U", Platform::iOS)}));
    const auto events = log.messages("INFO", kSimulatorRuntimeSupervisorCategory);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "Event: " + SimEvent::stopping("U", "U", Platform::iOS).description());

    // The starting override still holds polls off U.
    probe_->list("U", "Shutdown");
    // The clock stood still during the overrides, so this poll comes nine seconds after the
    // starting one, inside the ten-second hold. Without the hold, the "Shutdown" listing would
    // turn running into lost.
    clock_.advance(9s);
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::running("U"));
    EXPECT_EQ(log.messages("DEBUG", kSimulatorRuntimeSupervisorCategory),
              std::vector<std::string>{"Skipping poll update for U — manual override active"});
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(SimulatorRuntimeSupervisorTest, AnOverrideHoldsPollsOffForTenSeconds) {
    const SimulatorIdentity u{"U"};
    probe_->list("U", "Booted", true);
    supervisor_->overrideState(SimState::stopping("U"), u);
    takeEvents();

    clock_.advance(10s - 1ms);
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::stopping("U"));
    // The probe still ran; the hold discards the result for U rather than skipping the look.
    EXPECT_EQ(probe_->callCount(), 1u);

    // The same state again: no change, no event, but the override is renewed.
    supervisor_->overrideState(SimState::stopping("U"), u);
    EXPECT_TRUE(takeEvents().empty());
    // The renewal came at 9.999s, so this poll at 14.999s is past the first period but inside the
    // second, which ends at 19.999s.
    clock_.advance(5s);
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::stopping("U"));

    // Overrides to other states neither end nor extend the period.
    supervisor_->overrideState(SimState::running("U"), u);
    probe_->list("U", "Shutting Down");
    clock_.advance(5s - 1ms);
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::running("U"));
    clock_.advance(1ms);
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::stopping("U"));
    EXPECT_EQ(takeEvents(), (std::vector<SimEvent>{SimEvent::running("U", "U", Platform::iOS), SimEvent::stopping("U", "U", Platform::iOS)}));
}

TEST_F(SimulatorRuntimeSupervisorTest, PollsFollowTheSimulatorThroughBootAndShutdown) {
    supervisor_->track({"U"}, SimState::stopped());
    // Five steps give four events: "Booted" without readiness leaves the state at booting, which
    // "Booting" already announced as appeared.
    const std::vector<std::pair<std::string, bool>> steps = {
        {"Booting", false}, {"Booted", false}, {"Booted", true}, {"Shutting Down", false}, {"Shutdown", false}};
    for (const auto& [state, ready] : steps) {
        probe_->list("U", state, ready);
        supervisor_->pollNow();
    }
    EXPECT_EQ(takeEvents(), (std::vector<SimEvent>{SimEvent::appeared("U", "U", Platform::iOS),
                                            SimEvent::bootCompleted("U", "U", Platform::iOS),
                                            SimEvent::stopping("U", "U", Platform::iOS), SimEvent::stopped("U", Platform::iOS)}));
}

TEST_F(SimulatorRuntimeSupervisorTest, AVanishedSimulatorIsLostNeverAppeared) {
    supervisor_->track({"RUN"});
    supervisor_->track({"NEW"});
    probe_->list("RUN", "Booted", true);
    supervisor_->pollNow();
    // NEW is not listed and was never seen running, so it becomes stopped rather than lost. Its
    // event comes first although RUN was tracked first, so events within a poll do not follow
    // tracking order.
    EXPECT_EQ(takeEvents(), (std::vector<SimEvent>{SimEvent::stopped("NEW", Platform::iOS), SimEvent::running("RUN", "RUN", Platform::iOS)}));
    EXPECT_EQ(supervisor_->runtimeState("NEW"), SimState::stopped());

    probe_->unlist("RUN");
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("RUN"), SimState::lost("RUN"));
    EXPECT_EQ(takeEvents(), std::vector<SimEvent>{SimEvent::lost("RUN", "RUN", Platform::iOS)});

    supervisor_->pollNow();  // still missing: nothing more to say
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(SimulatorRuntimeSupervisorTest, AFailedProbeChangesNothing) {
    supervisor_->overrideState(SimState::running("U"), {"U"});
    takeEvents();
    // U is not listed either, so a poll that took the failure for an empty listing would report it
    // lost.
    probe_->fail("CoreSimulatorService connection became invalid");
    testing::LogCapture log;
    supervisor_->pollNow();
    EXPECT_EQ(log.messages("ERROR", kSimulatorRuntimeSupervisorCategory),
              std::vector<std::string>{
                  "Probe failed: simctl list devices exited with code 1: CoreSimulatorService connection became invalid"});
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::running("U"));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(SimulatorRuntimeSupervisorTest, AStoppedSimulatorIsForgottenAfterTenPolls) {
    supervisor_->track({"U"}, SimState::stopped());
    supervisor_->track({"KEEP"}, SimState::running("KEEP"));
    probe_->list("U", "Shutdown");
    probe_->list("KEEP", "Booted", true);
    testing::LogCapture log;
    // Nine successful polls find U stopped, one short of the limit. The failed poll that follows
    // must leave the count at nine, so the next successful one is the tenth and prunes U. KEEP
    // goes through the same polls while running and stays.
    for (int i = 0; i < 9; ++i) supervisor_->pollNow();
    // A failed probe neither counts nor resets the count.
    probe_->fail("boom");
    supervisor_->pollNow();
    probe_->fail(std::nullopt);
    EXPECT_EQ(supervisor_->states().count({"U"}), 1u);
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->states().count({"U"}), 0u);
    EXPECT_EQ(supervisor_->states().count({"KEEP"}), 1u);
    EXPECT_EQ(log.messages("INFO", kSimulatorRuntimeSupervisorCategory),
              std::vector<std::string>{"Pruned stale identity U after 10 stopped cycles"});
    EXPECT_TRUE(takeEvents().empty());  // no event announces a pruning
    // Once pruned, U reads like an identity that was never tracked.
    EXPECT_EQ(supervisor_->runtimeState("U"), SimState::unknown());
}

TEST_F(SimulatorRuntimeSupervisorTest, ASimulatorTrackedDuringTheProbeWaitsForTheNextPoll) {
    // A has to be tracked first, since a poll with nothing tracked does not probe and the action
    // would never run.
    supervisor_->track({"A"}, SimState::running("A"));
    probe_->list("A", "Booted", true);
    probe_->list("B", "Booted", true);
    probe_->whileProbing([this] { supervisor_->track({"B"}); });
    supervisor_->pollNow();
    // Reducing B with no snapshot would have given stopped, so unknown shows that the poll left it
    // alone.
    EXPECT_EQ(supervisor_->runtimeState("B"), SimState::unknown());  // not reduced without a look
    supervisor_->pollNow();
    EXPECT_EQ(supervisor_->runtimeState("B"), SimState::running("B"));
}

TEST_F(SimulatorRuntimeSupervisorTest, SubscribersSeeLaterEventsInOrder) {
    std::vector<SimEvent> second, late;
    auto c2 = supervisor_->deviceLifecycleEvents([&](const SimEvent& e) { second.push_back(e); });
    supervisor_->overrideState(SimState::booting("U"), {"U"});
    // Added after the booting override, so it misses "appeared"; earlier events are not replayed
    // to a new subscriber.
    auto c3 = supervisor_->deviceLifecycleEvents([&](const SimEvent& e) { late.push_back(e); });
    supervisor_->overrideState(SimState::running("U"), {"U"});
    c2.disconnect();
    supervisor_->overrideState(SimState::stopping("U"), {"U"});

    const std::vector<SimEvent> all = {SimEvent::appeared("U", "U", Platform::iOS), SimEvent::bootCompleted("U", "U", Platform::iOS),
                                SimEvent::stopping("U", "U", Platform::iOS)};
    EXPECT_EQ(takeEvents(), all);
    // Disconnected before the stopping override, so it has the first two events, while `late` has
    // the last two.
    EXPECT_EQ(second, std::vector<SimEvent>(all.begin(), all.begin() + 2));
    EXPECT_EQ(late, std::vector<SimEvent>(all.begin() + 1, all.end()));
}

TEST_F(SimulatorRuntimeSupervisorTest, PollingThreadPollsAnIntervalAfterThePreviousPollEnded) {
    testing::LogCapture log;
    supervisor_->track({"U"});
    probe_->takes(1s);
    // Freezes the thread in its fourth probe, so the first three start times are complete and no
    // further polls run while the test reads them.
    probe_->blockFrom(4);
    const auto start = clock_.now();
    EXPECT_FALSE(supervisor_->isPolling());
    supervisor_->startPolling();
    // A second start while polling does nothing, which the single "polling started" line below
    // confirms.
    supervisor_->startPolling();
    EXPECT_TRUE(supervisor_->isPolling());
    ASSERT_TRUE(probe_->waitForCalls(4));
    const auto times = probe_->times();
    EXPECT_EQ(times[0], start);
    // The interval runs from the end of a poll: one second of probing plus three of waiting puts
    // the starts four seconds apart.
    EXPECT_EQ(times[1], start + 4s);
    EXPECT_EQ(times[2], start + 8s);
    supervisor_.reset();  // stops the blocked poll and joins the thread
    const auto info = log.messages("INFO", kSimulatorRuntimeSupervisorCategory);
    EXPECT_EQ(std::count(info.begin(), info.end(), "SimulatorRuntimeSupervisor polling started (interval: 3.0s)"), 1);
    // The blocked probe ended with CancellationError, and shutting down that way must not be
    // logged as a failed probe.
    EXPECT_TRUE(log.messages("ERROR", kSimulatorRuntimeSupervisorCategory).empty());
}

} // namespace
} // namespace kelvora

/*
 * Checks the two pure steps behind a poll: reduce(), which turns a previous state and an optional
 * snapshot into the next state, and lifecycleEvent(), which turns a pair of states into an event
 * or nothing. A table crosses eight previous states with eight observations, and a second test
 * pins the events for single transitions. The last test chains both steps over a boot and
 * shutdown, feeding each result back in as the next previous state.
 */
#include <gtest/gtest.h>

#include "devices/ios/IosTestSupport.h"
#include "devices/ios/SimulatorStateMachine.h"

namespace kelvora {
namespace {

using SimState = DeviceRuntimeState;
using SimEvent = DeviceLifecycleEvent;

// A listed simulator "B" in `bootState`, as the probe builds it.
SimulatorSnapshot seen(const std::string& bootState, bool ready = false) {
    SimulatorSnapshot s;
    // The previous states carry "A", so an expected id shows whether the reducer kept the old id
    // or took the one in the snapshot.
    s.udid = std::string("B");
    s.isPresent = true;
    s.bootState = bootState;
    s.isBooted = bootState == "Booted";
    s.isTransitioning = bootState == "Shutting Down" || bootState == "Creating";
    s.isReachable = s.isBooted && ready;
    s.readinessChecksPassed = s.isBooted && ready;
    return s;
}

// The order is part of the table: entry i here is the previous state for column i of each row's
// `expected`.
const std::vector<SimState> kPrevious = {SimState::booting("A"), SimState::running("A"), SimState::stopping("A"), SimState::lost("A"),
                                  SimState::failed("crash"),  SimState::unknown(),    SimState::stopped(),      SimState::starting()};

// An empty `snapshot` stands for a simulator absent from the listing, which is different from one
// listed as "Shutdown".
struct Row {
    std::string observation;
    std::optional<SimulatorSnapshot> snapshot;
    std::vector<SimState> expected;  // per entry of kPrevious
};

TEST(SimulatorStateMachineTest, ReducesEveryStateUnderEveryObservation) {
    const auto booting = SimState::booting("B"), running = SimState::running("B"), stopping = SimState::stopping("B");
    // Read a cell by its column. Running "A" seen "Shutting Down" gives stopping "A", while lost
    // "A" gives stopping "B": the id is kept from booting, running and stopping and otherwise
    // taken from the snapshot. Stopping survives a "Booted" listing, so a slow shutdown does not
    // flip back to running. Starting survives both "Shutdown" and absence. Running stays running
    // when readiness drops, and an unrecognised boot state is treated like "Booting".
    const std::vector<Row> rows = {
        {"not listed", std::nullopt,
         {SimState::lost("A"), SimState::lost("A"), SimState::stopped(), SimState::lost("A"), SimState::failed("crash"), SimState::stopped(), SimState::stopped(),
          SimState::starting()}},
        {"Creating", seen("Creating"), std::vector<SimState>(8, SimState::starting())},
        {"Shutting Down", seen("Shutting Down"),
         {SimState::stopping("A"), SimState::stopping("A"), SimState::stopping("A"), stopping, stopping, stopping, stopping, stopping}},
        {"Shutdown", seen("Shutdown"),
         {SimState::lost("A"), SimState::lost("A"), SimState::stopped(), SimState::stopped(), SimState::stopped(), SimState::stopped(), SimState::stopped(),
          SimState::starting()}},
        {"Booted, ready", seen("Booted", true),
         {running, running, stopping, running, running, running, running, running}},
        {"Booted, not ready", seen("Booted", false),
         {booting, running, stopping, booting, booting, booting, booting, booting}},
        {"Booting", seen("Booting"),
         {booting, SimState::running("A"), SimState::stopping("A"), booting, booting, booting, booting, booting}},
        {"Unknown", seen("Unknown"),
         {booting, SimState::running("A"), SimState::stopping("A"), booting, booting, booting, booting, booting}},
    };
    const SimulatorStateMachine machine;
    for (const auto& row : rows) {
        // Eight rows by eight previous states make 64 cases, each labelled with its state and
        // observation on failure.
        for (std::size_t i = 0; i < kPrevious.size(); ++i) {
            EXPECT_EQ(machine.reduce(kPrevious[i], row.snapshot), row.expected[i])
                << kPrevious[i].description() << " observed " << row.observation;
        }
    }
    // A lost state without a known id stays so when nothing is listed.
    EXPECT_EQ(machine.reduce(SimState::lost(std::nullopt), std::nullopt), SimState::lost(std::nullopt));
    // Readiness needs both checks.
    auto half = seen("Booted");
    // Reachable but with readinessChecksPassed still false, so the result is booting, not running.
    half.isReachable = true;
    EXPECT_EQ(machine.reduce(SimState::stopped(), half), booting);
}

TEST(SimulatorStateMachineTest, EventsAnnounceChanges) {
    const SimulatorIdentity id{"U1"};
    // The identity is fixed at U1, so the device ids in the states below can differ from it and
    // show which of the two an event carries.
    auto event = [&](const SimState& from, const SimState& to) { return SimulatorStateMachine::lifecycleEvent(id, from, to); };

    for (const auto& from : {SimState::stopping("U1"), SimState::lost("U1"), SimState::failed("x"), SimState::unknown(), SimState::stopped(), SimState::starting()})
        EXPECT_EQ(event(from, SimState::booting("U1")), SimEvent::appeared("U1", "U1", Platform::iOS)) << from.description();
    // A changed device id alone is no news while booting, and falling back from running to booting
    // does not count as a new appearance.
    EXPECT_EQ(event(SimState::booting("A"), SimState::booting("B")), std::nullopt);
    EXPECT_EQ(event(SimState::running("A"), SimState::booting("A")), std::nullopt);

    EXPECT_EQ(event(SimState::booting("U1"), SimState::running("U1")), SimEvent::bootCompleted("U1", "U1", Platform::iOS));
    // While running, a changed device id is announced, with the identity U1 and the new id "B".
    // Reaching running from booting gives bootCompleted; from stopped it gives running.
    EXPECT_EQ(event(SimState::running("A"), SimState::running("B")), SimEvent::running("U1", "B", Platform::iOS));
    EXPECT_EQ(event(SimState::stopped(), SimState::running("U1")), SimEvent::running("U1", "U1", Platform::iOS));
    EXPECT_EQ(event(SimState::running("U1"), SimState::stopping("U1")), SimEvent::stopping("U1", "U1", Platform::iOS));
    EXPECT_EQ(event(SimState::running("U1"), SimState::lost("U1")), SimEvent::lost("U1", "U1", Platform::iOS));
    // The id is left empty in the event and not filled in from the previous running state.
    EXPECT_EQ(event(SimState::running("U1"), SimState::lost(std::nullopt)), SimEvent::lost("U1", std::nullopt, Platform::iOS));
    EXPECT_EQ(event(SimState::running("U1"), SimState::failed("boom")), SimEvent::failed("U1", "boom", Platform::iOS));
    EXPECT_EQ(event(SimState::stopping("U1"), SimState::stopped()), SimEvent::stopped("U1", Platform::iOS));
    // Unknown and starting have no event of their own, so entering them is silent.
    EXPECT_EQ(event(SimState::stopped(), SimState::unknown()), std::nullopt);
    EXPECT_EQ(event(SimState::stopped(), SimState::starting()), std::nullopt);
}

TEST(SimulatorStateMachineTest, ABootSeenFromStoppedToReady) {
    const SimulatorStateMachine machine;
    const SimulatorIdentity id{"B"};
    auto state = SimState::stopped();
    std::vector<std::optional<SimEvent>> events;
    // Five snapshots but four events: the second "Booted" without readiness reduces to the same
    // booting state.
    for (const auto& s : {seen("Booted", false), seen("Booted", false), seen("Booted", true), seen("Shutting Down"),
                          seen("Shutdown")}) {
        const auto next = machine.reduce(state, s);
        // Kept as optionals, so a state change without an event would show up as an empty entry
        // and fail the comparison.
        if (next != state) events.push_back(SimulatorStateMachine::lifecycleEvent(id, state, next));
        state = next;
    }
    const std::vector<std::optional<SimEvent>> expected = {
        SimEvent::appeared("B", "B", Platform::iOS), SimEvent::bootCompleted("B", "B", Platform::iOS),
        SimEvent::stopping("B", "B", Platform::iOS), SimEvent::stopped("B", Platform::iOS)};
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace kelvora

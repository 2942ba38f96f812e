#include <gtest/gtest.h>

#include "devices/ios/IosTestSupport.h"
#include "devices/ios/SimulatorStateMachine.h"

namespace kelvora {
namespace {

using S = DeviceRuntimeState;
using E = DeviceLifecycleEvent;

// A listed simulator "B" in `bootState`, as the probe builds it.
SimulatorSnapshot seen(const std::string& bootState, bool ready = false) {
    SimulatorSnapshot s;
    s.udid = "B";
    s.isPresent = true;
    s.bootState = bootState;
    s.isBooted = bootState == "Booted";
    s.isTransitioning = bootState == "Shutting Down" || bootState == "Creating";
    s.isReachable = s.isBooted && ready;
    s.readinessChecksPassed = s.isBooted && ready;
    return s;
}

const std::vector<S> kPrevious = {S::booting("A"), S::running("A"), S::stopping("A"), S::lost("A"),
                                  S::failed("crash"),  S::unknown(),    S::stopped(),      S::starting()};

struct Row {
    std::string observation;
    std::optional<SimulatorSnapshot> snapshot;
    std::vector<S> expected;  // per entry of kPrevious
};

TEST(SimulatorStateMachineTest, ReducesEveryStateUnderEveryObservation) {
    const auto booting = S::booting("B"), running = S::running("B"), stopping = S::stopping("B");
    const std::vector<Row> rows = {
        {"not listed", std::nullopt,
         {S::lost("A"), S::lost("A"), S::stopped(), S::lost("A"), S::failed("crash"), S::stopped(), S::stopped(),
          S::starting()}},
        {"Creating", seen("Creating"), std::vector<S>(8, S::starting())},
        {"Shutting Down", seen("Shutting Down"),
         {S::stopping("A"), S::stopping("A"), S::stopping("A"), stopping, stopping, stopping, stopping, stopping}},
        {"Shutdown", seen("Shutdown"),
         {S::lost("A"), S::lost("A"), S::stopped(), S::stopped(), S::stopped(), S::stopped(), S::stopped(),
          S::starting()}},
        {"Booted, ready", seen("Booted", true),
         {running, running, stopping, running, running, running, running, running}},
        {"Booted, not ready", seen("Booted", false),
         {booting, running, stopping, booting, booting, booting, booting, booting}},
        {"Booting", seen("Booting"),
         {booting, S::running("A"), S::stopping("A"), booting, booting, booting, booting, booting}},
        {"Unknown", seen("Unknown"),
         {booting, S::running("A"), S::stopping("A"), booting, booting, booting, booting, booting}},
    };
    const SimulatorStateMachine machine;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < kPrevious.size(); ++i) {
            EXPECT_EQ(machine.reduce(kPrevious[i], row.snapshot), row.expected[i])
                << kPrevious[i].description() << " observed " << row.observation;
        }
    }
    // A lost state without a known id stays so when nothing is listed.
    EXPECT_EQ(machine.reduce(S::lost(std::nullopt), std::nullopt), S::lost(std::nullopt));
    // Readiness needs both checks.
    auto half = seen("Booted");
    half.isReachable = true;
    EXPECT_EQ(machine.reduce(S::stopped(), half), booting);
}

TEST(SimulatorStateMachineTest, EventsAnnounceChanges) {
    const SimulatorIdentity id{"U1"};
    auto event = [&](const S& from, const S& to) { return SimulatorStateMachine::lifecycleEvent(id, from, to); };

    for (const auto& from : {S::stopping("U1"), S::lost("U1"), S::failed("x"), S::unknown(), S::stopped(), S::starting()})
        EXPECT_EQ(event(from, S::booting("U1")), E::appeared("U1", "U1", Platform::iOS)) << from.description();
    EXPECT_EQ(event(S::booting("A"), S::booting("B")), std::nullopt);
    EXPECT_EQ(event(S::running("A"), S::booting("A")), std::nullopt);

    EXPECT_EQ(event(S::booting("U1"), S::running("U1")), E::bootCompleted("U1", "U1", Platform::iOS));
    EXPECT_EQ(event(S::running("A"), S::running("B")), E::running("U1", "B", Platform::iOS));
    EXPECT_EQ(event(S::stopped(), S::running("U1")), E::running("U1", "U1", Platform::iOS));
    EXPECT_EQ(event(S::running("U1"), S::stopping("U1")), E::stopping("U1", "U1", Platform::iOS));
    EXPECT_EQ(event(S::running("U1"), S::lost("U1")), E::lost("U1", "U1", Platform::iOS));
    EXPECT_EQ(event(S::running("U1"), S::lost(std::nullopt)), E::lost("U1", std::nullopt, Platform::iOS));
    EXPECT_EQ(event(S::running("U1"), S::failed("boom")), E::failed("U1", "boom", Platform::iOS));
    EXPECT_EQ(event(S::stopping("U1"), S::stopped()), E::stopped("U1", Platform::iOS));
    EXPECT_EQ(event(S::stopped(), S::unknown()), std::nullopt);
    EXPECT_EQ(event(S::stopped(), S::starting()), std::nullopt);
}

TEST(SimulatorStateMachineTest, ABootSeenFromStoppedToReady) {
    const SimulatorStateMachine machine;
    const SimulatorIdentity id{"B"};
    auto state = S::stopped();
    std::vector<std::optional<E>> events;
    for (const auto& s : {seen("Booted", false), seen("Booted", false), seen("Booted", true), seen("Shutting Down"),
                          seen("Shutdown")}) {
        const auto next = machine.reduce(state, s);
        if (next != state) events.push_back(SimulatorStateMachine::lifecycleEvent(id, state, next));
        state = next;
    }
    const std::vector<std::optional<E>> expected = {
        E::appeared("B", "B", Platform::iOS), E::bootCompleted("B", "B", Platform::iOS),
        E::stopping("B", "B", Platform::iOS), E::stopped("B", Platform::iOS)};
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace kelvora

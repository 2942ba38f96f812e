/*
 * Joins the real supervisor, probe and readiness checker over fake xcrun simulators, so a poll
 * runs from the simctl listing through the checks to states and events. The first test follows one
 * simulator through an overridden boot while another vanishes; the second puts two broken listings
 * between good ones. The clock is manual and polls are called by hand, so timing depends only on
 * the test's own steps.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "devices/ios/IosSimulatorReadinessChecker.h"
#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/SimctlClient.h"
#include "devices/ios/SimulatorProbe.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "testing/FakeToolBed.h"

// The supervisor with the production probe and readiness checker, polled by hand against the
// fake simulators: what a tracked simulator's life looks like from the outside.

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using SimState = DeviceRuntimeState;
using SimEvent = DeviceLifecycleEvent;

const std::string kSimulatorSupervisionCategory = "SimRuntimeSupervisor";

class SimulatorSupervisionTest : public ::testing::Test {
protected:
    std::vector<SimEvent> takeEvents() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    // Counts calls with exactly these arguments, since booting, deleting and readiness checks may
    // go through xcrun as well.
    std::size_t listings(const FakeToolBed& bed) const {
        std::size_t n = 0;
        for (const auto& call : bed.callsTo("xcrun"))
            if (call.args == std::vector<std::string>{"simctl", "list", "devices", "-j"}) ++n;
        return n;
    }

    // First, because the probe and supervisor below are built from it. The subscription comes last
    // and is therefore destroyed first, before the mutex and vector its callback uses.
    ManualClock clock_;
    SimulatorRuntimeSupervisor supervisor_{
        std::make_shared<SimulatorProbe>(std::make_shared<IosSimulatorReadinessChecker>(10s), 10s, clock_), 3s,
        clock_};
    std::mutex mutex_;
    std::vector<SimEvent> events_;
    Connection subscription_ = supervisor_.deviceLifecycleEvents([this](const SimEvent& e) {
        std::lock_guard lock(mutex_);
        events_.push_back(e);
    });
};

TEST_F(SimulatorSupervisionTest, BootReadinessAndAVanishedSimulator) {
    // With springBoardChecks at 2, the poll held off by the override uses one check and the next
    // poll the other, so the third poll after the boot is the first to find SpringBoard up.
    FakeToolBed bed(R"({"ios": {"simulators": [
        {"udid": "SIM-A", "name": "iPhone 15", "state": "Shutdown", "springBoardChecks": 2},
        {"udid": "SIM-B", "name": "iPad Air", "state": "Booted"}]}})");
    testing::LogCapture log;
    supervisor_.track({"SIM-A"});
    supervisor_.track({"SIM-B"});
    supervisor_.track({"GHOST"});  // no such simulator

    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState("SIM-A"), SimState::stopped());
    EXPECT_EQ(supervisor_.runtimeState("SIM-B"), SimState::running("SIM-B"));
    // Absent from the listing is not a booting simulator: it never "appeared".
    EXPECT_EQ(supervisor_.runtimeState("GHOST"), SimState::stopped());
    // Three events from one poll, in UDID order rather than the order of tracking.
    EXPECT_EQ(takeEvents(), (std::vector<SimEvent>{SimEvent::stopped("GHOST", Platform::iOS), SimEvent::stopped("SIM-A", Platform::iOS),
                                            SimEvent::running("SIM-B", "SIM-B", Platform::iOS)}));

    // The preparation pipeline boots SIM-A under its overrides.
    supervisor_.overrideState(SimState::starting(), {"SIM-A"});
    ASSERT_TRUE(SimctlClient::boot("SIM-A", 30s));
    supervisor_.overrideState(SimState::booting("SIM-A"), {"SIM-A"});
    EXPECT_EQ(takeEvents(), std::vector<SimEvent>{SimEvent::appeared("SIM-A", "SIM-A", Platform::iOS)});
    supervisor_.pollNow();  // within the grace period of the starting override (the probe still looks)
    EXPECT_EQ(log.messages("DEBUG", kSimulatorSupervisionCategory),
              std::vector<std::string>{"Skipping poll update for SIM-A — manual override active"});

    // Moves exactly to the end of the grace period, where polls apply again.
    clock_.advance(SimulatorRuntimeSupervisor::manualOverrideGracePeriod);
    supervisor_.pollNow();  // booted and reachable, SpringBoard not up yet
    EXPECT_EQ(supervisor_.runtimeState("SIM-A"), SimState::booting("SIM-A"));
    // The poll agrees with the booting state set by the override, so nothing is announced twice.
    EXPECT_TRUE(takeEvents().empty());
    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState("SIM-A"), SimState::running("SIM-A"));
    EXPECT_EQ(takeEvents(), std::vector<SimEvent>{SimEvent::bootCompleted("SIM-A", "SIM-A", Platform::iOS)});

    // A running simulator that disappears from the listing is lost.
    ASSERT_EQ(bed.run("xcrun", {"simctl", "delete", "SIM-B"}).exitCode, 0);
    supervisor_.pollNow();
    EXPECT_EQ(supervisor_.runtimeState("SIM-B"), SimState::lost("SIM-B"));
    EXPECT_EQ(takeEvents(), std::vector<SimEvent>{SimEvent::lost("SIM-B", "SIM-B", Platform::iOS)});
    // The five are the first poll, the held one, the two after the grace period and the one after
    // the delete.
    EXPECT_EQ(listings(bed), 5u);  // one listing per poll, whatever the number of simulators
    EXPECT_TRUE(log.messages("ERROR", kSimulatorSupervisionCategory).empty());
}

TEST_F(SimulatorSupervisionTest, AListingThatFailsOrDoesNotDecodeChangesNothing) {
    // The rules apply to the second and third listing by call number; the first and fourth are
    // answered from the simulators below.
    FakeToolBed bed(R"({
        "rules": [
            {"tool": "xcrun", "args": ["simctl", "list", "devices", "-j"], "call": 2, "exitCode": 1,
             "stderr": "CoreSimulatorService connection became invalid"},
            {"tool": "xcrun", "args": ["simctl", "list", "devices", "-j"], "call": 3, "stdout": "{\"devices\": "}],
        "ios": {"simulators": [{"udid": "SIM-A", "state": "Booted"}, {"udid": "SIM-C", "state": "Shutdown"}]}})");
    testing::LogCapture log;
    supervisor_.track({"SIM-A"});
    supervisor_.track({"SIM-C"});
    supervisor_.pollNow();
    const auto settled = supervisor_.states();
    // Asserted first, because comparing later states with `settled` proves little unless it holds
    // one running and one stopped simulator.
    ASSERT_EQ(settled.at({"SIM-A"}), SimState::running("SIM-A"));
    ASSERT_EQ(settled.at({"SIM-C"}), SimState::stopped());
    takeEvents();

    supervisor_.pollNow();  // simctl fails
    supervisor_.pollNow();  // simctl answers, but not with a listing
    // Had either failure been read as an empty listing, SIM-A would now be lost.
    EXPECT_EQ(supervisor_.states(), settled);
    EXPECT_TRUE(takeEvents().empty());
    const auto errors = log.messages("ERROR", kSimulatorSupervisionCategory);
    ASSERT_EQ(errors.size(), 2u);
    // The supervisor puts "Probe failed: " before the probe's own error text, for a failed exit
    // and a decoding error alike.
    EXPECT_EQ(errors[0], "Probe failed: simctl list devices exited with code 1: "
                         "CoreSimulatorService connection became invalid");
    EXPECT_TRUE(errors[1].starts_with("Probe failed: Failed to parse devices JSON: ")) << errors[1];

    supervisor_.pollNow();  // the listing is back
    // SIM-C is still tracked: these few polls stay well short of the ten stopped cycles after
    // which it would be pruned.
    EXPECT_EQ(supervisor_.states(), settled);
    EXPECT_TRUE(takeEvents().empty());
}

} // namespace
} // namespace kelvora

#include "domain/DeviceSupervisorProtocol.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "support/Clock.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

class NoEmulators final : public EmulatorProbing {
public:
    std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token) override { return {}; }
};

class NoSimulators final : public SimulatorProbing {
public:
    Result probe(const std::set<SimulatorIdentity>&, std::stop_token) override { return {}; }
};

// The device monitor follows both platforms through the one interface.
TEST(DeviceSupervisorProtocolTest, BothSupervisorsServeStatesAndEventsAlike) {
    ManualClock clock;
    AvdRuntimeSupervisor avds(std::make_shared<NoEmulators>(), 3s, clock);
    SimulatorRuntimeSupervisor simulators(std::make_shared<NoSimulators>(), 3s, clock);
    const std::vector<DeviceSupervisorProtocol*> supervisors{&avds, &simulators};

    std::vector<DeviceLifecycleEvent> events;
    std::vector<Connection> subscriptions;
    for (auto* s : supervisors) {
        EXPECT_EQ(s->runtimeState("Pixel_7"), DeviceRuntimeState::unknown());
        subscriptions.push_back(s->deviceLifecycleEvents([&](const DeviceLifecycleEvent& e) { events.push_back(e); }));
    }
    EXPECT_EQ(supervisors[0]->platform(), Platform::android);
    EXPECT_EQ(supervisors[1]->platform(), Platform::iOS);

    avds.overrideState(EmulatorRuntimeState::running("emulator-5554"), EmulatorIdentity{"Pixel_7"});
    simulators.overrideState(DeviceRuntimeState::running("SIM-1"), SimulatorIdentity{"SIM-1"});

    EXPECT_EQ(supervisors[0]->runtimeState("Pixel_7"), DeviceRuntimeState::running("emulator-5554"));
    EXPECT_EQ(supervisors[1]->runtimeState("SIM-1"), DeviceRuntimeState::running("SIM-1"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], DeviceLifecycleEvent::running("Pixel_7", "emulator-5554", Platform::android));
    EXPECT_EQ(events[1], DeviceLifecycleEvent::running("SIM-1", "SIM-1", Platform::iOS));
}

} // namespace
} // namespace kelvora

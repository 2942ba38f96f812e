#pragma once

#include <memory>

#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/BrickExecutionResult.h"

namespace kelvora {

class AppInstalling;
class Clock;
class EmulatorControlling;
class SessionControlRegistry;
class SimulatorControlling;

// The device layers a brick acts through: the context's override when set, else the production
// one, made afresh at each use (waiting on `clock`).
class DeviceControls {
public:
    DeviceControls() = delete;

    static std::shared_ptr<EmulatorControlling> emulator(const BrickExecutionContext& context, Clock& clock);
    static std::shared_ptr<AppInstalling> installer(const BrickExecutionContext& context);
    // The production control runs the simulator pipeline's probes and readiness wait.
    static std::shared_ptr<SimulatorControlling> simulator(const BrickExecutionContext& context, Clock& clock);
    // The iOS branch runs on an iOS context with a simulator UDID.
    static bool usesSimulator(const BrickExecutionContext& context) {
        return context.platform == Platform::iOS && context.simulatorUDID.has_value();
    }
    // An iOS context without a UDID: the device bricks refuse it rather than reach for adb.
    static bool lacksSimulator(const BrickExecutionContext& context) {
        return context.platform == Platform::iOS && !context.simulatorUDID.has_value();
    }
    // The failure of a device brick on such a context ("<title> FAILED — no simulator UDID").
    static std::optional<BrickExecutionResult> refuseWithoutSimulator(const BrickExecutionContext& context,
                                                                      const char* title);
    // Writes the session bridge's flag; nothing without a session or a registered bridge.
    static void setSelfManagedEmulatorCycle(SessionControlRegistry& registry, bool value,
                                            const std::optional<Uuid>& sessionId);
};

} // namespace kelvora

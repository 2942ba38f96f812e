/*
 * Picks the device tools that bricks work with: an override in the context wins, otherwise a real
 * tool is built for that call. It also holds the shared refusal for a missing simulator and sets a
 * session's flag through its control bridge.
 */
#include "engine/bricks/device/DeviceControls.h"

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/RealEmulatorControl.h"
#include "devices/android/packages/RealAppInstaller.h"
#include "devices/ios/RealSimulatorControl.h"
#include "devices/ios/SimPipelineStepRunner.h"
#include "engine/bricks/core/BrickExecutor.h"

namespace kelvora {

std::shared_ptr<EmulatorControlling> DeviceControls::emulator(const BrickExecutionContext& context, Clock& clock) {
    // The override is returned as it is; the adb path and the clock play no part then.
    if (context.emulatorControlOverride) return context.emulatorControlOverride;
    auto& runner = AndroidToolRunner::shell();
    // Built anew on each call, with one shell runner serving both the controller and the serial
    // discovery.
    return std::make_shared<RealEmulatorControl>(context.adbPath,
                                                 EmulatorController(AndroidSDKLocator{}, runner, clock),
                                                 EmulatorSerialDiscovery(runner, clock));
}

std::shared_ptr<AppInstalling> DeviceControls::installer(const BrickExecutionContext& context) {
    if (context.appInstallerOverride) return context.appInstallerOverride;
    return std::make_shared<RealAppInstaller>(context.adbPath);
}

std::shared_ptr<SimulatorControlling> DeviceControls::simulator(const BrickExecutionContext& context, Clock& clock) {
    if (context.simulatorControlOverride) return context.simulatorControlOverride;
    return std::make_shared<RealSimulatorControl>(std::make_shared<SimPipelineStepRunner>(clock));
}

// An empty optional means the brick may go on. The title goes only into the log; the failure text
// is the same for each caller.
std::optional<BrickExecutionResult> DeviceControls::refuseWithoutSimulator(const BrickExecutionContext& context,
                                                                           const char* title) {
    if (!lacksSimulator(context)) return std::nullopt;
    BrickExecutor::logInfo(context, std::string(title) + " FAILED — no simulator UDID");
    return BrickExecutor::failure("Simulator UDID not configured");
}

// Does nothing without a session ID or when the registry gives no bridge for it, so a caller need
// not check either first.
void DeviceControls::setSelfManagedEmulatorCycle(SessionControlRegistry& registry, bool value,
                                                 const std::optional<Uuid>& sessionId) {
    if (!sessionId) return;
    if (const auto bridge = registry.bridge(*sessionId)) bridge->selfManagedEmulatorCycle.set(value);
}

} // namespace kelvora

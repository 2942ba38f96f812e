#include "engine/bricks/BrickExecutionContext.h"

#include "engine/DeviceDriver.h"
#include "engine/drivers/AndroidDeviceDriver.h"
#include "engine/drivers/IOSSimulatorDriver.h"

namespace kelvora {

std::shared_ptr<DeviceDriver> deviceDriver(const BrickExecutionContext& context) {
    if (context.deviceDriverOverride) return context.deviceDriverOverride;
    if (context.platform == Platform::iOS && context.simulatorUDID)
        return std::make_shared<IOSSimulatorDriver>(*context.simulatorUDID);
    // Also an iOS context without a simulator: there is nothing else to drive.
    return std::make_shared<AndroidDeviceDriver>(context.adbPath, context.serial);
}

} // namespace kelvora

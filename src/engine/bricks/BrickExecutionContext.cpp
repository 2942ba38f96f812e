#include "engine/bricks/BrickExecutionContext.h"

#include "engine/DeviceDriver.h"

namespace kelvora {

std::shared_ptr<DeviceDriver> deviceDriver(const BrickExecutionContext& context) {
    // The platform drivers plug in here.
    return context.deviceDriverOverride;
}

} // namespace kelvora

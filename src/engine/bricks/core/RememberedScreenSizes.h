#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/DeviceDriver.h"

namespace kelvora {

// The pixel size of the last screenshot the device driver measured, per device (serial or
// simulator UDID): sessions of both platforms and the connector run at once, and one device's
// size must never steer another's tap. Safe from any thread.
class RememberedScreenSizes {
public:
    using PixelSize = DeviceDriver::PixelSize;

    static RememberedScreenSizes& shared();

    std::optional<PixelSize> get(const std::string& deviceKey) const;
    void remember(const std::string& deviceKey, PixelSize size);
    void forget(const std::string& deviceKey);

private:
    mutable std::mutex mutex_;
    std::map<std::string, PixelSize> sizes_;
};

} // namespace kelvora

#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/avd/AvdListingStrategy.h"
#include "devices/android/avd/AvdStatus.h"

namespace kelvora {

// Which AVDs exist and in what state: names from the first listing method that finds any
// (the emulator tool, then the AVD folder twice over), running serials from adb, and a record
// per name from its folder. Never throws and never answers unknown.
class AvdDiscovery {
public:
    explicit AvdDiscovery(AndroidSDKLocator locator = {}, AndroidToolRunner& runner = AndroidToolRunner::shell());
    // For tests: other listing methods, tried in order.
    AvdDiscovery(AndroidSDKLocator locator, AndroidToolRunner& runner,
                 std::vector<std::shared_ptr<const AvdListingStrategy>> strategies);

    AvdStatus discoverAvds(const std::string& adbPath, std::stop_token stop = {}) const;
    const std::vector<std::shared_ptr<const AvdListingStrategy>>& strategies() const { return strategies_; }

private:
    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
    std::vector<std::shared_ptr<const AvdListingStrategy>> strategies_;
};

} // namespace kelvora

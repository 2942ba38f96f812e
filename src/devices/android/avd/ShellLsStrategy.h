#pragma once

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdListingStrategy.h"

namespace kelvora {

// The visible ".ini" pointer files of the AVD home, as a plain folder listing shows them.
class ShellLsStrategy final : public AvdListingStrategy {
public:
    explicit ShellLsStrategy(AndroidSDKLocator locator = {});
    std::string label() const override { return "/bin/ls <AVD home>"; }
    AvdListingSource source() const override { return AvdListingSource::avdFolder; }
    std::vector<std::string> listAvds(std::stop_token stop = {}) const override;

private:
    AndroidSDKLocator locator_;
};

} // namespace kelvora

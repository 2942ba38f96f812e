#pragma once

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/avd/AvdListingStrategy.h"

namespace kelvora {

// `emulator -list-avds`, run directly (no shell) under a time-out.
class EmulatorCliStrategy final : public AvdListingStrategy {
public:
    static constexpr std::chrono::seconds timeout{30};

    explicit EmulatorCliStrategy(AndroidSDKLocator locator = {}, AndroidToolRunner& runner = AndroidToolRunner::shell());
    std::string label() const override { return "emulator -list-avds"; }
    AvdListingSource source() const override { return AvdListingSource::emulator; }
    std::vector<std::string> listAvds(std::stop_token stop = {}) const override;

private:
    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
};

} // namespace kelvora

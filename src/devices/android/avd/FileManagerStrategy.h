#pragma once

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdListingStrategy.h"

namespace kelvora {

// Every ".ini" file of the AVD home, hidden ones included.
class FileManagerStrategy final : public AvdListingStrategy {
public:
    explicit FileManagerStrategy(AndroidSDKLocator locator = {});
    std::string label() const override { return "FileManager scan"; }
    AvdListingSource source() const override { return AvdListingSource::avdFolder; }
    std::vector<std::string> listAvds(std::stop_token stop = {}) const override;

private:
    AndroidSDKLocator locator_;
};

} // namespace kelvora

#pragma once

#include <string>

namespace kelvora {

// One row of `adb devices`: the serial and the state word as printed ("device", "offline", ...).
struct ADBDevice {
    std::string serial;
    std::string status;
    friend bool operator==(const ADBDevice&, const ADBDevice&) = default;
};

} // namespace kelvora

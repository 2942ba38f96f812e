#pragma once

#include <stop_token>
#include <vector>

#include "devices/android/emulator/EmulatorRuntimeModel.h"

namespace kelvora {

// One look at the emulators adb lists. May throw when the device listing fails.
class EmulatorProbing {
public:
    virtual ~EmulatorProbing() = default;
    virtual std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token stop = {}) = 0;
};

} // namespace kelvora

#pragma once

#include <string>

#include "devices/android/adb/AdbStatus.h"
#include "devices/android/avd/AvdStatus.h"
#include "devices/ios/IosSimulatorCatalogProvider.h"

namespace kelvora::ui {

// A status as the device models' log lines describe it: its case and its values, for example
// "found(avds: [Pixel_7, Tablet], source: emulator)" or "notFound".
std::string describe(const AvdStatus& status);
std::string describe(const AdbStatus& status);
std::string describe(const IosSimulatorCatalogProvider::SimulatorStatus& status);

} // namespace kelvora::ui

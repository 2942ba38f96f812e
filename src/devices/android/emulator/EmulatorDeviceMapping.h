#pragma once

#include "devices/android/emulator/EmulatorRuntimeModel.h"
#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"

namespace kelvora {

// The platform-neutral forms of the emulator's own states and events, as the device monitors
// follow them. visibleInAdb reads as booting; the serial becomes the device id.
DeviceRuntimeState toDeviceRuntimeState(const EmulatorRuntimeState& state);
DeviceLifecycleEvent toDeviceLifecycleEvent(const EmulatorLifecycleEvent& event);

} // namespace kelvora

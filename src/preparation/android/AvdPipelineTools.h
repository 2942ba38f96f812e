#pragma once

#include "config/AppSettings.h"
#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "support/Clock.h"

namespace kelvora {

// What the emulator preparation's steps run on: the SDK's tools, the clock that paces their
// waits and stamps their run-log lines, the settings read at each use and the record of the
// emulators this application started. The defaults are the process-wide ones.
struct AvdPipelineTools {
    AndroidSDKLocator locator{};
    AndroidToolRunner* runner = &AndroidToolRunner::shell();
    Clock* clock = &Clock::system();
    AppSettings* settings = &AppSettings::shared();
    LaunchedEmulators* launched = &LaunchedEmulators::shared();
};

} // namespace kelvora

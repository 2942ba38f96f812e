/*
 * Maps each kind of toolchain check to its fixed texts, settings key, link and platform through
 * one constant table. info() is the single way into the table, and the other functions here and
 * the inline ones in the header build on it. The views handed out point at constants that last as
 * long as the program.
 */
#include "preflight/ToolchainCheckKind.h"

#include "domain/Platform.h"
#include "platform/process/ToolchainOverrideState.h"

namespace kelvora {

namespace {

using Keys = ToolchainOverrideState;

// In the order of the cases.
const ToolchainCheckKindInfo kInfo[] = {
    {"xcode", true, "Xcode", "Apple's development environment. simctl and the simulator runtimes come from here.",
     Keys::xcodeDeveloperDirKey, "https://developer.apple.com/xcode/"},
    {"commandLineTools", true, "Xcode Command Line Tools",
     "How the app drives a simulator: boot, install, tap. The path is always the system one — which Xcode it uses is "
     "set by the row above.",
     std::nullopt, std::nullopt},
    {"simulatorRuntimes", true, "iOS Simulator runtimes", "The iOS versions you can simulate. Installed separately from Xcode itself.",
     std::nullopt, "https://developer.apple.com/documentation/xcode/installing-additional-simulator-runtimes"},
    {"androidSdk", false, "Android SDK", "Google's Android tooling. adb, the emulator and build-tools are all derived from this folder.",
     Keys::androidSdkPathKey, "https://developer.android.com/studio"},
    {"adb", false, "adb", "The channel to the device: install the app, tap the screen, read the logs. A run is impossible without it.",
     Keys::androidAdbPathKey, std::nullopt},
    {"emulator", false, "emulator", "Boots a virtual device — turns an AVD configuration into a running Android on this computer.",
     Keys::androidEmulatorPathKey, std::nullopt},
    {"buildTools", false, "Build Tools",
     "Where aapt2 comes from — it reads the package name out of an APK. Without it the app cannot be installed or launched.",
     Keys::androidBuildToolsPathKey, std::nullopt},
    {"avdFolder", false, "AVD folder", "Where virtual device configurations are kept. Android Studio creates them; Kelvora only reads them.",
     Keys::androidAvdHomeKey, std::nullopt},
    {"avds", false, "Android Virtual Devices (AVD)", "Device profiles: model, Android version, system image. A run happens on one of them.",
     std::nullopt, "https://developer.android.com/studio/run/managing-avds"},
    {"simulators", true, "Simulators", "Virtual iPhones and iPads. A run happens on one of them.", std::nullopt,
     "https://developer.apple.com/documentation/xcode/running-your-app-in-simulator-or-on-a-device"},
};

} // namespace

// The enumerator's value is the row number: adb is 4 and finds the fifth row. A kind added or
// moved in the enum therefore needs the same change in the table, and no bounds check catches a
// mismatch.
const ToolchainCheckKindInfo& info(ToolchainCheckKind kind) { return kInfo[static_cast<std::size_t>(kind)]; }

std::string_view toRaw(ToolchainCheckKind kind) { return info(kind).rawValue; }

// Compares exactly, so "adb" is found while "ADB" and an empty text give nothing. Searching the
// same table that toRaw reads keeps the two directions in step.
std::optional<ToolchainCheckKind> toolchainCheckKindFromRaw(std::string_view raw) {
    for (const auto kind : allToolchainCheckKinds)
        if (toRaw(kind) == raw) return kind;
    return std::nullopt;
}

// Follows the row's flag and not its position: simulators comes last, after the Android rows, yet
// belongs to iOS.
Platform platformOf(ToolchainCheckKind kind) { return info(kind).iOS ? Platform::iOS : Platform::android; }

} // namespace kelvora

#pragma once

namespace kelvora {

// Why a chosen tool path was refused as an override.
enum class ToolchainOverrideRejection {
    notRunnable,   // not an executable file
    notAFolder,    // not a directory
    notAnSdkRoot,  // holds neither platform-tools/adb nor emulator/emulator
    notAnXcode,    // has no Contents/Developer/usr/bin/simctl
};

} // namespace kelvora

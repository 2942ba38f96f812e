#pragma once

#include <map>
#include <vector>

#include "platform/process/ToolchainOverrideState.h"
#include "preflight/ToolchainRow.h"
#include "support/Clock.h"

namespace kelvora {

enum class Platform;  // domain/Platform.h
class AndroidSDKLocator;
struct PreflightReport;
class UserDefaults;

// The ten toolchain rows of one report, with the six override states read when it was built.
struct ToolchainSnapshot {
    std::vector<ToolchainRow> rows;  // one per kind, in kind order
    std::map<ToolchainCheckKind, ToolchainOverrideState> overrides;  // the kinds with an override key
    TimePoint generatedAt{};

    // The rows of `report`, with the paths, path sources and override states of now: the
    // Xcode directory as resolveXcodeDeveloperDir gives it, the Android paths from
    // `android`, the overrides as stored in `settings`.
    static ToolchainSnapshot make(const PreflightReport& report, const AndroidSDKLocator& android,
                                  const UserDefaults& settings);

    // The rows of the platform, in snapshot order.
    std::vector<ToolchainRow> rowsFor(Platform platform) const;
    // The rows that block a run on the platform: a failing xcode, simulatorRuntimes or
    // simulators row for iOS; adb, emulator or avds for Android.
    std::vector<ToolchainRow> failingRows(Platform platform) const;

    bool operator==(const ToolchainSnapshot&) const = default;
};

} // namespace kelvora

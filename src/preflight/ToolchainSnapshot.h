#pragma once

#include <map>
#include <vector>

#include "preflight/ToolchainOverrideState.h"
#include "preflight/ToolchainRow.h"
#include "support/Clock.h"

namespace kelvora {

enum class Platform;

// The ten toolchain rows of one report, with the six override states read when it was built.
struct ToolchainSnapshot {
    std::vector<ToolchainRow> rows;  // one per kind, in kind order
    std::map<ToolchainCheckKind, ToolchainOverrideState> overrides;  // the kinds with an override key
    TimePoint generatedAt{};

    // The rows of the platform, in snapshot order.
    std::vector<ToolchainRow> rowsFor(Platform platform) const;
    // The rows that block a run on the platform: a failing xcode, simulatorRuntimes or
    // simulators row for iOS; adb, emulator or avds for Android.
    std::vector<ToolchainRow> failingRows(Platform platform) const;

    bool operator==(const ToolchainSnapshot&) const = default;
};

} // namespace kelvora

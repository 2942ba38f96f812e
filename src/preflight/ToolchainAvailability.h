#pragma once

#include <functional>
#include <optional>
#include <string>

#include "preflight/ToolchainCheckKind.h"
#include "preflight/ToolchainOverrideRejection.h"
#include "preflight/ToolchainSnapshot.h"
#include "support/Signal.h"

namespace kelvora {

// Whether the Xcode and Android SDK toolchains can be used: the rows of the Environment
// window, the rows that block a run, re-checks and the tool path overrides.
class ToolchainAvailability {
public:
    virtual ~ToolchainAvailability() = default;

    // Built anew from the current report at each read; none before the first report. Paths,
    // sources and override states are those of now, verdicts those of the last pass.
    virtual std::optional<ToolchainSnapshot> snapshot() const = 0;
    virtual bool isRefreshing() const = 0;
    // Re-checks unless the report is younger than a day. Blocks while it re-checks.
    virtual void refreshIfStale() = 0;
    // Re-checks now. Asked while a re-check runs, it returns at once and one more re-check
    // follows the running one.
    virtual void refresh() = 0;
    // Validates and stores a path override, then re-checks; the reason when refused.
    virtual std::optional<ToolchainOverrideRejection> applyOverride(ToolchainCheckKind kind, const std::string& path) = 0;
    // Removes a path override, then re-checks.
    virtual void clearOverride(ToolchainCheckKind kind) = 0;

    // Told when a new report changes the snapshot.
    [[nodiscard]] virtual Connection observeSnapshot(std::function<void()> slot) = 0;
    // Told when isRefreshing changes.
    [[nodiscard]] virtual Connection observeRefreshing(std::function<void(bool)> slot) = 0;
};

} // namespace kelvora

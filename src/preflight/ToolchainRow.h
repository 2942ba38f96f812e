#pragma once

#include <optional>
#include <string>

#include "preflight/PreflightRemediation.h"
#include "preflight/ToolchainCheckKind.h"
#include "platform/process/ToolchainPathSource.h"

namespace kelvora {

// One tool of the Environment window: its verdict, detail, path in use and remedy.
struct ToolchainRow {
    ToolchainCheckKind kind;
    bool isOk = false;
    // The check's value as text (a count in decimal digits), or its failure reason.
    std::string detail;
    std::optional<std::string> resolvedPath;
    PreflightRemediation remediation = PreflightRemediation::none();
    std::optional<ToolchainPathSource> pathSource;

    // For a passing commandLineTools, adb or emulator row, the version number out of the
    // version text ("1.0.41"); otherwise detail.
    std::string displayDetail() const;

    const ToolchainCheckKind& id() const { return kind; }
    bool operator==(const ToolchainRow&) const = default;
};

} // namespace kelvora

#include "preflight/ToolchainSnapshot.h"

#include "preflight/ToolchainPlatform.h"

namespace kelvora {

namespace {

bool blocksRun(ToolchainCheckKind kind) {
    switch (kind) {
    case ToolchainCheckKind::xcode:
    case ToolchainCheckKind::simulatorRuntimes:
    case ToolchainCheckKind::simulators:
    case ToolchainCheckKind::adb:
    case ToolchainCheckKind::emulator:
    case ToolchainCheckKind::avds:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<ToolchainRow> ToolchainSnapshot::rowsFor(Platform platform) const {
    std::vector<ToolchainRow> out;
    for (const auto& row : rows)
        if (platformOf(row.kind) == platform) out.push_back(row);
    return out;
}

std::vector<ToolchainRow> ToolchainSnapshot::failingRows(Platform platform) const {
    std::vector<ToolchainRow> out;
    for (const auto& row : rows)
        if (platformOf(row.kind) == platform && blocksRun(row.kind) && !row.isOk) out.push_back(row);
    return out;
}

} // namespace kelvora

/*
 * Maps run phases to their wire names and back through one table, and decides which phases end a
 * run.
 */
#include "connector/runs/ConnectorRunStatus.h"

#include <array>
#include <utility>

namespace kelvora {

namespace {

using Phase = ConnectorRunStatus::Phase;

constexpr std::array<std::pair<Phase, std::string_view>, 7> phaseNames{{
    {Phase::preparing, "preparing"},
    {Phase::running, "running"},
    {Phase::completed, "completed"},
    {Phase::cancelled, "cancelled"},
    {Phase::cancelling, "cancelling"},
    {Phase::failed, "failed"},
    {Phase::interrupted, "interrupted"},
}};

} // namespace

// cancelling is not terminal, so run.wait keeps polling until the cancel has completed. A new
// final phase must be added here.
bool ConnectorRunStatus::isTerminal(Phase phase) {
    return phase == Phase::completed || phase == Phase::cancelled || phase == Phase::failed ||
           phase == Phase::interrupted;
}

std::string_view toRaw(ConnectorRunStatus::Phase phase) {
    for (const auto& [p, name] : phaseNames)
        if (p == phase) return name;
    // Reached only by a phase that phaseNames lacks.
    return "failed";
}

std::optional<ConnectorRunStatus::Phase> connectorRunPhaseFromRaw(std::string_view raw) {
    // The match is exact and case-sensitive: "running" is found, "Running" is not.
    for (const auto& [p, name] : phaseNames)
        if (name == raw) return p;
    return std::nullopt;
}

} // namespace kelvora

/*
 * Builds the two kinds of listing failure, each with a full message for the base class and the
 * bare text kept for detail().
 */
#include "devices/ios/SimulatorProbeError.h"

namespace kelvora {

SimulatorProbeError::SimulatorProbeError(Case c, std::string description, std::int32_t exitCode, std::string detail)
    : KelvoraError(std::move(description)), case_(c), exitCode_(exitCode), detail_(std::move(detail)) {}

SimulatorProbeError SimulatorProbeError::simctlFailed(std::int32_t exitCode, std::string stderrText) {
    auto description = "simctl list devices exited with code " + std::to_string(exitCode) + ": " + stderrText;
    return {Case::simctlFailed, std::move(description), exitCode, std::move(stderrText)};
}

SimulatorProbeError SimulatorProbeError::listingUndecodable(std::string reason) {
    // Braces evaluate left to right, so the message is complete before `reason` is moved; the exit
    // code is 0 here.
    return {Case::listingUndecodable, "Failed to parse devices JSON: " + reason, 0, std::move(reason)};
}

} // namespace kelvora

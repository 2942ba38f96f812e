/*
 * Builds the listing error, whose message and accessors both carry the exit status and the stderr
 * text.
 */
#include "devices/ios/SimulatorDiscoveryError.h"

namespace kelvora {

// The base is initialised before the members, so the message is complete before stderrText is
// moved into stderr_.
SimulatorDiscoveryError::SimulatorDiscoveryError(std::int32_t exitCode, std::string stderrText)
    : KelvoraError("simctl exited with code " + std::to_string(exitCode) + ": " + stderrText),
      exitCode_(exitCode),
      stderr_(std::move(stderrText)) {}

SimulatorDiscoveryError SimulatorDiscoveryError::simctlFailed(std::int32_t exitCode, std::string stderrText) {
    return {exitCode, std::move(stderrText)};
}

} // namespace kelvora

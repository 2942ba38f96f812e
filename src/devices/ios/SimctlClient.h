#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "platform/process/ShellProcessRunner.h"
#include "support/Clock.h"

namespace kelvora {

// The simulator operations of the iOS device layer; every simctl command starts here.
class SimctlClient {
public:
    SimctlClient() = delete;

    // Runs xcrun (found on PATH, see ToolPaths) with `arguments` ("simctl", "list", ...)
    // in simctlEnvironment(), the developer directory resolved afresh for each command.
    // A non-zero exit status is returned, not thrown. Throws ShellTimeoutError and
    // CancellationError as ShellProcessRunner::run does.
    static ShellProcessRunner::ProcessResult runSimctl(const std::vector<std::string>& arguments, Duration timeout,
                                                       std::stop_token stop = {},
                                                       const ShellProcessRunner::StandardInput& input = {});
};

} // namespace kelvora

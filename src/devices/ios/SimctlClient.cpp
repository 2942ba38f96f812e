#include "devices/ios/SimctlClient.h"

#include "devices/ios/HostToolPaths.h"
#include "platform/process/ToolPaths.h"

namespace kelvora {

ShellProcessRunner::ProcessResult SimctlClient::runSimctl(const std::vector<std::string>& arguments, Duration timeout,
                                                          std::stop_token stop,
                                                          const ShellProcessRunner::StandardInput& input) {
    return ShellProcessRunner::run(ToolPaths::current().xcrun, arguments, simctlEnvironment(), timeout, std::move(stop),
                                   input);
}

} // namespace kelvora

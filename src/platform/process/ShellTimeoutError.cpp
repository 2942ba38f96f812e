#include "platform/process/ShellTimeoutError.h"

#include "support/NumberText.h"

namespace kelvora {

ShellTimeoutError::ShellTimeoutError(std::string executable, Duration timeout)
    : KelvoraError("Process '" + executable + "' timed out after " + describeSeconds(timeout)),
      executable_(std::move(executable)),
      timeout_(timeout) {}

std::string ShellTimeoutError::describeSeconds(Duration d) {
    return shortestWithDecimal(std::chrono::duration<double>(d).count()) + " seconds";
}

} // namespace kelvora

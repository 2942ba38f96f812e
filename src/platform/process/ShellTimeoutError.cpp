#include "platform/process/ShellTimeoutError.h"

#include <fmt/format.h>

namespace kelvora {

ShellTimeoutError::ShellTimeoutError(std::string executable, Duration timeout)
    : KelvoraError("Process '" + executable + "' timed out after " + describeSeconds(timeout)),
      executable_(std::move(executable)),
      timeout_(timeout) {}

std::string ShellTimeoutError::describeSeconds(Duration d) {
    const double seconds = std::chrono::duration<double>(d).count();
    // Shortest form that reads back, always with a fraction: 15.0, 0.25, 1e-09 stays as is.
    std::string text = fmt::format("{}", seconds);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text + " seconds";
}

} // namespace kelvora

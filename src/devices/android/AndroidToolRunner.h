#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/process/ShellProcessRunner.h"
#include "support/Clock.h"

namespace kelvora {

// How the Android device layer starts the SDK tools. Production code uses shell(), which
// goes through ShellProcessRunner; tests put a scripted runner in its place where a tool
// must hang or time out.
class AndroidToolRunner {
public:
    using ProcessResult = ShellProcessRunner::ProcessResult;
    using Environment = ShellProcessRunner::Environment;

    virtual ~AndroidToolRunner() = default;

    // Runs to completion. Throws ShellTimeoutError when `timeout` elapses first and
    // CancellationError when `stop` is requested.
    virtual ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                              const std::optional<Environment>& environment, Duration timeout,
                              std::stop_token stop = {}) = 0;

    // Starts detached, output discarded; the process id, or none when it cannot start.
    virtual std::optional<std::int32_t> launch(const std::string& executable, const std::vector<std::string>& arguments,
                                               const std::optional<Environment>& environment) = 0;

    // The process-wide runner over ShellProcessRunner.
    static AndroidToolRunner& shell();
};

} // namespace kelvora

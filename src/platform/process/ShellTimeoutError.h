#pragma once

#include <string>

#include "support/Clock.h"
#include "support/KelvoraError.h"

namespace kelvora {

// A tool run whose time-out elapsed before the tool had finished.
// what(): "Process '<executable>' timed out after 15.0 seconds".
class ShellTimeoutError : public KelvoraError {
public:
    ShellTimeoutError(std::string executable, Duration timeout);

    const std::string& executable() const { return executable_; }
    Duration timeout() const { return timeout_; }

    // A duration as "15.0 seconds", "0.25 seconds".
    static std::string describeSeconds(Duration d);

private:
    std::string executable_;
    Duration timeout_;
};

} // namespace kelvora

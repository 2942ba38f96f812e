#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A tool run that failed for a reason of the system (not the tool's own exit status).
class ProcessError : public KelvoraError {
public:
    ProcessError(std::string description, std::string executable)
        : KelvoraError(std::move(description)), executable_(std::move(executable)) {}
    const std::string& executable() const noexcept { return executable_; }

private:
    std::string executable_;
};

} // namespace kelvora

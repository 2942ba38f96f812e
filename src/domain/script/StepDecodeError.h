#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A step object that cannot be read: a missing required key, a value of the wrong JSON
// type, an unknown case name or a malformed identifier. what() says which.
class StepDecodeError : public KelvoraError {
public:
    explicit StepDecodeError(std::string reason) : KelvoraError(std::move(reason)) {}
};

} // namespace kelvora

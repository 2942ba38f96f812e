#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// Bytes that are not a property list this code will read.
class PropertyListError : public KelvoraError {
public:
    enum class Kind {
        empty,
        tooLarge,   // over the caller's cap (bytes, or values once shared ones are copied); refused before parsing
        tooDeep,    // containers nested deeper than the caller's cap; refused before parsing
        malformed,  // neither an XML nor a binary property list
    };

    PropertyListError(Kind kind, std::string reason) : KelvoraError(std::move(reason)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

} // namespace kelvora

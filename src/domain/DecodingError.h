#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A JSON document or stored text that does not have the expected shape.
class DecodingError : public KelvoraError {
public:
    explicit DecodingError(std::string detail)
        : KelvoraError("The data couldn’t be read because it isn’t in the correct format."),
          detail_(std::move(detail)) {}
    // What was wrong, for logs.
    const std::string& detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

} // namespace kelvora

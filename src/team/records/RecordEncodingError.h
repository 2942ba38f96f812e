#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A request record that cannot be written as JSON (a text that is not valid UTF-8).
class RecordEncodingError : public KelvoraError {
public:
    explicit RecordEncodingError(std::string detail)
        : KelvoraError("The data couldn’t be written because it isn’t in the correct format."),
          detail_(std::move(detail)) {}
    const std::string& detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

} // namespace kelvora

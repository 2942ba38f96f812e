#pragma once

#include <exception>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A JSON document or stored text that does not have the expected shape.
class DecodingError : public KelvoraError {
public:
    // what() is the generic description; `detail` says what was wrong, for logs.
    explicit DecodingError(std::string detail)
        : KelvoraError("The data couldn’t be read because it isn’t in the correct format."),
          detail_(std::move(detail)) {}
    // For readers whose callers show the reason itself: what() is `description`.
    DecodingError(std::string description, std::string detail)
        : KelvoraError(std::move(description)), detail_(std::move(detail)) {}

    const std::string& detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

// The reason to log for an error: a decoding error's detail, else what().
inline std::string reasonOf(const std::exception& e) {
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&e)) return decoding->detail();
    return e.what();
}

} // namespace kelvora

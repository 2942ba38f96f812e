#pragma once

#include <exception>
#include <string>

namespace kelvora {

// Base of every error this code throws. what() is the fixed, user-facing
// English description; derived classes add an enum case and its values.
class KelvoraError : public std::exception {
public:
    explicit KelvoraError(std::string description) : description_(std::move(description)) {}
    const char* what() const noexcept override { return description_.c_str(); }
    const std::string& description() const noexcept { return description_; }

private:
    std::string description_;
};

// A wait or an operation ended by a stop request.
class CancellationError : public KelvoraError {
public:
    CancellationError() : KelvoraError("The operation was cancelled.") {}
};

} // namespace kelvora

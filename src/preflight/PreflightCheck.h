#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kelvora {

// The outcome of one toolchain probe: ok with a value, or failed with a reason for the user
// (one or two sentences ending with what to do). A check passes when it is ok, whatever
// its value.
template <class Value>
class PreflightCheck {
public:
    static PreflightCheck ok(Value value) { return PreflightCheck(std::move(value), {}); }
    static PreflightCheck failed(std::string reason) { return PreflightCheck(std::nullopt, std::move(reason)); }

    bool isOk() const { return value_.has_value(); }
    // The value of an ok check.
    const std::optional<Value>& value() const { return value_; }
    // The reason of a failed check; empty for an ok one.
    const std::string& reason() const { return reason_; }

    bool operator==(const PreflightCheck&) const = default;

private:
    PreflightCheck(std::optional<Value> value, std::string reason) : value_(std::move(value)), reason_(std::move(reason)) {}

    std::optional<Value> value_;
    std::string reason_;
};

} // namespace kelvora

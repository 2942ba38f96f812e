#pragma once

#include <cstdint>

namespace kelvora {

// A display override read from its text: a number, or the word "reset".
class DeviceOverrideValue {
public:
    static DeviceOverrideValue value(std::int64_t number) { return DeviceOverrideValue(false, number); }
    static DeviceOverrideValue reset() { return DeviceOverrideValue(true, 0); }

    bool isReset() const { return reset_; }
    // The number; 0 for reset.
    std::int64_t number() const { return number_; }

    friend bool operator==(const DeviceOverrideValue&, const DeviceOverrideValue&) = default;

private:
    DeviceOverrideValue(bool reset, std::int64_t number) : reset_(reset), number_(number) {}
    bool reset_;
    std::int64_t number_;
};

} // namespace kelvora

#pragma once

#include <cstdint>

namespace kelvora {

// An 8-bit RGBA colour; sampled colours are opaque.
struct PixelColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const PixelColor&) const = default;
};

} // namespace kelvora

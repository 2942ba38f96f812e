#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vision/text/PixelColor.h"
#include "vision/text/ScreenRect.h"

namespace kelvora {

class ScreenImage;

// The text and background colours of a text block, from the screenshot's own pixels: the
// block's pixels split at their median luminance into a dark and a bright class, the smaller
// class taken as the text and the larger (of a box twice the block's size) as the background.
// Pure; callable from any thread. An image whose pixels cannot be decoded gives no colour.
class PixelColorSampler {
public:
    struct RawPixel {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;

        bool operator==(const RawPixel&) const = default;
    };

    // The pixels of `rect`, row by row: its integer part clipped to the image. None when that
    // holds no pixel.
    static std::optional<std::vector<RawPixel>> samplePixels(const ScreenImage& image, const ScreenRect& rect);
    static std::optional<PixelColor> textColor(const ScreenImage& image, const ScreenRect& rect);
    static std::optional<PixelColor> backgroundColor(const ScreenImage& image, const ScreenRect& rect);
};

} // namespace kelvora

#pragma once

#include <cstdint>

namespace kelvora {

struct NormalizedRect;

// A rectangle in screenshot pixels, origin top-left, y downwards.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // A recognizer's box (normalized, origin bottom-left) on a W x H screenshot.
    static ScreenRect fromNormalized(const NormalizedRect& box, int W, int H);
    // The centre, truncated toward zero: a tap point.
    std::int64_t centerX() const { return static_cast<std::int64_t>(x + width / 2); }
    std::int64_t centerY() const { return static_cast<std::int64_t>(y + height / 2); }

    // Whether the two share an area; rectangles that only touch do not, nor does an empty one.
    bool intersects(const ScreenRect& o) const {
        if (!(width > 0 && height > 0 && o.width > 0 && o.height > 0)) return false;
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool operator==(const ScreenRect&) const = default;
};

} // namespace kelvora

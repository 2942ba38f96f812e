#pragma once

#include <algorithm>

namespace kelvora {

// An integer rectangle in image pixels, origin top-left, y downwards.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    double centerX() const { return x + width / 2.0; }
    double centerY() const { return y + height / 2.0; }
    bool empty() const { return width <= 0 || height <= 0; }
    long area() const { return static_cast<long>(width) * height; }

    PixelRect united(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    PixelRect intersected(const PixelRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // Columns the two share, however far apart their rows are.
    int columnsShared(const PixelRect& o) const { return std::max(0, std::min(right(), o.right()) - std::max(x, o.x)); }
    // The same, signed: less than zero by the gap between them where they share none.
    int columnOverlap(const PixelRect& o) const { return std::min(right(), o.right()) - std::max(x, o.x); }
    bool contains(const PixelRect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    bool containsPoint(double px, double py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    // The part of the smaller rectangle covered by the other, 0..1.
    double overlapOfSmaller(const PixelRect& o) const {
        const long smaller = std::min(area(), o.area());
        return smaller > 0 ? static_cast<double>(intersected(o).area()) / static_cast<double>(smaller) : 0.0;
    }
    bool operator==(const PixelRect&) const = default;
};

} // namespace kelvora

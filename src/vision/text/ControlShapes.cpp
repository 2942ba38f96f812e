#include "vision/text/ControlShapes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kelvora {

bool ControlShapes::isEmptyCheckBox(Pix* gray, const PixelRect& box) {
    if (!gray || pixGetDepth(gray) != 8) return false;
    const int W = pixGetWidth(gray), H = pixGetHeight(gray);
    const PixelRect b = box.intersected({0, 0, W, H});
    if (b != box || b.width < 14 || b.height < 14 || b.width * 4 < b.height * 3 || b.height * 4 < b.width * 3)
        return false;
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    auto value = [&](int x, int y) {
        return static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wpl, x));
    };
    // The background just outside the box.
    std::vector<int> ring;
    for (int x = b.x - 2; x < b.right() + 2; ++x)
        for (int y : {b.y - 2, b.bottom() + 1})
            if (x >= 0 && x < W && y >= 0 && y < H) ring.push_back(value(x, y));
    for (int y = b.y; y < b.bottom(); ++y)
        for (int x : {b.x - 2, b.right() + 1})
            if (x >= 0 && x < W) ring.push_back(value(x, y));
    if (ring.empty()) return false;
    std::nth_element(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(ring.size() / 2), ring.end());
    const int background = ring[ring.size() / 2];
    auto ink = [&](int x, int y) { return std::abs(value(x, y) - background) > 48; };
    // Share of the inked cells of a rectangle given relative to the box.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int all = 0, on = 0;
        for (int y = b.y + y0; y < b.y + y1; ++y)
            for (int x = b.x + x0; x < b.x + x1; ++x) ++all, on += ink(x, y);
        return all ? static_cast<double>(on) / all : 0.0;
    };
    const int w = b.width, h = b.height;
    const int edgeX = std::max(2, w / 8), edgeY = std::max(2, h / 8);
    // Each side closed along its middle half: every column (row) there has ink in the side's band.
    auto closed = [&](bool vertical, int from, int to) {
        for (int i = (vertical ? h : w) / 4; i < 3 * (vertical ? h : w) / 4; ++i) {
            bool any = false;
            for (int j = from; j < to && !any; ++j) any = vertical ? ink(b.x + j, b.y + i) : ink(b.x + i, b.y + j);
            if (!any) return false;
        }
        return true;
    };
    if (!closed(false, 0, edgeY) || !closed(false, h - edgeY, h) || !closed(true, 0, edgeX) || !closed(true, w - edgeX, w))
        return false;
    // Nothing inside, and ink at the four corners (a ring leaves them empty).
    if (inked(w / 4, h / 4, w - w / 4, h - h / 4) > 0.02) return false;
    const int cx = std::max(2, w / 10), cy = std::max(2, h / 10);
    return inked(0, 0, cx, cy) > 0 && inked(w - cx, 0, w, cy) > 0 && inked(0, h - cy, cx, h) > 0 &&
           inked(w - cx, h - cy, w, h) > 0;
}

} // namespace kelvora

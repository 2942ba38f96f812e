#pragma once

#include <vector>

#include "vision/text/InkWindow.h"
#include "vision/text/PixelRect.h"

namespace kelvora {

// The column of the leftmost ink in each of `box`'s middle rows (an eighth of its height off its
// top and its foot, where serifs and joins reach out), `box.right()` where a row holds none: the
// rows' starts tell a straight left stem, as B's, from a bulging side, as 8's.
inline std::vector<int> leftmostInkOfMiddleRows(const InkWindow& ink, const PixelRect& box) {
    std::vector<int> left;
    for (int y = box.y + box.height / 8; y < box.bottom() - box.height / 8; ++y) {
        int x = box.x;
        while (x < box.right() && !ink.ink(x, y)) ++x;
        left.push_back(x);
    }
    return left;
}

} // namespace kelvora

#pragma once

#include <leptonica/allheaders.h>

#include <vector>

#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"

namespace kelvora::testing {

// `list` with `more` after it.
template <typename T>
std::vector<T> operator+(std::vector<T> list, const std::vector<T>& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// An 8-bit screenshot `width` x `height` with dark blocks for marks on a light ground.
inline PixPtr inkBlocks(int width, int height, const std::vector<PixelRect>& marks) {
    PixPtr pix(pixCreate(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool ink = false;
            for (const auto& m : marks) ink = ink || (x >= m.x && x < m.right() && y >= m.y && y < m.bottom());
            pixSetPixel(pix.get(), x, y, ink ? 30 : 235);
        }
    return pix;
}

} // namespace kelvora::testing

#include "vision/text/StrokeWeight.h"

#include <leptonica/allheaders.h>

namespace kelvora {

double StrokeWeight::strokeWidth(Pix* pix) {
    if (!pix || pixGetDepth(pix) != 8) return 0;
    const int W = pixGetWidth(pix), H = pixGetHeight(pix), wpl = pixGetWpl(pix);
    const l_uint32* data = pixGetData(pix);
    auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H && GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wpl, x) < 128;
    };
    // A stroke w wide and L long holds w * L pixels inside about 2 * L pixels of edge.
    long area = 0, edges = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!dark(x, y)) continue;
            ++area;
            edges += !dark(x - 1, y) + !dark(x + 1, y) + !dark(x, y - 1) + !dark(x, y + 1);
        }
    return edges > 0 ? 2.0 * static_cast<double>(area) / static_cast<double>(edges) : 0.0;
}

PixPtr StrokeWeight::thinned(Pix* pix) {
    // The lightest 3 x 3 neighbour: the white around a stroke closes in on it.
    return PixPtr(pix ? pixDilateGray(pix, 3, 3) : nullptr);
}

}  // namespace kelvora

#include "vision/text/Luminance.h"

#include <leptonica/allheaders.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvora {

PixPtr luminanceOf(Pix* rgb) {
    static_assert(std::endian::native == std::endian::little, "pixel bytes are packed for a little-endian host");
    if (!rgb || pixGetDepth(rgb) != 32) return nullptr;
    const int w = pixGetWidth(rgb), h = pixGetHeight(rgb);
    PixPtr gray(pixCreate(w, h, 8));
    if (!gray) return nullptr;
    pixCopyResolution(gray.get(), rgb);
    const l_uint32* src = pixGetData(rgb);
    const int wplSrc = pixGetWpl(rgb);
    l_uint32* dst = pixGetData(gray.get());
    const int wplDst = pixGetWpl(gray.get());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(wplDst) * 4);
    for (int y = 0; y < h; ++y) {
        const l_uint32* in = src + static_cast<std::ptrdiff_t>(y) * wplSrc;
        for (int x = 0; x < w; ++x) {
            const l_uint32 p = in[x];
            const std::uint32_t r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
            // (3r + 5g + 2b) / 10 rounded equals Leptonica's float sum for every colour; the
            // sum stays below 2556, where multiplying by 6554 and dropping 16 bits divides by 10.
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(((3 * r + 5 * g + 2 * b + 5) * 6554u) >> 16);
        }
        // Leptonica keeps a word's first pixel in its top byte.
        l_uint32* out = dst + static_cast<std::ptrdiff_t>(y) * wplDst;
        for (int i = 0; i < wplDst; ++i) {
            l_uint32 four = 0;
            std::memcpy(&four, row.data() + 4 * static_cast<std::size_t>(i), 4);
            out[i] = __builtin_bswap32(four);
        }
    }
    return gray;
}

} // namespace kelvora

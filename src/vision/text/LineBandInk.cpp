/*
 * Takes a line's ink from its band's histogram unless the glyphs' histogram puts the ink on the
 * other side of the ground.
 */
#include "vision/text/LineBandInk.h"

#include "vision/text/GrayHistogram.h"

namespace kelvora {

LineBandInk::Ink LineBandInk::of(const std::array<long, 256>& band, const std::array<long, 256>& glyphs, int ground) {
    const bool dark = darkInkOn(band, ground);
    long inGlyphs = 0;
    for (long c : glyphs) inGlyphs += c;
    // An empty glyph histogram cannot contradict the band.
    if (inGlyphs == 0 || darkInkOn(glyphs, ground) == dark) return {dark, histogramPercentile(band, dark ? 0.02 : 0.98)};
    return {!dark, histogramPercentile(glyphs, dark ? 0.98 : 0.02)};
}

}  // namespace kelvora

#include "vision/text/DegreeFigures.h"

#include <algorithm>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace degreeFigures {

// The letter C of a temperature's unit after its ring: one stroke of the figures' height
// standing on their baseline, no counter, its lower arm reaching right at the foot, where an
// "F" leaves that corner blank.
bool isCelsiusLetter(Pix* gray, const DigitRuns::Cell& unit, const PixelRect& ring, const PixelRect& digit) {
    const PixelRect& b = unit.box;
    if (unit.pieces.size() != 1 || !unit.holes.empty() || b.height < 0.8 * digit.height || b.height > 1.25 * digit.height ||
        std::abs(b.bottom() - digit.bottom()) > 0.15 * digit.height || b.x < ring.right() || b.x - ring.right() > 0.6 * digit.height ||
        b.width < 0.4 * b.height)
        return false;
    const InkWindow ink(gray, {b.x - 2, b.y - 2, b.width + 4, b.height + 4});
    if (ink.empty()) return false;
    // The lower arm's end, on the right at the foot: an "F" has no ink there.
    for (int y = b.bottom() - std::max(2, b.height / 5); y < b.bottom(); ++y)
        for (int x = b.x + b.width * 6 / 10; x < b.right(); ++x)
            if (ink.ink(x, y)) return true;
    return false;
}

} // namespace degreeFigures
} // namespace

std::vector<RecognizedWord> DegreeFigures::read(const TextRegion& region, Pix* gray, const Reader& readAlone, bool temperatures) {
    using namespace degreeFigures;
    // A lone figure with its ring, or a temperature with its sign and unit ("−3 °C").
    if (!gray || region.glyphs.empty() || region.glyphs.size() > 6 || region.glyphHeight < 8 ||
        region.box.width > 5 * region.box.height)
        return {};
    // The detector may join the ring to the figure in one mark: the cells of the ink tell them.
    const auto ink = DigitRuns::cells(gray, region.box);
    if (ink.size() < 2 || ink.size() > 6) return {};
    std::size_t at = ink.size() - 1;  // the ring's cell
    if (!DigitRuns::isDegreeRing(ink[at], ink[at - 1].box, false) && ink.size() >= 3) --at;
    const DigitRuns::Cell &ring = ink[at], &digit = ink[at - 1];
    if (!DigitRuns::isDegreeRing(ring, digit.box, false) || ring.box.bottom() > digit.box.y + 0.6 * digit.box.height) return {};
    const bool unit = at + 1 < ink.size();
    if (unit && (!temperatures || !isCelsiusLetter(gray, ink.back(), ring.box, digit.box))) return {};
    const bool minus = temperatures && at >= 2 && DigitRuns::isMinusBar(ink[0], ink[1].box, 0.25);
    // A figure and its ring alone stand short.
    if (!unit && !minus && (region.glyphs.size() > 4 || region.box.width > 3 * region.box.height)) return {};
    TextRegion figures;
    for (std::size_t k = minus ? 1 : 0; k < at; ++k) {
        if (ink[k].box.height < 0.8 * digit.box.height || ink[k].box.height > 1.25 * digit.box.height) return {};
        figures.glyphs.push_back(ink[k].box);
        figures.box = figures.box.united(ink[k].box);
    }
    figures.glyphHeight = digit.box.height;
    // Between a sign and a unit the glyphs can only be figures: read as such, a "3" is no "З".
    auto words = readAlone(figures, unit || minus);
    if (words.size() != 1 || words[0].symbols.empty() || words[0].symbols.size() > 3 || words[0].confidence < 0.6f) return {};
    if (!std::all_of(words[0].symbols.begin(), words[0].symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
        return {};
    const float confidence = words[0].confidence;
    if (minus) {
        const PixelRect& bar = ink[0].box;
        words[0].symbols.insert(words[0].symbols.begin(), {bar.width >= 0.6 * digit.box.height ? "\u2212" : "-", bar, confidence});
    }
    // With its unit the sign may stand a word space off the figures ("−3 °C"); a lone ring
    // closes its figure ("8°").
    RecognizedWord sign;
    sign.symbols.push_back({"\u00B0", ring.box, confidence});
    if (unit) sign.symbols.push_back({"C", ink.back().box, confidence});
    if (unit && ring.box.x - digit.box.right() >= 0.2 * digit.box.height) {
        sign.confidence = confidence;
        sign.fitToSymbols();
        words.push_back(std::move(sign));
    } else {
        words[0].symbols.insert(words[0].symbols.end(), sign.symbols.begin(), sign.symbols.end());
    }
    for (auto& w : words) {
        w.fitToSymbols();
        w.inkLeft = w.inkRight = 0;
    }
    return words;
}

} // namespace kelvora

#include "vision/text/DegreeFigures.h"

#include <algorithm>
#include <optional>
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

// The cells of a short region's ink. A filled key is one cell whose holes are its light caption:
// the caption's own cells, measured inside the key.
std::vector<DigitRuns::Cell> captionCells(Pix* gray, const PixelRect& box) {
    auto ink = DigitRuns::cells(gray, box);
    if (ink.size() != 1 || ink[0].holes.size() < 2 || ink[0].box.width < 0.8 * box.width || ink[0].box.height < 0.8 * box.height)
        return ink;
    PixelRect caption;
    for (const auto& hole : ink[0].holes) caption = caption.united(hole);
    return DigitRuns::cells(gray, caption);
}

// A region's ink as figures and a degree ring hanging from their top: its cells, the ring's
// among them, and whether a minus bar leads or the letter C follows.
struct RingedFigures {
    std::vector<DigitRuns::Cell> ink;
    std::size_t ring = 0;
    bool unit = false, minus = false;
};

std::optional<RingedFigures> ringedFigures(const TextRegion& region, Pix* gray, bool temperatures) {
    // A lone figure with its ring, or a temperature with its sign and unit ("−3 °C").
    if (!gray || region.glyphs.empty() || region.glyphs.size() > 6 || region.glyphHeight < 8 ||
        region.box.width > 5 * region.box.height)
        return std::nullopt;
    // The detector may join the ring to the figure in one mark: the cells of the ink tell them.
    RingedFigures f{captionCells(gray, region.box)};
    const auto& ink = f.ink;
    if (ink.size() < 2 || ink.size() > 6) return std::nullopt;
    std::size_t at = ink.size() - 1;
    if (!DigitRuns::isDegreeRing(ink[at], ink[at - 1].box, false) && ink.size() >= 3) --at;
    const DigitRuns::Cell &ring = ink[at], &digit = ink[at - 1];
    if (!DigitRuns::isDegreeRing(ring, digit.box, false) || ring.box.bottom() > digit.box.y + 0.6 * digit.box.height)
        return std::nullopt;
    f.ring = at;
    f.unit = at + 1 < ink.size();
    if (f.unit && (!temperatures || !isCelsiusLetter(gray, ink.back(), ring.box, digit.box))) return std::nullopt;
    f.minus = temperatures && at >= 2 && DigitRuns::isMinusBar(ink[0], ink[1].box, 0.25);
    // A figure and its ring alone stand short.
    if (!f.unit && !f.minus && (region.glyphs.size() > 4 || region.box.width > 3 * region.box.height)) return std::nullopt;
    for (std::size_t k = f.minus ? 1 : 0; k < at; ++k)
        if (ink[k].box.height < 0.8 * digit.box.height || ink[k].box.height > 1.25 * digit.box.height) return std::nullopt;
    return f;
}

} // namespace degreeFigures
} // namespace

std::vector<RecognizedWord> DegreeFigures::read(const TextRegion& region, Pix* gray, const Reader& readAlone, bool temperatures) {
    using namespace degreeFigures;
    const auto found = ringedFigures(region, gray, temperatures);
    if (!found) return {};
    const auto& ink = found->ink;
    const std::size_t at = found->ring;
    const bool unit = found->unit, minus = found->minus;
    const DigitRuns::Cell &ring = ink[at], &digit = ink[at - 1];
    TextRegion figures;
    for (std::size_t k = minus ? 1 : 0; k < at; ++k) {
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

bool DegreeFigures::closeWithRing(std::vector<RecognizedWord>& words, const TextRegion& region, Pix* gray) {
    using namespace degreeFigures;
    if (words.size() != 1 || words[0].symbols.empty() || words[0].symbols.size() > 3) return false;
    auto& symbols = words[0].symbols;
    if (!std::all_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
        return false;
    const auto found = ringedFigures(region, gray, false);
    // Each figure read on a glyph of its own, the ring's glyph past them.
    if (!found || found->minus || found->ring != symbols.size()) return false;
    float confidence = 1;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        symbols[k].box = found->ink[k].box;
        confidence = std::min(confidence, symbols[k].confidence);
    }
    symbols.push_back({"\u00B0", found->ink[found->ring].box, confidence});
    words[0].fitToSymbols();
    words[0].inkLeft = words[0].inkRight = 0;
    return true;
}

} // namespace kelvora

#include "vision/text/SpacedPunctuationRegions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "vision/text/LineRegionJoins.h"

namespace kelvora {
namespace {
namespace spacedPunctuationRegions {

// `mark`, the one glyph of a region between words whose baseline is `baseline` and whose glyphs
// are `h` tall: a colon resting on the baseline, or a round dot raised off it.
bool punctuationMark(const TextRegion& mark, int baseline, int h) {
    if (mark.glyphs.size() != 1) return false;
    const PixelRect& m = mark.box;
    if (mark.colon)
        return m.height >= 0.4 * h && m.height <= 1.0 * h && std::abs(m.bottom() - baseline) <= 0.15 * h + 1;
    return LineRegionJoins::raisedDot(m, baseline, h);
}

struct Line {
    int height, baseline;
};

// The line two words of one glyph size stand on (their larger glyph height, the lower of their
// baselines), none where they differ in size or baseline: their shared band, of closer sizes and
// a word on the left.
std::optional<Line> lineOfBoth(const TextRegion& left, const TextRegion& right) {
    const int h = std::max(left.glyphHeight, right.glyphHeight);
    if (std::min(left.glyphHeight, right.glyphHeight) < 0.6 * h || left.glyphs.size() < 2) return std::nullopt;
    const auto band = LineRegionJoins::sharedBand(left, right);
    if (!band) return std::nullopt;
    return Line{h, band->baseline};
}

// A word space or so between `mark` and each word, no more.
bool spacedBetween(const TextRegion& left, const PixelRect& mark, const TextRegion& right, int h) {
    const int before = mark.x - left.box.right(), after = right.box.x - mark.right();
    return before >= 0.1 * h && after >= 0.1 * h && before <= 1.2 * h && after <= 1.2 * h;
}

// Whether `r` holds small letters beside taller glyphs: a word, not figures alone.
bool holdsSmallLetters(const TextRegion& r) {
    int tallest = 0;
    for (const auto& g : r.glyphs) tallest = std::max(tallest, g.height);
    return std::any_of(r.glyphs.begin(), r.glyphs.end(),
                       [&](const PixelRect& g) { return g.height >= 0.5 * tallest && g.height <= 0.8 * tallest; });
}

bool joinsAcross(const TextRegion& left, const TextRegion& mark, const TextRegion& right) {
    const auto line = lineOfBoth(left, right);
    // A time picker's colon stands as spaced between its hours and minutes, each a label.
    return line && punctuationMark(mark, line->baseline, line->height) && spacedBetween(left, mark.box, right, line->height) &&
           (!mark.colon || holdsSmallLetters(left));
}

// The lone dash a word space from `left` and `right`, two regions of one line, or none: the
// region finder sheds so thin a mark ("Espere — antes").
std::optional<PixelRect> dashBetween(Pix* gray, const TextRegion& left, const TextRegion& right) {
    const auto line = lineOfBoth(left, right);
    const int gap = right.box.x - left.box.right();
    if (!line || gap < 0.5 * line->height || gap > 4 * line->height) return std::nullopt;
    const int h = line->height;
    const auto dash = LineRegionJoins::loneMarkBetween(gray, left, right, std::min(left.box.y, right.box.y), line->baseline);
    if (!dash) return std::nullopt;
    const PixelRect& d = *dash;
    const double up = (line->baseline - d.centerY()) / static_cast<double>(h);
    const bool flat = d.width >= 3 * d.height && d.height <= 0.2 * h && d.width >= 0.3 * h && d.width <= 2.2 * h;
    if (!flat || up < 0.15 || up > 0.7 || !spacedBetween(left, d, right, h)) return std::nullopt;
    return d;
}

} // namespace spacedPunctuationRegions
} // namespace

std::vector<TextRegion> SpacedPunctuationRegions::join(Pix* gray, std::vector<TextRegion> regions) {
    using namespace spacedPunctuationRegions;
    if (gray)
        LineRegionJoins::joinAcrossMarks(regions, [&](const TextRegion& left, const TextRegion& right) {
            return dashBetween(gray, left, right);
        });
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const auto mark = LineRegionJoins::nextOnLine(regions, i);
        if (!mark) continue;
        const auto right = LineRegionJoins::nextOnLine(regions, *mark);
        if (!right || !joinsAcross(regions[i], regions[*mark], regions[*right])) continue;
        const bool colon = regions[i].colon || regions[*right].colon;
        LineRegionJoins::joinInto(regions[i], regions[*mark]);
        LineRegionJoins::joinInto(regions[i], regions[*right]);
        // joinInto keeps a colon's flag; a colon spaced after a word is no clock's.
        regions[i].colon = colon;
        const std::size_t first = std::max(*mark, *right), second = std::min(*mark, *right);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(first));
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(second));
        i -= static_cast<std::size_t>(*mark < i) + static_cast<std::size_t>(*right < i);
        // The joined label may run on across a second mark.
        --i;
    }
    return regions;
}

} // namespace kelvora

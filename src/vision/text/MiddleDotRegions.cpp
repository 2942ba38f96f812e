#include "vision/text/MiddleDotRegions.h"

#include <algorithm>
#include <optional>

#include "vision/text/CurrencySigns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LineRegionJoins.h"

namespace kelvora {
namespace {
namespace middleDotRegions {

// The one mark between `left` and `right` in `band` but for a Hebrew letter's geresh the region
// finder left out of `right`: a short mark hanging from the line's top just left of its first
// letter. None where no other mark, or more, stands there.
std::optional<PixelRect> loneMarkBesideGeresh(Pix* gray, const TextRegion& left, const TextRegion& right,
                                              const LineRegionJoins::Band& band) {
    const double cap = band.cap();
    const int pad = static_cast<int>(std::max(3.0, cap / 3));
    const InkWindow ink(gray, {left.box.right(), band.top - pad, right.box.x - left.box.right(), band.baseline - band.top + 2 * pad});
    if (ink.empty()) return std::nullopt;
    auto marks = ink.markBoxes();
    std::erase_if(marks, [&](const PixelRect& m) {
        return m.bottom() <= band.top + 0.6 * cap && m.height <= 0.5 * cap && m.right() >= right.box.x - 0.5 * cap;
    });
    if (marks.size() != 1) return std::nullopt;
    return marks.front();
}

// The lone dot between two regions of one line, or none; on Hebrew lines (`hebrew`) beside a
// geresh left out of the region after it.
std::optional<PixelRect> dotBetween(Pix* gray, const TextRegion& left, const TextRegion& right, bool hebrew) {
    const auto band = LineRegionJoins::sharedBand(left, right);
    if (!band) return std::nullopt;
    const int baseline = band->baseline;
    const double cap = band->cap();
    const int gap = right.box.x - left.box.right();
    if (cap < 8 || gap < 0.3 * cap || gap > 2.2 * cap) return std::nullopt;
    auto dot = LineRegionJoins::loneMarkBetween(gray, left, right, *band);
    if (!dot && hebrew) dot = loneMarkBesideGeresh(gray, left, right, *band);
    if (!dot) return std::nullopt;
    // A word space or so on either side, no more.
    const bool spaced = dot->x - left.box.right() <= 1.2 * cap && right.box.x - dot->right() <= 1.2 * cap;
    if (!LineRegionJoins::raisedDot(*dot, baseline, cap) || !spaced) return std::nullopt;
    return dot;
}

// `r`'s band where its capitals stand tall enough to measure a dot by, or none.
std::optional<LineRegionJoins::Band> measurableBand(const TextRegion& r) {
    auto band = LineRegionJoins::sharedBand(r, r);
    if (!band || band->cap() < 8) return std::nullopt;
    return band;
}

// A raised dot a word space or so after the line's last ink, which ends at `lastRight`.
bool endsLineAfter(const PixelRect& dot, int lastRight, const LineRegionJoins::Band& band) {
    const double cap = band.cap();
    const int gap = dot.x - lastRight;
    return gap >= 0.3 * cap && gap <= 1.2 * cap && LineRegionJoins::raisedDot(dot, band.baseline, cap);
}

// The lone dot just after `r`, ending its line, or none.
std::optional<PixelRect> dotEndingLine(Pix* gray, const TextRegion& r) {
    const auto band = measurableBand(r);
    if (!band) return std::nullopt;
    const double cap = band->cap();
    const int pad = static_cast<int>(std::max(3.0, cap / 3));
    const InkWindow ink(gray, {r.box.right(), band->top - pad, static_cast<int>(3.4 * cap), band->baseline - band->top + 2 * pad});
    if (ink.empty()) return std::nullopt;
    const auto marks = ink.markBoxes();
    if (marks.size() != 1) return std::nullopt;
    const PixelRect& dot = marks.front();
    if (!endsLineAfter(dot, r.box.right(), *band)) return std::nullopt;
    return dot;
}

} // namespace middleDotRegions
} // namespace

std::vector<TextRegion> MiddleDotRegions::join(Pix* gray, std::vector<TextRegion> regions, bool hebrew) {
    using namespace middleDotRegions;
    if (!gray) return regions;
    LineRegionJoins::joinAcrossMarks(regions, [&](const TextRegion& left, const TextRegion& right) {
        return dotBetween(gray, left, right, hebrew);
    });
    return regions;
}

std::vector<TextRegion> MiddleDotRegions::takeTrailingDots(Pix* gray, std::vector<TextRegion> regions) {
    using namespace middleDotRegions;
    if (!gray) return regions;
    for (auto& r : regions)
        if (const auto dot = dotEndingLine(gray, r)) LineRegionJoins::takeMark(r, *dot);
    return regions;
}

void MiddleDotRegions::readTrailingDot(std::vector<RecognizedWord>& label, const TextRegion& region) {
    using namespace middleDotRegions;
    if (label.empty() || label.back().symbols.empty() || region.glyphs.size() < 2) return;
    const auto band = measurableBand(region);
    if (!band) return;
    const PixelRect& dot = region.glyphs.back();
    if (readBySomeSymbol(dot, label) || !endsLineAfter(dot, label.back().symbols.back().box.right(), *band)) return;
    RecognizedWord word = label.back();
    word.symbols = {{"\u00B7", dot, word.confidence}};
    word.fitToSymbols();
    label.push_back(std::move(word));
}

} // namespace kelvora

/*
 * Puts a full stop back as the last symbol of a label's last word. The word before it must end in
 * a digit, and the medians of its digits scale the later tests. Ink from the middle of the unit's
 * last letter onward is split into marks: the rightmost small one is the candidate, the others
 * move the letters' end. A failed test returns with the label unchanged.
 */
#include "vision/text/UnitStops.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace unitStops {

bool isDigitText(const std::string& s) {
    const std::u32string c = text::codePoints(s);
    return c.size() == 1 && u_isdigit(static_cast<UChar32>(c[0]));
}

} // namespace unitStops
} // namespace

void UnitStops::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace unitStops;
    if (!gray || label.size() < 2) return;
    RecognizedWord& unit = label.back();
    const std::u32string letters = text::codePoints(unit.text);
    // Letters only, so a unit already read with its stop is left alone and gets no second one.
    if (letters.empty() || letters.size() > 4 || unit.symbols.empty() ||
        !std::all_of(letters.begin(), letters.end(), [](char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; }))
        return;
    // The figures before the unit give the baseline and the height a stop is measured by.
    std::vector<int> bottoms, heights;
    // Separators are skipped: the comma of "5,8" would distort both medians.
    for (const auto& s : label[label.size() - 2].symbols)
        if (isDigitText(s.text)) bottoms.push_back(s.box.bottom()), heights.push_back(s.box.height);
    if (bottoms.empty() || !isDigitText(label[label.size() - 2].symbols.back().text)) return;
    const int baseline = upperMedian(bottoms), height = upperMedian(heights);
    if (height < 8) return;
    const RecognizedSymbol& last = unit.symbols.back();
    const int from = last.box.x + last.box.width / 2;
    // With height 20 and baseline 100, this spans rows 80 to 110 and runs 20 columns past the
    // unit.
    const PixelRect window{from, baseline - height, std::max(unit.box.right(), last.box.right()) + height - from,
                           height + height / 2};
    const InkWindow ink(gray, window);
    if (ink.empty()) return;
    const auto marks = ink.marks();
    // The letters' ink ends where the stop's gap begins.
    int lettersEnd = from;
    PixelRect stop;
    std::size_t stopPoints = 0;
    for (const auto& points : marks) {
        const PixelRect box = boxOfPoints(points);
        const bool small = box.width * 10 <= height * 4 && box.height * 10 <= height * 4 && box.x > from;
        if (!small) {
            lettersEnd = std::max(lettersEnd, box.right());
        } else if (stop.empty() || box.x > stop.x) {
            // A candidate displaced by one further right counts as letter ink.
            if (!stop.empty()) lettersEnd = std::max(lettersEnd, stop.right());
            stop = box;
            stopPoints = points.size();
        } else {
            lettersEnd = std::max(lettersEnd, box.right());
        }
    }
    // At height 20 the gap may be 1 to 12 pixels.
    if (stop.empty() || stop.x <= lettersEnd || stop.x - lettersEnd > height * 6 / 10) return;
    // Round and filled, as tall as wide, sitting on the baseline: no accent, comma or dash.
    const bool round = stop.width * 2 >= stop.height && stop.height * 2 >= stop.width && stop.height * 10 >= height;
    const bool filled = stopPoints * 2 >= static_cast<std::size_t>(stop.area());
    // The added 100 is one pixel of slack: height 20 allows 3 + 1 = 4.
    const bool onBaseline = std::abs(stop.bottom() - baseline) * 100 <= height * 15 + 100;
    if (!round || !filled || !onBaseline) return;
    unit.symbols.push_back({".", stop, 0.5f});
    unit.fitToSymbols();
}

} // namespace kelvora

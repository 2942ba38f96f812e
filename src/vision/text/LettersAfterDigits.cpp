#include "vision/text/LettersAfterDigits.h"

#include <algorithm>
#include <optional>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

bool isRoundDigit(const std::string& s) { return s == "0" || s == "6" || s == "9"; }

// Whether the right quarter of the glyph in `box` holds ink across the rows just below its
// middle, where a "G" has its spur and a "C" its opening.
bool hasSpur(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 8);
    const InkWindow ink(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    const int from = box.y + box.height / 2, to = box.y + box.height * 7 / 10;
    int rows = 0, inked = 0;
    for (int y = from; y <= to; ++y, ++rows)
        for (int x = box.right() - box.width / 4; x < box.right(); ++x)
            if (ink.ink(x, y)) {
                ++inked;
                break;
            }
    return rows > 0 && 2 * inked >= rows;
}

} // namespace

void LettersAfterDigits::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    for (auto& w : label) {
        auto& symbols = w.symbols;
        if (symbols.size() < 2 || !isRoundDigit(symbols.back().text) ||
            !std::all_of(symbols.begin(), symbols.end() - 1, [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
            continue;
        // Thin strokes of a light face fade under the halfway mark and break a ring open: the
        // glyph is a letter only where it stays open at the lighter threshold too.
        std::optional<PixelRect> letter;
        for (const double share : DigitRuns::kInkShares) {
            const auto cells = DigitRuns::cells(gray, w.box, share);
            if (cells.size() < 2) break;
            // The last glyph's cell must hold the last symbol and no other.
            const DigitRuns::Cell& last = cells.back();
            const auto inLast = [&](const RecognizedSymbol& s) {
                return s.box.centerX() >= last.box.x - 1 && s.box.centerX() <= last.box.right() + 1;
            };
            if (!inLast(symbols.back()) || inLast(symbols[symbols.size() - 2])) break;
            // A letter closing a number stands as tall as its digits; a glyph of a unit the
            // engine's box reached over ("36分") stands taller.
            double digitHeight = 0;
            for (std::size_t c = 0; c + 1 < cells.size(); ++c) digitHeight = std::max(digitHeight, static_cast<double>(cells[c].box.height));
            if (last.box.height > 1.15 * digitHeight) break;
            letter = DigitRuns::isOpenLetter(last, digitHeight) ? std::optional(last.box) : std::nullopt;
            if (!letter) break;
        }
        if (!letter) continue;
        symbols.back().text = hasSpur(gray, *letter) ? "G" : "C";
        w.rejoinText();
    }
}

} // namespace kelvora

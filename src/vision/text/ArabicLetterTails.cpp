#include "vision/text/ArabicLetterTails.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicLinePunctuation.h"
#include "vision/text/InkWindow.h"

namespace kelvora::ArabicLetterTails {
namespace {

bool isLoneDigitWord(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return cps.size() == 1 && w.symbols.size() == 1 && u_isdigit(static_cast<UChar32>(cps.front())) != 0;
}

// Whether the ink under `digit` is mostly one piece that also runs into `word`'s columns, more
// than a few pixels past its own box.
bool inkRunsIntoWord(Pix* gray, const PixelRect& digit, const RecognizedWord& word) {
    const PixelRect& other = word.box;
    const int pad = std::max(2, digit.height / 6);
    const PixelRect span = digit.united(other);
    const InkWindow ink(gray, {span.x - pad, span.y - pad, span.width + 2 * pad, span.height + 2 * pad});
    std::size_t inDigit = 0, best = 0, bestSize = 0;
    std::optional<PixelRect> bestBox;
    for (const auto& points : ink.marks()) {
        std::size_t inside = 0;
        for (const auto& [x, y] : points) inside += digit.containsPoint(x, y) ? 1 : 0;
        inDigit += inside;
        if (inside > best) best = inside, bestSize = points.size(), bestBox = boxOfPoints(points);
    }
    // The stroke's end is a small part of its letters; a figure joined to a sign (a minus set
    // tight on a "٢") is most of their ink.
    if (!bestBox || 4 * best < 3 * inDigit || 3 * best > bestSize) return false;
    const int reach = std::min(bestBox->right(), other.right()) - std::max(bestBox->x, other.x);
    return reach >= std::max(3, digit.width);
}

} // namespace

void drop(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (std::size_t i = 0; i < label.size();) {
        bool tail = false;
        if (isLoneDigitWord(label[i])) {
            const PixelRect digit = label[i].symbols.front().box;
            // The nearest Arabic word on either side, sharing the digit's rows.
            for (std::size_t k = 0; k < label.size() && !tail; ++k) {
                if (k == i || !ArabicLinePunctuation::holdsArabicLetter(label[k])) continue;
                const PixelRect& b = label[k].box;
                if (b.y >= digit.bottom() || b.bottom() <= digit.y) continue;
                const int gap = std::max(b.x - digit.right(), digit.x - b.right());
                if (gap > 2 * std::max(digit.height, b.height)) continue;
                tail = inkRunsIntoWord(gray, digit, label[k]);
            }
        }
        if (tail) label.erase(label.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

} // namespace kelvora::ArabicLetterTails

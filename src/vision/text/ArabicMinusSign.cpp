#include "vision/text/ArabicMinusSign.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"

namespace kelvora {
namespace {

// A number as the Arabic-Indic digit reader writes it: digits and separators, a digit first.
bool isArabicIndicNumber(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && (ArabicIndicDigits::isFullDigit(cps.front()) || cps.front() == 0x0660) &&
           std::all_of(cps.begin(), cps.end(), ArabicIndicDigits::isNumberCharacter);
}

bool holdsDigit(const std::string& s) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; });
}

// The one piece of ink under `box`, when it is a bar: long, thin and level.
bool isBar(Pix* gray, const PixelRect& box, int digitHeight) {
    const int pad = std::max(2, digitHeight / 6);
    const auto marks = ArabicIndicDigits::marks(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    std::vector<PixelRect> pieces;
    for (const auto& m : marks)
        for (const auto& p : m.pieces)
            if (p.x < box.right() && p.right() > box.x) pieces.push_back(p);
    if (pieces.size() != 1) return false;
    const PixelRect& p = pieces.front();
    return p.width >= 3 * p.height && 4 * p.height <= digitHeight && 3 * p.width >= digitHeight;
}

// A bar the region finder left out (a long minus it took for a rule) a narrow space right of
// the number, where a right-to-left line sets a number's sign, with no ink beyond it.
std::optional<PixelRect> unreadBarOnTheRight(Pix* gray, const RecognizedWord& number) {
    const int h = number.box.height;
    const PixelRect window{number.box.right() + 1, number.box.y - h / 4, 2 * h, h + h / 2};
    std::vector<PixelRect> pieces;
    for (const auto& m : ArabicIndicDigits::marks(gray, window))
        for (const auto& p : m.pieces) pieces.push_back(p);
    if (pieces.empty()) return std::nullopt;
    const auto first = std::min_element(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const PixelRect bar = *first;
    const int middle = bar.y + bar.height / 2;
    if (bar.x - number.box.right() > h / 3 || middle < number.box.y + h / 4 || middle > number.box.bottom() - h / 4) return std::nullopt;
    if (bar.right() >= window.right() - h / 2 || bar.width < 3 * bar.height || 4 * bar.height > h || 3 * bar.width < h)
        return std::nullopt;
    // A dash between the number and a word goes on to ink beyond it.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) { return p.x > bar.right(); })) return std::nullopt;
    return bar;
}

} // namespace

void restoreMinusBeforeArabicDigits(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (std::size_t n = 0; n < label.size(); ++n) {
        RecognizedWord& number = label[n];
        if (!isArabicIndicNumber(number.text)) continue;
        const int h = number.box.height;
        for (std::size_t b = 0; b < label.size(); ++b) {
            const RecognizedWord& bar = label[b];
            if (b == n || bar.symbols.size() != 1 || holdsDigit(bar.text)) continue;
            // Beside the number on either side, as the line's direction sets it, its middle
            // at the digits' middle.
            const int gap = std::max(bar.box.x - number.box.right(), number.box.x - bar.box.right());
            const int middle = bar.box.y + bar.box.height / 2;
            if (gap < 0 || gap > h / 2 || middle < number.box.y + h / 4 || middle > number.box.bottom() - h / 4) continue;
            // A dash between two numbers is a range's.
            const bool between = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& other) {
                if (&other == &number || &other == &bar || !isArabicIndicNumber(other.text)) return false;
                const int otherGap = std::max(bar.box.x - other.box.right(), other.box.x - bar.box.right());
                return otherGap >= 0 && otherGap <= h && (other.box.x < bar.box.x) != (number.box.x < bar.box.x);
            });
            if (between || !isBar(gray, bar.box, h)) continue;
            number.symbols.insert(number.symbols.begin(), RecognizedSymbol("\u2212", bar.box, bar.confidence));
            number.rejoinText();
            number.box = number.box.united(bar.box);
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(b));
            return;
        }
    }
    // No word over the bar: the ink shows it.
    for (auto& number : label) {
        if (!isArabicIndicNumber(number.text)) continue;
        const bool besideWord = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& other) {
            return &other != &number && other.box.x >= number.box.right() - 1 && other.box.x <= number.box.right() + 2 * number.box.height;
        });
        if (besideWord) continue;
        if (const auto bar = unreadBarOnTheRight(gray, number)) {
            number.symbols.insert(number.symbols.begin(), RecognizedSymbol("\u2212", *bar, number.confidence));
            number.rejoinText();
            number.box = number.box.united(*bar);
            return;
        }
    }
}

} // namespace kelvora

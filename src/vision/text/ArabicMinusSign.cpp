#include "vision/text/ArabicMinusSign.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicLinePunctuation.h"

namespace kelvora {
namespace {

// A number as the Arabic-Indic digit reader writes it: digits and separators, a digit first.
bool isArabicIndicNumber(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && (ArabicIndicDigits::isFullDigit(cps.front()) || cps.front() == 0x0660) &&
           std::all_of(cps.begin(), cps.end(), ArabicIndicDigits::isNumberCharacter);
}

// A minus sign's bar: long and flat against the figures' height.
bool barShaped(const PixelRect& p, int digitHeight) {
    return p.width >= 3 * p.height && 4 * p.height <= digitHeight && 3 * p.width >= digitHeight;
}

// The minus sign opens `number`, boxed on its ink.
void openWithMinus(RecognizedWord& number, const PixelRect& ink, float confidence) {
    number.symbols.insert(number.symbols.begin(), RecognizedSymbol("\u2212", ink, confidence));
    number.rejoinText();
    number.box = number.box.united(ink);
}

// The one piece of ink under `box`, when it is a bar: long, thin and level.
std::optional<PixelRect> barUnder(Pix* gray, const PixelRect& box, int digitHeight) {
    const int pad = std::max(2, digitHeight / 6);
    const auto marks = ArabicIndicDigits::marks(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    std::vector<PixelRect> pieces;
    for (const auto& m : marks)
        for (const auto& p : m.pieces)
            if (p.x < box.right() && p.right() > box.x) pieces.push_back(p);
    if (pieces.size() != 1) return std::nullopt;
    const PixelRect& p = pieces.front();
    if (!barShaped(p, digitHeight)) return std::nullopt;
    return p;
}

// A bar the region finder left out (a long minus it took for a rule) a narrow space beside the
// number on the side its line sets the sign, with no ink beyond it. Before a large number alone
// (`alone`) the bar may run longer than a digit is tall, half a digit off it.
std::optional<PixelRect> unreadBarBeside(Pix* gray, const RecognizedWord& number, bool onTheRight, bool alone = false) {
    const int h = number.box.height, reach = alone ? 3 * h : 2 * h;
    const PixelRect window{onTheRight ? number.box.right() + 1 : number.box.x - 1 - reach, number.box.y - h / 4, reach, h + h / 2};
    // The ink is told from the background with the number's own glyphs in view: a thin bar alone
    // is too little ink to show the line's contrast.
    std::vector<PixelRect> pieces;
    for (const auto& m : ArabicIndicDigits::marks(gray, window.united(number.box)))
        for (const auto& p : m.pieces)
            if (onTheRight ? p.x > number.box.right() : p.right() < number.box.x) pieces.push_back(p);
    if (pieces.empty()) return std::nullopt;
    const auto nearest = onTheRight ? std::min_element(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; })
                                    : std::max_element(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.right() < b.right(); });
    const PixelRect bar = *nearest;
    const int middle = bar.y + bar.height / 2;
    const int gap = onTheRight ? bar.x - number.box.right() : number.box.x - bar.right();
    if (gap > (alone ? h / 2 : h / 3) || middle < number.box.y + h / 4 || middle > number.box.bottom() - h / 4) return std::nullopt;
    const bool toWindowEnd = onTheRight ? bar.right() >= window.right() - h / 2 : bar.x <= window.x + h / 2;
    if (toWindowEnd || !barShaped(bar, h)) return std::nullopt;
    // A dash between the number and a word goes on to ink beyond it.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& p) { return onTheRight ? p.x > bar.right() : p.right() < bar.x; }))
        return std::nullopt;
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
            // A long bar may read as two or three letters ("اك", "اسم"), or as Latin figures
            // ("03"): the ink decides, a word over figures' ink is never one flat bar.
            if (b == n || bar.symbols.empty() || bar.symbols.size() > 3 || isArabicIndicNumber(bar.text)) continue;
            // Among Arabic words the line runs right to left and sets the sign on the number's
            // right: a bar on its left is a dash after it.
            const bool amongWords = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& other) {
                return &other != &number && &other != &bar && ArabicLinePunctuation::holdsArabicLetter(other);
            });
            if (amongWords && bar.box.centerX() < number.box.centerX()) continue;
            // The engine may stretch the bar's word over the digits; its own part is off them.
            PixelRect ink = bar.box;
            if (ink.x < number.box.x && ink.right() > number.box.x && ink.right() <= number.box.right() + 2)
                ink.width = number.box.x - 1 - ink.x;
            else if (ink.right() > number.box.right() && ink.x < number.box.right() && ink.x >= number.box.x - 2)
                ink = {number.box.right() + 1, ink.y, ink.right() - number.box.right() - 1, ink.height};
            // Beside the number on either side, as the line's direction sets it, its middle
            // at the digits' middle.
            const int gap = std::max(ink.x - number.box.right(), number.box.x - ink.right());
            const int middle = ink.y + ink.height / 2;
            if (gap < 0 || gap > h / 2 || middle < number.box.y + h / 4 || middle > number.box.bottom() - h / 4) continue;
            // A dash between two numbers is a range's.
            const bool between = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& other) {
                if (&other == &number || &other == &bar || !isArabicIndicNumber(other.text)) return false;
                const int otherGap = std::max(bar.box.x - other.box.right(), other.box.x - bar.box.right());
                return otherGap >= 0 && otherGap <= h && (other.box.x < bar.box.x) != (number.box.x < bar.box.x);
            });
            if (between || ink.width <= 0) continue;
            if (const auto piece = barUnder(gray, ink, h)) {
                // The sign's box is its ink: the engine may stretch the word's box far over the line.
                openWithMinus(number, *piece, bar.confidence);
                label.erase(label.begin() + static_cast<std::ptrdiff_t>(b));
                return;
            }
        }
    }
    // A large sign alone with its number: the engine may box the bar's reading on a sliver of
    // it, or on the number's other side. The ink beside the number shows the bar.
    if (label.size() == 2) {
        const std::size_t n = isArabicIndicNumber(label[0].text) ? 0 : 1;
        RecognizedWord& number = label[n];
        const RecognizedWord& other = label[1 - n];
        const int h = number.box.height;
        if (isArabicIndicNumber(number.text) && !other.symbols.empty() && other.symbols.size() <= 3 &&
            !isArabicIndicNumber(other.text) && h > 0)
            for (const bool right : {true, false}) {
                const auto bar = unreadBarBeside(gray, number, right);
                if (!bar) continue;
                const bool overBar = other.box.x < bar->right() && other.box.right() > bar->x;
                if (!overBar && 4 * other.box.width >= h) continue;
                openWithMinus(number, *bar, other.confidence);
                label.erase(label.begin() + static_cast<std::ptrdiff_t>(1 - n));
                return;
            }
    }
    // No word over the bar: the ink shows it. A number alone runs left to right, its sign on
    // its left.
    const bool alone = label.size() == 1;
    for (auto& number : label) {
        if (!isArabicIndicNumber(number.text)) continue;
        const bool besideWord = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& other) {
            return &other != &number && other.box.x >= number.box.right() - 1 && other.box.x <= number.box.right() + 2 * number.box.height;
        });
        if (besideWord) continue;
        auto bar = unreadBarBeside(gray, number, true);
        if (!bar && alone) bar = unreadBarBeside(gray, number, false, true);
        if (bar) {
            openWithMinus(number, *bar, number.confidence);
            return;
        }
    }
}

} // namespace kelvora

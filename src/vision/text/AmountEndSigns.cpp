#include "vision/text/AmountEndSigns.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

// What stands between and before an amount's digits.
bool isAmountEndSeparator(const std::string& s) {
    return s == "," || s == "." || s == " " || s == "-" || s == "+" || s == "\u2212" || s == "\u2013";
}

} // namespace

bool AmountEndSigns::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const Reader& readInk) {
    if (words.empty() || glyphs.empty()) return false;
    RecognizedWord& last = words.back();
    const auto& symbols = last.symbols;
    // The last word is an amount, maybe with the line's closing marks read after it ("92;").
    std::size_t end = symbols.size();
    while (end > 0 && !text::hasLetterOrDigit(symbols[end - 1].text) && !isAmountEndSeparator(symbols[end - 1].text)) --end;
    if (end == 0 || symbols.size() - end > 2 || !DigitRuns::isDigit(symbols[end - 1].text)) return false;
    std::vector<int> heights;
    for (std::size_t k = 0; k < end; ++k) {
        if (DigitRuns::isDigit(symbols[k].text)) heights.push_back(inkUnder(symbols[k], glyphs).height);
        else if (!isAmountEndSeparator(symbols[k].text)) return false;
    }
    if (heights.size() < 2) return false;
    const double h = upperMedian(heights);
    if (h < 8) return false;
    const PixelRect digit = inkUnder(symbols[end - 1], glyphs);
    // A closing mark read after the digits may be boxed over the sign's ink as well as its own
    // ("92;" over "92 €;"): ink under it with more of its ink further right is no part of it.
    const auto underClosingMark = [&](const PixelRect& g) {
        for (std::size_t k = end; k < symbols.size(); ++k) {
            const PixelRect& box = symbols[k].box;
            if (!box.containsPoint(g.centerX(), g.centerY())) continue;
            return std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) {
                return o.x >= g.right() && box.containsPoint(o.centerX(), o.centerY());
            });
        }
        return false;
    };
    // A copy, not a pointer into `glyphs`: the reader below is the caller's and may change them.
    std::optional<PixelRect> mark;
    for (const auto& g : glyphs) {
        if (g.x < digit.right() - 1 || (readBySomeSymbol(g, words) && !underClosingMark(g))) continue;
        const double gap = g.x - digit.right();
        const bool fits = gap <= 1.0 * h && signSized(g, h) && g.centerY() >= digit.y && g.centerY() <= digit.bottom();
        if (fits && (!mark || g.x < mark->x)) mark = g;
    }
    if (!mark) return false;
    // Alone, the sign and the marks after it read as nothing: the amount is read with them.
    const int from = inkUnder(symbols.front(), glyphs).x;
    std::vector<PixelRect> tail;
    for (const auto& g : glyphs)
        if (g.centerX() >= from) tail.push_back(g);
    std::sort(tail.begin(), tail.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const auto read = readInk(tail);
    std::vector<RecognizedSymbol> signs;
    for (const auto& w : read) signs.insert(signs.end(), w.symbols.begin(), w.symbols.end());
    const auto sign = std::find_if(signs.begin(), signs.end(), [](const RecognizedSymbol& s) { return text::isOneCurrencySign(s.text); });
    if (sign == signs.end() || sign == signs.begin() ||
        !std::all_of(signs.begin(), sign,
                     [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text) || isAmountEndSeparator(s.text); }) ||
        !DigitRuns::isDigit(std::prev(sign)->text))
        return false;
    signs.erase(signs.begin(), sign);
    if (std::any_of(signs.begin() + 1, signs.end(), [](const RecognizedSymbol& s) { return text::hasLetterOrDigit(s.text); }))
        return false;
    // The sign where its ink is; closing marks the line model read stay where the reading alone
    // has none.
    signs.front().box = *mark;
    std::vector<RecognizedSymbol> closing(symbols.begin() + static_cast<std::ptrdiff_t>(end), symbols.end());
    if (signs.size() == 1) signs.insert(signs.end(), closing.begin(), closing.end());
    last.symbols.resize(end);
    // A sign set a space off its amount is a word of its own.
    if (mark->x - digit.right() >= 0.2 * h) {
        RecognizedWord sign;
        sign.symbols = std::move(signs);
        sign.confidence = read.front().confidence;
        sign.line = last.line;
        sign.fitToSymbols();
        last.fitToSymbols();
        words.push_back(std::move(sign));
    } else {
        last.symbols.insert(last.symbols.end(), signs.begin(), signs.end());
        last.fitToSymbols();
    }
    return true;
}

} // namespace kelvora

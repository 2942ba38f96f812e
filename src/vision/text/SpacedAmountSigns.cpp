#include "vision/text/SpacedAmountSigns.h"

#include <algorithm>
#include <cstddef>

#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

// A symbol of a figure: digits, their separators and an opening minus.
bool isSpacedAmountPart(const std::string& s) {
    return DigitRuns::isDigit(s) || s == "," || s == "." || s == "-" || s == "\u2212" || s == "\u2013" || s == "\u2014";
}

// One word of a figure of two digits or more, ending in a digit, its minus first if any.
bool isSignlessFigure(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1 || words[0].symbols.empty()) return false;
    const auto& symbols = words[0].symbols;
    std::size_t digits = 0;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        if (!isSpacedAmountPart(symbols[k].text)) return false;
        const bool digit = DigitRuns::isDigit(symbols[k].text);
        if (!digit && k > 0 && symbols[k].text != "," && symbols[k].text != ".") return false;
        digits += digit;
    }
    return digits >= 2 && DigitRuns::isDigit(symbols.back().text);
}

} // namespace

bool SpacedAmountSigns::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                 const std::string& sign, const Reader& readInk) {
    if (sign.empty() || glyphs.size() < 3) return false;
    if (!words.empty() && !isSignlessFigure(words)) return false;
    std::vector<PixelRect> marks = glyphs;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const PixelRect mark = marks.back();
    marks.pop_back();
    if (readBySomeSymbol(mark, words)) return false;
    std::vector<int> heights;
    int right = marks.front().right(), top = marks.front().y, bottom = marks.front().bottom();
    for (const auto& g : marks) {
        heights.push_back(g.height);
        right = std::max(right, g.right()), top = std::min(top, g.y), bottom = std::max(bottom, g.bottom());
    }
    // The digits' height: a minus and a comma are the figure's low marks.
    const double h = upperMedian(heights);
    const double gap = mark.x - right;
    if (h < 8 || gap < 0.25 * h || gap > 1.0 * h || mark.height < 0.6 * h || mark.height > 1.4 * h || mark.width < 0.3 * h ||
        mark.width > 1.2 * h || mark.centerY() < top || mark.centerY() > bottom)
        return false;
    std::vector<RecognizedWord> amount = words;
    if (amount.empty()) {
        amount = readInk(marks);
        if (!isSignlessFigure(amount) || amount[0].confidence < 0.6f) return false;
    }
    RecognizedWord signWord;
    signWord.symbols = {RecognizedSymbol(sign, mark, amount[0].confidence)};
    signWord.confidence = amount[0].confidence;
    signWord.line = amount[0].line;
    signWord.fitToSymbols();
    amount.push_back(std::move(signWord));
    words = std::move(amount);
    return true;
}

} // namespace kelvora

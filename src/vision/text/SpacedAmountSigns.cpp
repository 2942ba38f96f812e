#include "vision/text/SpacedAmountSigns.h"

#include <algorithm>
#include <cstddef>

#include "support/Text.h"
#include "vision/text/AmountEndSigns.h"
#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

// A figure of two digits or more in digit groups, ending in a digit, its minus first if any.
bool isSignlessFigure(const std::vector<RecognizedWord>& words) {
    if (words.empty()) return false;
    std::size_t digits = 0;
    for (const auto& w : words) {
        if (w.symbols.empty()) return false;
        for (const auto& s : w.symbols) {
            const bool digit = DigitRuns::isDigit(s.text);
            const bool opening = &w == &words.front() && &s == &w.symbols.front();
            if (!digit && s.text != "," && s.text != "." && !(opening && ScriptText::isDash(s.text))) return false;
            if (!digit && &s == &w.symbols.back()) return false;
            digits += digit;
        }
    }
    return digits >= 2;
}

} // namespace

bool SpacedAmountSigns::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                 const std::string& sign, const Reader& readInk) {
    if (sign.empty() || glyphs.size() < 3) return false;
    std::vector<PixelRect> marks = glyphs;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const PixelRect mark = marks.back();
    marks.pop_back();
    // Symbols the engine read over the sign's mark after the amount ("−4,752@", "−4,75¢@") are
    // the sign misread where they are more than digits and hold no letter (a gram's "г" is one).
    std::vector<RecognizedWord> figure = words;
    if (!figure.empty()) {
        auto& symbols = figure.back().symbols;
        const auto over = std::find_if(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) {
            return s.box.centerX() >= mark.x && s.box.centerX() <= mark.right();
        });
        if (over != symbols.end()) {
            const bool noLetter = std::all_of(over, symbols.end(), [](const RecognizedSymbol& s) {
                return DigitRuns::isDigit(s.text) || !text::hasLetterOrDigit(s.text);
            });
            const bool digitsOnly = std::all_of(over, symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); });
            const bool oneSign = over + 1 == symbols.end() && text::isOneCurrencySign(over->text);
            if (!noLetter || digitsOnly || oneSign) return false;
            symbols.erase(over, symbols.end());
            if (symbols.empty()) figure.pop_back();
            else figure.back().fitToSymbols();
        }
        if (!isSignlessFigure(figure) || readBySomeSymbol(mark, figure)) return false;
    }
    std::vector<int> heights;
    int right = marks.front().right(), top = marks.front().y, bottom = marks.front().bottom();
    for (const auto& g : marks) {
        heights.push_back(g.height);
        right = std::max(right, g.right()), top = std::min(top, g.y), bottom = std::max(bottom, g.bottom());
    }
    // The digits' height: a minus and a comma are the figure's low marks.
    const double h = upperMedian(heights);
    const double gap = mark.x - right;
    if (h < 8 || gap < 0.25 * h || gap > 1.0 * h || !AmountEndSigns::signSized(mark, h) || mark.centerY() < top ||
        mark.centerY() > bottom)
        return false;
    if (figure.empty()) {
        figure = readInk(marks);
        const bool sure = std::all_of(figure.begin(), figure.end(), [](const RecognizedWord& w) { return w.confidence >= 0.6f; });
        if (!isSignlessFigure(figure) || !sure) return false;
    }
    RecognizedWord signWord;
    signWord.confidence = figure.back().confidence;
    signWord.symbols = {RecognizedSymbol(sign, mark, signWord.confidence)};
    signWord.line = figure.back().line;
    signWord.fitToSymbols();
    figure.push_back(std::move(signWord));
    words = std::move(figure);
    return true;
}

} // namespace kelvora

#include "vision/text/HanSignedFigures.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {



// Look-alikes of the yen sign, which the line models have no glyph for.
bool isYenSignLookalike(const std::string& s) { return s == "\\" || s == "Y" || s == "\uFFE5"; }

bool isBarReadAsGlyph(const std::string& s) { return s == "\u4E00" || s == "\u30FC"; }

std::vector<const RecognizedSymbol*> signedFigureSymbols(const std::vector<RecognizedWord>& words) {
    std::vector<const RecognizedSymbol*> all;
    for (const auto& w : words)
        for (const auto& s : w.symbols) all.push_back(&s);
    return all;
}

// Whether symbols [from, end) are one figure: a sign or a dollar's code before digits and their
// separators, a percent or degree sign (with its unit) after them.
bool isOneFigure(const std::vector<const RecognizedSymbol*>& symbols, std::size_t from) {
    std::size_t k = from;
    auto at = [&](std::size_t i) -> const std::string& {
        static const std::string none;
        return i < symbols.size() ? symbols[i]->text : none;
    };
    // A dollar's code: up to three capitals, then its sign or the "S" read for it.
    std::size_t code = 0;
    for (std::size_t c = 1; c <= 3 && ScriptText::isLatinCapital(at(k + c - 1)) && code == 0; ++c)
        if (at(k + c) == "$" || at(k + c) == "S") code = c + 1;
    if (code > 0) k += code;
    else if (text::isOneCurrencySign(at(k)) || isYenSignLookalike(at(k))) ++k;
    std::size_t digits = 0;
    for (; k < symbols.size(); ++k) {
        const std::string& t = at(k);
        if (DigitRuns::isDigit(t)) {
            ++digits;
            continue;
        }
        // A separator stands between digits.
        if ((t == "." || t == "," || t == ":") && digits > 0 && DigitRuns::isDigit(at(k + 1))) continue;
        break;
    }
    if (digits == 0) return false;
    if (at(k) == "%") ++k;
    else if (at(k) == "\u00B0") k += (at(k + 1) == "C" || at(k + 1) == "F") ? 2 : 1;
    return k == symbols.size();
}

// A flat bar across the middle of `mark`'s height, just before it.
bool isFlatBarBefore(const PixelRect& bar, const PixelRect& mark) {
    return bar.width >= 2 * bar.height && bar.height <= 0.3 * mark.height && bar.width <= 1.4 * mark.height &&
           bar.centerY() > mark.y + 0.3 * mark.height && bar.centerY() < mark.y + 0.75 * mark.height &&
           bar.right() <= mark.x + 1 && mark.x - bar.right() <= 0.6 * mark.height;
}

} // namespace

bool HanSignedFigures::isFigureAfterBar(const std::vector<RecognizedWord>& words) {
    const auto symbols = signedFigureSymbols(words);
    return symbols.size() >= 2 && isBarReadAsGlyph(symbols.front()->text) && isOneFigure(symbols, 1);
}

bool HanSignedFigures::barHidesNextMark(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (glyphs.size() < 3 || !isFlatBarBefore(glyphs[0], glyphs[1])) return false;
    const auto symbols = signedFigureSymbols(words);
    if (symbols.empty()) return true;
    const PixelRect &bar = glyphs[0], &next = glyphs[1], &first = symbols.front()->box;
    return first.x < bar.centerX() && first.right() > next.x + next.width / 2;
}

bool HanSignedFigures::joinBar(std::vector<RecognizedWord>& figure, const PixelRect& bar, const std::vector<RecognizedWord>& before) {
    const auto symbols = signedFigureSymbols(figure);
    if (symbols.empty() || !isOneFigure(symbols, 0) || symbols.size() + 1 <= signedFigureSymbols(before).size()) return false;
    int height = 0;
    for (const auto* s : symbols) height = std::max(height, s->box.height);
    const PixelRect& first = symbols.front()->box;
    // The engine's box may reach a little way back over the gap.
    if (first.right() <= bar.right() || first.x < bar.right() - 0.25 * height || first.x - bar.right() > 0.6 * height)
        return false;
    auto& word = figure.front();
    word.symbols.insert(word.symbols.begin(), RecognizedSymbol("-", bar, word.confidence));
    word.fitToSymbols();
    return true;
}

} // namespace kelvora

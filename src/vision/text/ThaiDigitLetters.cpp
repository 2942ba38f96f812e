#include "vision/text/ThaiDigitLetters.h"

#include <cstddef>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"
#include "vision/text/ThaiToneMarks.h"

namespace kelvora {
namespace {

std::optional<char32_t> letterDrawnLike(char32_t digit) {
    if (digit == 0x0E53) return 0x0E15;  // ๓, to tao
    if (digit == 0x0E51) return 0x0E14;  // ๑, do dek
    return std::nullopt;
}

bool isFigureOrThaiDigit(char32_t c) { return (c >= '0' && c <= '9') || thai::isDigit(c); }

// Thai letters and the marks written over and under them, which a digit never follows.
bool isLetterOrItsMark(char32_t c) {
    return thai::isConsonant(c) || thai::isMarkAbove(c) || thai::isMarkBelow(c) || (c >= 0x0E30 && c <= 0x0E33) ||
           (c >= 0x0E40 && c <= 0x0E46);
}

} // namespace

void ThaiDigitLetters::mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
    // The label's code points left to right: the engine cuts a Thai line into a word a cluster.
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    auto changed = label;
    bool any = false;
    for (std::size_t i = 1; i < places.size(); ++i) {
        const auto letter = letterDrawnLike(places[i].c);
        if (!letter || !isLetterOrItsMark(places[i - 1].c) || (i + 1 < places.size() && isFigureOrThaiDigit(places[i + 1].c))) continue;
        auto& symbol = changed[places[i].word].symbols[places[i].symbol];
        auto mine = text::codePoints(symbol.text);
        mine[places[i].at] = *letter;
        symbol.text = text::fromCodePoints(mine);
        changed[places[i].word].rejoinText();
        any = true;
    }
    if (!any) return;
    // The letter taken into a word may ask for another mark over the letter before it: the
    // changed label as it stands, or with one such mark swapped, whichever fits best.
    auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
    std::vector<RecognizedWord> best;
    ThaiToneMarks::forEachSwap(changed, [&](std::vector<RecognizedWord>&& swapped) {
        const auto swappedFit = MarkedScriptWords::dictionaryFit(swapped, isWord);
        if (swappedFit < fit) best = std::move(swapped), fit = swappedFit;
    });
    if (!best.empty()) changed = std::move(best);
    // Two characters fewer outside words, or none more and the letter taken into a word (the
    // engine's dictionary knows lone letters, and the letters before a digit may be one).
    if (fit.first + 2 <= read.first || (fit.first <= read.first && fit.second <= read.second)) label = std::move(changed);
}

} // namespace kelvora

#include "vision/text/ThaiDigitLetters.h"

#include <cstddef>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiToneMarks.h"

namespace kelvora {
namespace {

std::optional<char32_t> letterDrawnLike(char32_t digit) {
    if (digit == 0x0E53) return 0x0E15;  // ๓, to tao
    if (digit == 0x0E51) return 0x0E14;  // ๑, do dek
    return std::nullopt;
}

bool isFigure(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0x0E50 && c <= 0x0E59); }

// Thai letters and the marks written over and under them, which a digit never follows.
bool isLetterOrItsMark(char32_t c) {
    return thai::isConsonant(c) || thai::isMarkAbove(c) || thai::isMarkBelow(c) || (c >= 0x0E30 && c <= 0x0E33) ||
           (c >= 0x0E40 && c <= 0x0E46);
}

} // namespace

void ThaiDigitLetters::mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
    if (read.first == 0) return;
    auto changed = label;
    bool any = false;
    for (auto& w : changed) {
        const auto cps = text::codePoints(w.text);
        std::size_t at = 0;  // the word's code points before the symbol
        bool wordChanged = false;
        for (auto& s : w.symbols) {
            auto mine = text::codePoints(s.text);
            bool symbolChanged = false;
            for (std::size_t k = 0; k < mine.size(); ++k) {
                const std::size_t i = at + k;
                const auto letter = letterDrawnLike(mine[k]);
                if (!letter || i == 0 || i >= cps.size() || !isLetterOrItsMark(cps[i - 1])) continue;
                if (i + 1 < cps.size() && isFigure(cps[i + 1])) continue;
                mine[k] = *letter;
                symbolChanged = true;
            }
            at += mine.size();
            if (!symbolChanged) continue;
            s.text = text::fromCodePoints(mine);
            wordChanged = true;
        }
        if (wordChanged) w.rejoinText(), any = true;
    }
    if (!any) return;
    ThaiToneMarks::mend(changed, isWord);
    const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
    // Wholly words, or two characters fewer outside them.
    if (fit.first == 0 || fit.first + 2 <= read.first) label = std::move(changed);
}

} // namespace kelvora

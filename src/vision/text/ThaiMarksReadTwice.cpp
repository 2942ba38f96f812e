/*
 * Notes each mark above or below that equals the code point before it, then has
 * ThaiStackedMarks::applyEdits drop them all in one pass.
 */
#include "vision/text/ThaiMarksReadTwice.h"

#include <cstddef>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {

void ThaiMarksReadTwice::drop(std::vector<RecognizedWord>& label) {
    std::vector<ThaiStackedMarks::Edit> edits;
    for (std::size_t w = 0; w < label.size(); ++w) {
        // Starts anew with each word but carries over from symbol to symbol, so a pair split
        // between two symbols is caught. Of three like marks in a row, the second and third go.
        char32_t before = 0;
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            for (std::size_t k = 0; k < cps.size(); ++k) {
                const char32_t c = cps[k];
                if (c == before && (thai::isMarkAbove(c) || thai::isMarkBelow(c))) edits.push_back({{w, s, k, c}, 0, {}});
                before = c;
            }
        }
    }
    // The last first, so that each edit leaves the places before it as they are.
    ThaiStackedMarks::applyEdits(label, {edits.rbegin(), edits.rend()});
}

} // namespace kelvora

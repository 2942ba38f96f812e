/*
 * Swaps mirrored bracket texts symbol by symbol in place, leaving boxes and symbol order as they
 * were.
 */
#include "vision/text/ArabicBrackets.h"

namespace kelvora {

void ArabicBrackets::unmirror(std::vector<RecognizedWord>& label) {
    for (auto& w : label) {
        RecognizedSymbol* first = nullptr;
        RecognizedSymbol* last = nullptr;
        int brackets = 0;
        for (auto& s : w.symbols) {
            if (s.text != "(" && s.text != ")") continue;
            if (!first) first = &s;
            last = &s;
            ++brackets;
        }
        // The count must be tested first: in a word without brackets both pointers are still null.
        if (brackets != 2 || first->text != ")" || last->text != "(") continue;
        first->text = "(";
        last->text = ")";
        w.rejoinText();
    }
}

} // namespace kelvora

#include "vision/text/ArabicLetterOrder.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicEndMarks.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// One Arabic letter, no vowel mark with it: a mark's place among the letters is not the ink's.
bool isLoneArabicLetterSymbol(const RecognizedSymbol& s) {
    const auto cps = text::codePoints(s.text);
    return cps.size() == 1 && ScriptText::isArabicLetter(cps[0]) && !s.box.empty();
}

// The mark that ends a sentence or a clause, which stands left of the word it ends.
bool isEndMarkSymbol(const RecognizedSymbol& s) { return isArabicEndMark(s.text) && !s.box.empty(); }

} // namespace

bool ArabicLetterOrder::readLeftToRight(const RecognizedWord& w) {
    // Handed over left to right, the word's end mark comes first ("؟تياباغيم").
    const auto letters = w.symbols.begin() + (!w.symbols.empty() && isEndMarkSymbol(w.symbols.front()) ? 1 : 0);
    if (w.symbols.end() - letters < 2 || !std::all_of(letters, w.symbols.end(), isLoneArabicLetterSymbol)) return false;
    for (std::size_t i = 1; i < w.symbols.size(); ++i)
        if (w.symbols[i].box.centerX() <= w.symbols[i - 1].box.centerX()) return false;
    return true;
}

void ArabicLetterOrder::putInReadingOrder(std::vector<RecognizedWord>& words) {
    for (auto& w : words) {
        if (!readLeftToRight(w)) continue;
        std::reverse(w.symbols.begin(), w.symbols.end());
        w.rejoinText();
    }
}

} // namespace kelvora

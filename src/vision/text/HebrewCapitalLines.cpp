/*
 * Puts a line through two gates so that the Latin reader runs only after the cheap test of shape:
 * first the boxes of the Hebrew word's symbols, then the symbols and confidences of the Latin
 * word. The caller's words are replaced only when both pass, so a false return leaves them as they
 * were.
 */
#include "vision/text/HebrewCapitalLines.h"

#include <algorithm>

#include "vision/text/DigitRuns.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

namespace {

bool lettersOfOneHeight(const RecognizedWord& w) {
    if (w.symbols.size() < 2 || w.symbols.size() > 3) return false;
    int low = w.symbols.front().box.height, high = low;
    for (const auto& s : w.symbols) {
        if (!HebrewMarks::isLetter(s.text)) return false;
        low = std::min(low, s.box.height);
        high = std::max(high, s.box.height);
    }
    // Heights of 13 and 14 pass, since 1.08 * 13 is 14.04, while 12 and 13 fail at 12.96; a box
    // without height is refused.
    return low > 0 && high <= 1.08 * low;
}

bool sureCapitals(const RecognizedWord& w) {
    if (w.confidence < 0.9f || w.symbols.size() < 2) return false;
    const bool allSure = std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
        return (ScriptText::isLatinCapital(s.text) || DigitRuns::isDigit(s.text)) && s.confidence >= 0.97f;
    });
    return allSure && std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return ScriptText::isLatinCapital(s.text); });
}

} // namespace

bool HebrewCapitalLines::readInto(std::vector<RecognizedWord>& words, const Reader& readLatin) {
    if (words.size() != 1 || !lettersOfOneHeight(words.front())) return false;
    auto read = readLatin();
    if (read.size() != 1 || !sureCapitals(read.front())) return false;
    // The new word keeps the line number of the word it replaces.
    read.front().line = words.front().line;
    words = std::move(read);
    return true;
}

} // namespace kelvora

#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Arabic model now and then hands a word's letters over in the order they stand on the
// screen, left to right, instead of in reading order ("جمعة" as "ةعمج"). The symbols' boxes show
// it: in reading order each letter of an Arabic word stands left of the one before. The
// engine's doubt stays as given: it weighed the word it took the line for.
class ArabicLetterOrder {
public:
    // Whether the word is two Arabic letters or more, one symbol each, whose boxes' middles run
    // strictly left to right; the mark ending it (a question mark, a comma) may come first.
    static bool readLeftToRight(const RecognizedWord& w);

    // Each such word with its symbols put back in reading order.
    static void putInReadingOrder(std::vector<RecognizedWord>& words);
};

} // namespace kelvora

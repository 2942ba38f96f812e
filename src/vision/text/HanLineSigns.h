#pragma once

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Signs in lines of Han and kana that the line models, set for the glyphs around them, read as
// glyphs of those scripts or as brackets of another kind, told from the line's text. Currency
// signs are put back with every screen's currency (CurrencySigns).
class HanLineSigns {
public:
    // A Han "一" or a kana "ー" opening a label of one amount ("一 NT$75") is its minus, set
    // close to it.
    static void restore(std::vector<RecognizedWord>& words);

    // Brackets and quotes come in pairs: an opening one of another kind than the closing one it
    // pairs with ("〈周二）") takes the closing one's kind, and a dash just before the Han or kana
    // that an unpaired closing quote ends ("-前门”") is its opening quote.
    static void pairBrackets(std::vector<RecognizedWord>& words);

    // Whether a symbol is a Han or kana glyph (the kana bar "ー" too), not a sign.
    static bool isHanOrKana(const std::string& symbol);
};

}  // namespace kelvora

#pragma once

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Signs in lines of Han and kana that the line models, set for the glyphs around them, read as
// glyphs of those scripts or as ASCII look-alikes. A lone amount's sign is put back elsewhere;
// these are told from the line's text.
class HanLineSigns {
public:
    // A yen look-alike ("\", "Y") opening an amount inside a line of words ("以 Y3.00 将",
    // "（\300）") is the yen sign on a screen of the yen (`languages`: the engine's language
    // string). A Han "一" or a kana "ー" opening a label of one amount ("一 NT$75") is its minus,
    // set close to it.
    static void restore(std::vector<RecognizedWord>& words, const std::string& languages);

    // Brackets and quotes come in pairs: an opening one of another kind than the closing one it
    // pairs with ("〈周二）") takes the closing one's kind, and a dash just before the Han or kana
    // that an unpaired closing quote ends ("-前门”") is its opening quote.
    static void pairBrackets(std::vector<RecognizedWord>& words);
};

}  // namespace kelvora

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Rereads of parts of an Arabic line (its Latin numbers, a lone capital, letters left unread)
// now and then read a piece of a word the line already holds as a scrap of its own: "تتبع
// الشحنة 00", the lam's loop and its dots taken for zeros, or "جمعة 34 نم as". Such a scrap lies
// inside the columns of that word, where the line's ink has room for no other.
class ArabicInnerScraps {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Drops each word standing within the columns of another word of the label that the
    // dictionary knows, an Arabic word of three letters or more, and across its rows: a word
    // of Latin letters or digits, signs no taller than a letter's dots ("%" for a teh's), or an
    // Arabic word read less surely than the one around it, which may reach a quarter of its own
    // width past that word's end.
    // Arabic-Indic figures stay: they come from a reading of their own ink. A scrap no taller
    // than a letter's dots, over the word's letters or under them, is dropped too, however read,
    // unless it is a dash or a middle dot.
    static void drop(std::vector<RecognizedWord>& label, const Dictionary& isWord);
};

} // namespace kelvora

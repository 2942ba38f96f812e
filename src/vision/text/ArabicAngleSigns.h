#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// In small Arabic type the head of a hah, jeem or khah, where its stroke turns back, reads as an
// angle sign ("حتى" as "i>", "جمعة" as "d2a>"). These lines write no such sign: the line read
// again with Latin barred gives the word the dictionary knows over that ink.
class ArabicAngleSigns {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // A reading with a word that holds "<" or ">": worth reading the line again.
    static bool mayHoldLetterHeads(const std::vector<RecognizedWord>& words);

    // Each word holding an angle sign gives way to the known Arabic word of `barred` (the line
    // read with Latin barred) that lies mostly under it, each barred word taken once.
    static void takeKnownWords(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& barred,
                               const Dictionary& isWord);

    // Display type whose barred reading at its own size leaves a sign word of Latin letters
    // ("جمعة" as "d2a>"): the line read again with Latin barred at small type (`smaller`), where
    // the engine finds the word but doubts it. Its known word is taken only over the whole of
    // the sign word's ink, however unsure.
    static void takeWordsReadSmaller(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& smaller,
                                     const Dictionary& isWord);
};

} // namespace kelvora

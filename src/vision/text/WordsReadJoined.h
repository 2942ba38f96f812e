#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine doubts short words of a caption it reads right ("σε χρήση" at 0.08, "λεπτών" after
// "8") and they fall out as junk. Read once more at another glyph size it is sure of them, but
// it often runs them into a neighbour there, losing the word space ("σεχρήση", "8λεπτών",
// "έως2"), so that no word of that reading matches one of the first. A word of the first
// reading is borne out where a sure word of the second, over the same ink, spells it run
// together with its neighbours: two or more words of the first reading side by side, in order,
// one of two letters or more.
class WordsReadJoined {
public:
    // Per word of `first`, whether a word of `again` at `leastConfidence` or surer spells it
    // within such a run. Greek accents are compared as screens draw them.
    static std::vector<bool> borneOut(const std::vector<RecognizedWord>& first, const std::vector<RecognizedWord>& again,
                                      float leastConfidence);

    // The other way round: the first size runs a word into the next one, garbling the space
    // between them ("Σειρά F," read "ΣειράςΕ,"), and doubts the whole, where the second reads
    // them apart. Per word of `first`, the words of `again` that stand for it: two or more over
    // its ink, side by side and covering it, each at `leastConfidence` or surer, the first a
    // known word (`isWord`) of two letters or more that opens its spelling, itself unknown.
    // Empty where none.
    using Dictionary = std::function<bool(const std::string&)>;
    static std::vector<std::vector<RecognizedWord>> partsReadApart(const std::vector<RecognizedWord>& first,
                                                                   const std::vector<RecognizedWord>& again,
                                                                   float leastConfidence, const Dictionary& isWord);
};

} // namespace kelvora

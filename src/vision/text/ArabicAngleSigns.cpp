#include "vision/text/ArabicAngleSigns.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicAngleSigns {

bool holdsAngleSign(const RecognizedWord& w) { return w.text.find_first_of("<>") != std::string::npos; }

// A word of Arabic letters alone, the dictionary's.
bool knownWordOfLetters(const RecognizedWord& w, const ArabicAngleSigns::Dictionary& isWord) {
    const auto cps = text::codePoints(w.text);
    return ArabicWords::lettersAndMarksOnly(cps) && ArabicWords::allKnownArabic({w}, isWord);
}

// A sign word with Latin letters and no Arabic one: an Arabic word read whole as Latin.
bool latinSignWord(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return holdsAngleSign(w) && std::any_of(cps.begin(), cps.end(), ScriptText::isLatinLetter) &&
           std::none_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
}

} // namespace arabicAngleSigns

bool ArabicAngleSigns::mayHoldLetterHeads(const std::vector<RecognizedWord>& words) {
    using namespace arabicAngleSigns;
    return std::any_of(words.begin(), words.end(), holdsAngleSign);
}

void ArabicAngleSigns::takeKnownWords(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& barred,
                                      const Dictionary& isWord) {
    using namespace arabicAngleSigns;
    // A barred word is taken once: two sign words over halves of its ink are one word read twice.
    std::vector<bool> taken(barred.size(), false);
    for (auto& w : words) {
        if (!holdsAngleSign(w)) continue;
        for (std::size_t i = 0; i < barred.size(); ++i) {
            const auto& b = barred[i];
            // The same ink: a word read over a part of it is a scrap of the letters.
            if (taken[i] || 2 * w.box.columnsShared(b.box) < std::max(b.box.width, w.box.width) || b.confidence < 0.5f ||
                !knownWordOfLetters(b, isWord))
                continue;
            w = b;
            taken[i] = true;
            break;
        }
    }
}

void ArabicAngleSigns::takeWordsReadSmaller(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& smaller,
                                            const Dictionary& isWord) {
    using namespace arabicAngleSigns;
    for (auto& w : words) {
        if (!latinSignWord(w)) continue;
        for (const auto& b : smaller) {
            const int shared = w.box.columnsShared(b.box);
            // The same ink both ways: not a scrap of it, nor a word reaching over its neighbours. A
            // box with no width covers no ink, so it lies inside nothing.
            if (w.box.width <= 0 || b.box.width <= 0 || 5 * shared < 4 * w.box.width || 5 * shared < 4 * b.box.width ||
                !knownWordOfLetters(b, isWord))
                continue;
            w = b;
            break;
        }
    }
}

} // namespace kelvora

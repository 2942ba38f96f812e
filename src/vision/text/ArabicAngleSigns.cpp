#include "vision/text/ArabicAngleSigns.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicAngleSigns {

bool holdsAngleSign(const RecognizedWord& w) { return w.text.find_first_of("<>") != std::string::npos; }

// A word of Arabic letters alone, the dictionary's.
bool knownWordOfLetters(const RecognizedWord& w, const ArabicAngleSigns::Dictionary& isWord) {
    const auto cps = text::codePoints(w.text);
    return std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetterOrMark) && ArabicWords::allKnownArabic({w}, isWord);
}

} // namespace arabicAngleSigns

bool ArabicAngleSigns::mayHoldLetterHeads(const std::vector<RecognizedWord>& words) {
    using namespace arabicAngleSigns;
    return std::any_of(words.begin(), words.end(), holdsAngleSign);
}

bool ArabicAngleSigns::takeKnownWords(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& barred,
                                      const Dictionary& isWord) {
    using namespace arabicAngleSigns;
    bool changed = false;
    for (auto& w : words) {
        if (!holdsAngleSign(w)) continue;
        for (const auto& b : barred) {
            const int shared = std::min(w.box.right(), b.box.right()) - std::max(w.box.x, b.box.x);
            // The same ink: a word read over a part of it is a scrap of the letters.
            if (2 * shared < std::max(b.box.width, w.box.width) || b.confidence < 0.5f || !knownWordOfLetters(b, isWord))
                continue;
            w = b;
            changed = true;
            break;
        }
    }
    return changed;
}

} // namespace kelvora

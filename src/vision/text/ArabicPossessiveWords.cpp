/*
 * Looks a word up as it stands, then once more without its final yeh, and can wrap that lookup as
 * a dictionary.
 */
#include "vision/text/ArabicPossessiveWords.h"

#include <utility>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

bool ArabicPossessiveWords::known(const std::string& word, const Dictionary& isWord) {
    if (!isWord) return false;
    if (isWord(word)) return true;
    auto letters = text::codePoints(word);
    if (letters.size() < 4 || letters.back() != U'\u064A') return false;
    letters.pop_back();
    for (char32_t c : letters)
        if (!ScriptText::isArabicLetter(c)) return false;
    return isWord(text::fromCodePoints(letters));
}

ArabicPossessiveWords::Dictionary ArabicPossessiveWords::withPossessives(Dictionary isWord) {
    // The result owns its dictionary; built from an empty function it can still be called and
    // answers false.
    return [isWord = std::move(isWord)](const std::string& word) { return known(word, isWord); };
}

} // namespace kelvora

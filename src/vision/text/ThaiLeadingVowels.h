#pragma once

#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The vowels written before a Thai consonant (sara e, ae, o, ai maimuan, ai maimalai) stand one
// to a syllable, so two never follow each other. A looped face curls the top of sara ai maimalai
// as far as mai muan's loop, and the line model now and then reads its ink twice, as both
// ("ใช้ไป" as "ใช้ใไป").
class ThaiLeadingVowels {
public:
    // Whether `c` is written before the consonant it goes with.
    static bool isLeadingVowel(char32_t c);

    // Of each two leading vowels read one after the other in a word of `label`, one is dropped:
    // the one whose loss leaves fewer characters outside the words `isWord` knows, the first
    // where the words do not tell.
    static void mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord);

    // A looped face draws sara ai maimalai as a tall stroke with a loop at its foot, which the
    // line model now and then takes for an exclamation mark ("ไฟ" as "!ฟ"). No such mark comes
    // before a consonant inside a word: there it is the vowel, where the label then leaves fewer
    // characters outside the words `isWord` knows.
    static void readExclamationMarks(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora

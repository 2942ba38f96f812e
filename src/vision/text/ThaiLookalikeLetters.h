#pragma once

#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A loopless face gives ngo ngu a flat top across, so that its ink is cho chan's but for a
// curl the line model misses at small sizes ("ตกลง" as "ตกลจ", "โอนเงิน" as "โอนเจิน"). The
// ink does not tell them apart; the words do. So it is with other pairs of letters that differ by
// a flag or a tail ("วันนี้" as "รันนี้", "ฉัน" as "ฉับ"), or by so so's short stroke ("ใช้" as "ใซ้").
class ThaiLookalikeLetters {
public:
    // Swaps one such letter of `label` for the other where that alone leaves no character
    // outside dictionary words (`isWord`) but an abbreviation's letters, or at least two fewer,
    // and no other swap does as well, nor one of a vowel over the line for a look-alike
    // (`MarkedScriptWords::lookAlikesOf`).
    static void mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora

#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model now and then reads one Thai consonant twice over its ink ("ที่จอดรถ" as
// "ที่จออดรถ"), where a word may well hold the same letter twice ("การออกกำลังกาย"): the ink
// tells the two apart, one piece on the line or two. So too a letter read again after a sliver
// of its ink read as a Thai digit ("ต.ค." as "ต๓ต.ค."): two pieces fewer.
class ThaiDoubledLetters {
public:
    // Drops the second of a consonant read twice in a row in one word of `words` where the ink
    // of `gray` (8 bits per pixel, the screenshot) shows one letter fewer on the line than the
    // words read, the words hold no other such pair, and the piece the pair takes (after one
    // piece for each letter before it) is one letter wide, not two run together.
    static void mend(std::vector<RecognizedWord>& words, Pix* gray);
};

} // namespace kelvora

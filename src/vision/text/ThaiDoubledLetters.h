#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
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

    // Or reads it as two lookalikes in a row ("คนขับ" as "คนยขับ", "โซน" as "โชซน"), the
    // engine's other choice for one of them the other. Where the label holds one such pair and
    // the ink of `gray` shows one letter fewer on the line than read (or in the run of Thai
    // letters holding the pair, where a sign beside it stands on the line as a piece no letter
    // counts), the pair's piece (after one piece for each letter before it, one letter wide)
    // read alone with only the pair's two letters allowed (`readAs`: the letter read, empty for
    // none) tells which it is, or the piece's shape where it tells (a looped face's kho khai
    // from yo yak, cho chang from kho khai, no nu from bo baimai, which then stands where the
    // words take either as well). The other goes where the label then fits dictionary words
    // (`isWord`) better than with the letter read gone, or as well where the piece stands a good
    // size and the engine took each of the two for nearly as likely as the other, and no worse
    // than read; and better than with one of a letter read twice the same gone, if one is. Where
    // the engine so doubted, the letter read yields to the words where they take the other
    // better than both the letter read and the reading.
    using LetterReader = std::function<std::string(const PixelRect& piece, const std::string& letters)>;
    static void readLookalikesAlone(std::vector<RecognizedWord>& words, Pix* gray, const LetterReader& readAs,
                                    const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora

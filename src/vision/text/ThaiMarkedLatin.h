#pragma once

#include <functional>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Thai line model reads some Thai words as Latin, sure of them ("ได้" as "ta", "วิทยุ" as
// "Ing", "ที่ 1" as "fit"). Latin letters set no ink apart above their tops or below their feet
// but the dots of i and j; Thai marks stand there, over and under the letters. Where they do,
// the line read again with Latin barred tells the Thai word.
class ThaiMarkedLatin {
public:
    // Reads the line again with Latin letters barred.
    using Reader = std::function<std::vector<RecognizedWord>()>;
    // Reads a word's ink alone with Latin letters barred.
    using WordReader = std::function<std::vector<RecognizedWord>(const RecognizedWord& w)>;

    // How many of `pieces` (the ink about `w`) stand apart above or below its letters, inside
    // it, beyond the dots its i and j have.
    static int marksApart(const RecognizedWord& w, const std::vector<PixelRect>& pieces);

    // Whether `read`, the words read with Latin barred over a word, is to stand for it: Thai
    // letters, and figures, alone, read surely; less surely where they spell a word `isWord`
    // knows (the Latin beside it, read with Latin barred too, makes the line model doubt it all).
    static bool takes(const std::vector<RecognizedWord>& read, const MarkedScriptWords::Dictionary& isWord = {});

    // `words`: one Thai line's words, their ink in `gray` (8 bits per pixel, the screenshot);
    // the line is read again only where a word of Latin letters (after an opening bracket, a
    // leading vowel's tall stroke, or none) stands over marks apart, or is the line's only word,
    // two or three letters with a small one among them. Of two tone marks read alone in a row
    // over a word, the less sure goes before the reading is weighed. Where
    // the line so read does not tell a word over marks apart (after a Latin code, "4K HDR ได้",
    // the line model doubts its Thai), that word's ink is read alone (`readAlone`).
    static void readInto(std::vector<RecognizedWord>& words, Pix* gray, const Reader& readThai,
                         const MarkedScriptWords::Dictionary& isWord = {}, const WordReader& readAlone = {});
};

} // namespace kelvora

#pragma once

#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A particle set tight after a Latin code ("HDR로") touches the code's last letter, and the two
// make one mark. Led by the letters before it, the line model reads the syllable as one more
// Latin letter or sign ("HDRE", "HDR®", "HDR&"); read with Latin letters barred, the line reads
// the letters as noise but the syllable surely, over its own ink.
class HangulParticles {
public:
    // Whether `w` is Latin letters or figures and a last symbol, no syllable or figure, wider
    // than those letters, that lies on one mark of `glyphs` (the line's) with the letter before it,
    // or on a mark of its own set tight after that letter's where the letters stand one height.
    static bool tailJoinsLastLetter(const RecognizedWord& w, const std::vector<PixelRect>& glyphs);

    // `w` with that last symbol replaced by the syllable that `barred` (the word's ink read with
    // Latin letters barred) reads surely over it, right of the middle of the letter before; a
    // capital as wide as two read over its own ink and the particle's ("HDR로" as "HDR") keeps
    // the ink left of the last syllable read on it, where that starts well inside it. Whether it was.
    static bool takeSyllable(RecognizedWord& w, const std::vector<RecognizedWord>& barred);

    // Led by a code's capitals, the line model reads on through the syllables set tight after
    // them ("HDR로 시청" as "HDRE&AIA"), each as letters and signs. The count of `w`'s leading
    // code characters, where two or more, a letter among them, stand one height and width and at
    // least two symbols, no syllable, follow them, one a sign no code joins with or a letter or
    // figure taller or wider than the code's; else 0.
    static std::size_t codeBeforeMisreadSyllables(const RecognizedWord& w);

    // `w` with its symbols right of its first `code` ones' replaced by the syllables `barred`
    // (the word's ink read with Latin letters barred) reads there, where each is sure, they run
    // to the word's end and nothing else is read over that ink; the code keeps its letters left
    // of the first syllable. Whether it was.
    static bool takeSyllablesAfterCode(RecognizedWord& w, std::size_t code, const RecognizedWord& barred);

    // Whether `barred`, a word of a Hangul line read as Latin (`word`) read again surely as the
    // line's script with Latin letters barred, stands for the whole word. Not where it drops
    // figures the word holds: a code before its particle ("420MB를" read "420MBS", barred "를"),
    // whose particle alone it gives. Nor where it keeps under half the word's letters and
    // figures: a code in square cells ("LTE-A") read as a lone jamo.
    static bool standsForWord(const std::string& word, const std::string& barred);
};

}  // namespace kelvora

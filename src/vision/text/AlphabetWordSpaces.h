#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptPreference.h"

struct Pix;

namespace kelvora {

// The line models of the cased alphabets run a word into the next where a face sets its word
// space tight ("μετάτις" for "μετά τις", "хвчитання" for "хв читання", "dejeudi" for "de jeudi"),
// and their boxes overlap there, so they cannot tell the space. The line's ink can: a word the
// dictionary does not know is cut where the ink parts plainly wider than between its other
// letters and both parts are known words (or the first is a letter that is a word by itself,
// "Imiei" for "I miei", or on a Greek or Cyrillic line the last is a small one, "Оставленоу"
// for "Оставлено у"), the boxes astray by up to a letter (on a Latin line,
// whose compounds set stems as far apart, only about as wide as the line's own word spaces);
// neighbours whose boxes overlap take their ink from either side of such a gap, and a word's
// last letters read a second time inside its box are dropped. On a Latin line a word that turns
// from letters to figures or back ("auf80", "7h15") is cut there too where the ink parts like a
// word space, and, with the screenshot (`gray`, 8 bits per pixel), where a descender's tail
// hooked under the letter before ("untilJun") narrows the space only below the baseline: there
// the ink is measured above it. `script` is the one whose letters the word must be made of.
class AlphabetWordSpaces {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                     ScriptPreference::Script script, const Dictionary& isWord, Pix* gray = nullptr);

    // The models also set a space inside a long word where two of its letters stand a little
    // apart ("Экстр енные", "Экстрен ные", "Περ ιμένετε", "Prog ramma"): two neighbours of the script's
    // letters, not both of which the dictionary knows, that it knows as one word, are joined.
    static void join(std::vector<RecognizedWord>& label, ScriptPreference::Script script, const Dictionary& isWord);

    // Word `k` of the label (k > 0) joins the word before it as its last symbols.
    static void joinToPrevious(std::vector<RecognizedWord>& label, std::size_t k);

    // Whether the dictionary knows `word`, which holds most words in small letters only: a
    // label's first word is known by them too ("Απομένουν").
    static bool isKnown(const std::string& word, const Dictionary& isWord);
};

} // namespace kelvora

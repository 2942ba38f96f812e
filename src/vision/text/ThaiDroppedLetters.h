#pragma once

#include <functional>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model now and then leaves the first or last letter of a Thai label out of its
// reading ("หยุด" as "ยุด") though the line's ink shows it, too close to the word for a word
// space and too narrow for the rereads of ink left unread; so too the last letter before a
// figure or a Latin code ("ที่นั่ง 22A" as "ที่นั่ 22A"), whose ink the engine's box of the word
// often takes in. Such a letter, read alone, goes back to its word where the label then reads
// as dictionary words and did not before, or as fewer, longer words. Mai yamok or paiyannoi
// read alone after a run's last word goes back to it whatever the words: it follows whole words.
// A first letter read alone without the vowel or tone its ink carries over it takes the one mark
// the dictionary then takes, though the label read words without the letter.
class ThaiDroppedLetters {
public:
    // Reads one glyph of the line alone.
    using Reader = std::function<std::vector<RecognizedWord>(const PixelRect& glyph)>;

    // `glyphs`: the line's ink, left to right; `glyphHeight`: its letters' height. `gray` (8 bits
    // per pixel, the screenshot), where given, shows the letter under the engine's box of the
    // word in a piece of its own where the region finder joined its glyph to the one before.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight,
                        const MarkedScriptWords::Dictionary& isWord, const Reader& readAlone, Pix* gray = nullptr);
};

} // namespace kelvora

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The doubled fatha that ends many Arabic words (fathatan: "يومًا", "شكرًا"), which the line
// model drops (now and then with the alif under it) or reads as a single mark. Its ink is told
// from dots by shape: two short flat strokes one over the other, as wide as each other (or run
// into one piece that the middle columns cross twice, or the lower one into the top of the alif
// under it), over the line at the word's end, its last letter on the left.
class ArabicTanwin {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // The box of the doubled mark over the line among `marks` (a line's ink, `glyphHeight` its
    // letters' height), or wholly under its baseline with `under`, whose middle lies in
    // `columns`; none when no ink there has its shape.
    static std::optional<PixelRect> find(const std::vector<ArabicIndicDigits::Mark>& marks, double glyphHeight,
                                         const PixelRect& columns, bool under = false);

    // Each Arabic word of the label without the article that the dictionary knows without
    // marks, whose end the ink shows the doubled mark over, takes it: on the letter before a
    // final alif (or alif maqsura), its seat, or on a final teh marbuta or hamza, which need
    // none; a word ending in another letter takes it only with the alif after it, dropped by the
    // engine, whose stem the ink shows at the word's end. The doubled mark under the end of a
    // known word (kasratan: "جارٍ") goes on its last letter, unless an alif, and lies under that
    // letter; under a reh's tail the type may run it into the tail's end, and the tail's own tip,
    // cut off by the ink's threshold, is no mark.
    // A single vowel mark the engine read there gives way to either, and a doubled fatha it
    // wrote after the final alif moves onto the letter before.
    // `gray`: 8 bits per pixel.
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord);

    // The engine doubts a whole word for the doubled fatha closing it ("تقريبًا" at 0.45) while it
    // is sure of every glyph, and the word is lost with the line's junk. An Arabic word that ends
    // in the mark (on its last letter or the one before a final alif), each of its glyphs read
    // surely, its letters without marks a word `isWord` knows, takes its weakest glyph's
    // confidence.
    static void trustSureWords(std::vector<RecognizedWord>& words, const Dictionary& isWord);
};

} // namespace kelvora

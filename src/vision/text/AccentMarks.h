#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Accents seen on a line's ink and held by its reading, in scripts that set them as marks of
// their own over a letter (Latin, Greek, Cyrillic).
class AccentMarks {
public:
    // The glyphs of a line (the detector's ink boxes, left to right) with a small mark centred
    // over them: an accent, a tonos, a breve or the dots of an umlaut. The dot of an "i" stands
    // over a narrow stem, or off the middle of letters run into one mark ("ti"): it does not count.
    static std::size_t markedGlyphs(const std::vector<PixelRect>& glyphs);

    // The letters of `text` that carry an accent or other mark above or below them.
    static std::size_t accentedLetters(const std::string& text);

    // Whether two readings hold the same letters, their accents aside.
    static bool sameLetters(const std::string& a, const std::string& b);

    // Marks the line model left off Latin letters while the ink shows them: an umlaut's two dots
    // side by side over an "a", "o" or "u" ("Marz" for "März"), a cedilla under a "c" reaching
    // below the line's baseline ("Lecon" for "Leçon"). `glyphs`: the line's ink marks.
    static void restoreFromInk(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // An acute or a grave the line model left off a Latin vowel ("sab." for "sáb.", "as" for
    // "às"): one small mark of its own over the letter's middle, a straight stroke whose slant
    // tells which; and over an "i" read plainly ("Si" for "Sí"), the slanted stroke in its dot's
    // place, or a circumflex's peak over two legs ("Entrainements" for "Entraînements"). A tilde
    // left off an "a", "o" or "n" ("Nao" for "Não") is one mark there, wide, whose top edge waves.
    // `gray`: the screenshot, 8 bits per pixel.
    static void restoreSlantedAccents(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray);

    // A tonos the Greek line model left off a small vowel ("πληκτρολογει" for "πληκτρολογεί"):
    // one small stroke of its own over the letter's middle, rising to the right, in a word that
    // holds no tonos yet. A stressed iota ending a word may read as an opening bracket no bracket
    // closes ("πληκτρολογε(…"): where the word's last glyph of a letter's height is a narrow stem
    // at the x-height under such a stroke, it is the iota.
    static void restoreTonos(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray);

    // The word's letters in the monotonic script screens draw: the line model now and then
    // reads the old polytonic marks (a breathing, a grave, a circumflex) in the tonos's place,
    // or a breathing over an opening vowel where nothing is drawn. A vowel with a breathing
    // right after the same vowel is that one letter read twice, and goes.
    static void toMonotonicGreek(RecognizedWord& word);

    // The line model now and then reads a tonos on a Greek capital opening a line ("Ή" for
    // "Η"), where the tonos, set before the capital's top, is ink of its own: a capital read with
    // a tonos loses it where the screenshot (`gray`, 8 bits per pixel) shows no small mark at
    // its upper left. `glyphs`: the line's marks, which may hold the tonos in its letter's box.
    static void dropUnseenTonos(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray);

    // A Greek word takes one tonos, and an Upsilon's arms reach out at its top where a tonos run
    // into it would ("Ύγεία" for "Υγεία"): a word read with a tonos on its opening capital and on
    // a later letter too loses the capital's where the dictionary knows the word so and not as read.
    using Dictionary = std::function<bool(const std::string&)>;
    static void dropSecondTonos(std::vector<RecognizedWord>& label, const Dictionary& isWord);
};

} // namespace kelvora

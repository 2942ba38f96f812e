#pragma once

#include <cstddef>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// Latin numbers in Hebrew and Arabic lines ("2.4", "399", "14C"): the line models of these
// scripts drop some of their glyphs and take a Latin capital for a digit or a bracket. Each such
// word is read again alone on its own ink, with Latin characters only, and the reading that
// holds a character for each of the ink's glyphs stands.
class LatinNumbersInRtl {
public:
    // The characters such a number is read again with.
    static const char* const characters;

    struct Number {
        std::size_t word = 0;  // its index in the line's words
        TextRegion ink;        // the glyphs under it and the unread ones beside it
        PixelRect quote;       // the ink of the closing quote after its figures ("2024”"), if any
    };

    // The words of a line that hold a Latin digit and no letter or sign but Latin capitals,
    // stops, colons and dashes, each with its ink: the glyphs whose middle lies in the word's box,
    // and those no word covers that stand closer to them than a word space. Ink of one glyph
    // counts only where it is wide enough to hold two characters. A number may end with a
    // closing quote ("2024”", which the line model reads as "4\""): the quote's ink is left out.
    static std::vector<Number> numbers(const TextRegion& region, const std::vector<RecognizedWord>& words);

    // Whether `again`, read alone on `ink`, is to stand for `read`: one sure word holding a digit
    // and no fewer characters, whose characters come nearer to what the ink holds than the first
    // reading's (one for each glyph at least, two in a glyph as wide as two figures of
    // `ink.glyphHeight`), or as near where the first reading holds a bracket or the second more
    // Latin capitals.
    static bool takes(const RecognizedWord& read, const std::vector<RecognizedWord>& again, const TextRegion& ink);

    // `read` without the closing quote of `n`, and `again` with it back after its figures.
    static RecognizedWord figuresOf(const RecognizedWord& read, const Number& n);
    static RecognizedWord withQuote(RecognizedWord again, const Number& n);

    // After words[`number`] was read again: a symbol of another word stretched into its box ends
    // where the number starts, its word's box cut to its symbols.
    static void cutSymbolsOverNumber(std::vector<RecognizedWord>& words, std::size_t number);
};

} // namespace kelvora

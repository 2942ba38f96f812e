#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Thai stacks a tone mark over a vowel mark over its letter ("นั่ง", "น้ำ"), and the line model
// now and then reads only one of the two. The ink shows both, one piece on the other; where
// the letters read and the pieces on the line agree in number, so that the letter under the
// pair is known, the mark left out is put back.
class ThaiStackedMarks {
public:
    // `letters`: the pieces of ink standing on the line, left to right; `stacked`: the pairs of
    // marks one on another above it (lower, upper). A letter read with one mark over it where
    // the ink stacks two takes the other: a tone mark over a vowel read, a vowel under a tone
    // mark read (sara aa after it becoming sara am, whose circle stands there), a tone mark over
    // sara am's circle read with no mark over it, whichever of
    // them alone puts the label into dictionary words (`isWord`) at least as well as read, and
    // wholly so unless better. Where none does, a tone over sara am's circle is the one its
    // stroke shows, if it shows one.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                        const std::vector<std::pair<PixelRect, PixelRect>>& stacked, const MarkedScriptWords::Dictionary& isWord);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord);

    // One code point of the label: its word, its symbol, and its place in the symbol's text.
    struct Place {
        std::size_t word = 0, symbol = 0, at = 0;
        char32_t c = 0;
    };
    // The label's code points, its words taken left to right on the line.
    static std::vector<Place> placesLeftToRight(const std::vector<RecognizedWord>& label);

    // An edit of the code point at `place`: it becomes `c`, or goes where `c` is 0. A symbol
    // left holding `c` alone takes `box`, where one is given.
    struct Edit {
        Place place;
        char32_t c = 0;
        std::optional<PixelRect> box;
    };
    // Applies `edits`, last place first, so that each leaves the places before it as they are;
    // a place past its symbol's text is passed over. A symbol left with no text goes (its word
    // stays, however empty), and each word edited has its text joined again.
    static void applyEdits(std::vector<RecognizedWord>& label, const std::vector<Edit>& edits);

    // `label` with code point `c` put at `place` (before the one there), or put in its place
    // (`replace`). A symbol of one code point stays so: a new mark is a symbol of its own, as the
    // engine gives it.
    static std::vector<RecognizedWord> withCodePoint(std::vector<RecognizedWord> label, const Place& place, char32_t c, bool replace);

    // The index in `places` of the code point that is the label's `letter`-th letter on the line
    // (its pieces counted from 0); `places.size()` where the label has fewer.
    static std::size_t placeOfLetter(const std::vector<Place>& places, std::size_t letter);

    // The pair of `stacked` whose lower mark stands over `letter`; null where none does.
    static const std::pair<PixelRect, PixelRect>* stackedOver(const std::vector<std::pair<PixelRect, PixelRect>>& stacked,
                                                              const PixelRect& letter);
};

} // namespace kelvora

#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Reads Arabic-Indic digits (U+0660 to U+0669) and the Arabic decimal and thousands separators
// (U+066B, U+066C), which the installed Arabic model never produces. Each mark of a binarised
// part of the screen is compared with templates of these glyphs drawn in several faces, and of
// the Latin digits, which make it decline; a run of marks that all match, set apart from other
// ink by a space, is a number.
class ArabicIndicDigits {
public:
    // One mark: a connected piece of ink, or several that share columns (a letter and its dots).
    struct Mark {
        PixelRect box;                  // in the screenshot's pixels
        std::vector<std::uint8_t> ink;  // box.width * box.height, row by row, 1 for ink
        std::vector<PixelRect> pieces;  // the connected pieces
    };

    // Where the digits of a line stand: their top and their baseline, in pixels.
    struct Band {
        double top = 0;
        double bottom = 0;
    };

    // The glyph the mark is (UTF-8), or none when no template is close enough, when templates of
    // two glyphs are about as close, or when the closest is a Latin digit. Without a band only
    // the shape counts; with it, also where the mark stands (a zero mid-height, a decimal
    // separator on the baseline, a thousands separator higher).
    static std::optional<std::string> classify(const Mark& mark, const std::optional<Band>& band = std::nullopt);

    // The marks in `area` of an 8-bit gray image, left to right.
    static std::vector<Mark> marks(Pix* gray, const PixelRect& area);
    // The marks about a word's `box`, padded by half its height (its dots and hamzas), and
    // their connected pieces. Where that reaches past the edge of the button the word stands on,
    // the page around takes the background's place and the button reads as one piece of ink
    // across the whole area: then the marks are those of a quarter's padding.
    static std::vector<Mark> marksAbout(Pix* gray, const PixelRect& box);
    static std::vector<PixelRect> piecesAbout(Pix* gray, const PixelRect& box);

    // While one lives on this thread, the marks of each area of `gray` are found once: the
    // stages of one line ask for the same area's marks several times. `gray` must not change
    // meanwhile.
    class KeptMarks {
    public:
        explicit KeptMarks(Pix* gray);
        ~KeptMarks();
        KeptMarks(const KeptMarks&) = delete;
        KeptMarks& operator=(const KeptMarks&) = delete;

    private:
        friend class ArabicIndicDigits;
        Pix* gray_;
        KeptMarks* outer_;
        std::map<std::array<int, 4>, std::vector<Mark>> marks_;
    };

    struct Number {
        std::string text;  // left to right as drawn, which is also its logical order
        PixelRect box;
        std::vector<RecognizedSymbol> glyphs;
        // A one-letter word written onto the number's right with no space, as a conjunction or
        // a preposition is ("و٨"): the letter's ink, empty when there is none, and the letter
        // where its shape tells it (the loop and tail of "و", which the digits' templates take
        // for a five or a nine).
        PixelRect joined;
        std::string joinedLetter;
        // A letter written onto a sign on the number's left, a unit read after it ("°م"): its ink.
        PixelRect unit;
        // Brackets set tight on both sides of the number ("(٨٦٪)"): their ink, right and left,
        // empty when there are none.
        PixelRect opening;
        PixelRect closing;
    };

    // The numbers written in `area`. `readAsLatin`: boxes of words the engine read there as Latin
    // look-alikes of digits (`mayBeDigitsReadAsLatin`), whose marks may be two digits drawn
    // touching though no digit stands beside them ("٣٦" read as "VT"). `readAsHeh`: boxes of
    // words it read as a lone heh, where an oval is a five though a Latin zero matches it better.
    // `readAsQuestionMarks`: boxes of glyphs it read alone as a question mark, where a lone
    // digit's shape needs no closer match than digits among others.
    static std::vector<Number> numbers(Pix* gray, const PixelRect& area, const std::vector<PixelRect>& readAsLatin = {},
                                       const std::vector<PixelRect>& readAsHeh = {},
                                       const std::vector<PixelRect>& readAsQuestionMarks = {});

    // The characters numbers are written with here: the digits, the percent sign and the
    // separators (U+0660 to U+066C).
    static bool isNumberCharacter(char32_t c) { return c >= 0x0660 && c <= 0x066C; }
    // The digits zero to nine (U+0660 to U+0669).
    static bool isDigit(char32_t c) { return c >= 0x0660 && c <= 0x0669; }
    // The digits one to nine, which stand on the baseline and reach the digits' top (five nearly).
    static bool isFullDigit(char32_t c) { return c >= 0x0661 && c <= 0x0669; }

    // Whether the engine's Latin reading of a word may be two digits or more drawn touching:
    // every character one whose shape an Arabic-Indic digit has ("VT" for "٣٦", "EA" or "tA"
    // for "٤٨"), or a lone Latin zero, which two such digits also read as.
    static bool mayBeDigitsReadAsLatin(const std::string& word);

    // The boxes of words the engine read alone where a five's oval may stand (`numbers`'
    // `readAsHeh`): the heh it looks like, or a Latin zero between Arabic words ("قبل 0
    // دقائق"), or beside one where the line has Arabic-Indic figures ("الموسم ٢، الحلقة 0"):
    // any Arabic-Indic digit in the words, or `figuresFound` (figures found on its ink). These
    // lines write Latin figures in codes and amounts only.
    static std::vector<PixelRect> readAsFive(const std::vector<RecognizedWord>& words, bool figuresFound = false);

    // The boxes of glyphs the engine read alone as a question mark, a word of that one symbol
    // ("؟" for a small four, whose hook it has): it saw a glyph of its own there, no letter's,
    // so a digit's shape on it needs no closer match than digits among others. A question mark
    // stands tight on the word it ends, read in that word.
    static std::vector<PixelRect> readAsQuestionMarks(const std::vector<RecognizedWord>& words);

    // True for a number made only of glyphs that, alone, look like letters: one, four, five
    // and nine (alif, ain, heh and waw) and zero (a dot).
    static bool mayBeLetters(const Number& number);

    // Puts numbers into the engine's words of their line: what the engine read over a number's
    // columns (junk, Latin look-alikes) gives way to it, and a number it dropped is added. A
    // number that may be letters stays out where the engine read Arabic letters on it, and any
    // number where it surely read a Latin word of four letters or more over it. The
    // engine's letter over a number's joined letter opens the number's word; where the engine
    // read no Arabic letter there, the letter its shape tells does. A word the engine read as
    // brackets around the number takes it between them, and the engine's letter on the number's
    // unit ends the number's word. Brackets whose ink encloses the number and which the engine
    // did not read as brackets enclose its word.
    static void readInto(std::vector<Number> numbers, std::vector<RecognizedWord>& words);
};

} // namespace kelvora

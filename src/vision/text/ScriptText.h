#pragma once

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora {

// How the words the engine read become one line of text in scripts other than Latin: scripts
// written without spaces (Han, kana, Thai) are joined without them, Hangul keeps only its own
// word spaces, right-to-left lines are put into their logical order, and the invisible
// direction marks the engine adds around runs of the other direction are dropped.
class ScriptText {
public:
    // The script of one character; USCRIPT_COMMON where it has none of its own.
    static UScriptCode scriptOf(char32_t c);
    // An Arabic letter, hamza to yeh, and an Arabic vowel or other mark written over or under one.
    static bool isArabicLetter(char32_t c);
    static bool isArabicMark(char32_t c);
    static bool isArabicLetterOrMark(char32_t c);

    // Whether the text opens with a letter of the alphabets that space their words and write an
    // apostrophe between letters: Latin, Cyrillic, Greek.
    static bool isSpacedScriptLetter(std::string_view s);
    // Whether the symbol is one letter of `script` passing `ofCase` (u_islower, u_isupper, or
    // u_isalpha for either).
    static bool isLetterOf(std::string_view s, UScriptCode script, UBool (*ofCase)(UChar32) = u_isalpha);
    // Whether the code point is a Han glyph: Han script, punctuation aside ("〇" and the radicals
    // count, as the line models read them for ink).
    static bool isHanGlyph(char32_t c);
    // Whether the symbol is one Han glyph.
    static bool isOneHanGlyph(std::string_view s);
    // Whether the symbol is one Cyrillic or Greek capital, which stands as tall as a Latin one.
    static bool isCyrillicOrGreekCapital(std::string_view s);
    // A hyphen, minus sign, en dash or em dash.
    static bool isDash(std::string_view s);
    // One Latin capital, A to Z.
    static bool isLatinCapital(std::string_view s);
    // A basic Latin letter, A to Z or a to z.
    static bool isLatinLetter(char32_t c);

    // The text without the bidirectional marks and isolates (U+200E, U+200F, U+061C, U+202A to
    // U+202E, U+2066 to U+2069).
    static std::string withoutDirectionMarks(std::string_view text);

    // The separator between two words of one line, `gap` pixels apart, in a line `height` pixels
    // tall: "" where the script sets no spaces there, else " ". `inkGap`, when known, is the gap
    // between the words' ink: where a Latin run or a number meets Han, kana or Thai, the engine's
    // boxes are too loose to tell a space from a glyph's margin; Latin, Cyrillic or Greek letters
    // whose ink stands as close as inside a word are one word the engine cut.
    static std::string separator(std::string_view left, std::string_view right, int gap, int height,
                                 std::optional<int> inkGap = std::nullopt);

    // A reading with the forms the engine gives for what the screen draws otherwise: Thai sara
    // am as one character, ASCII punctuation inside Han or kana text in its full-width form.
    static std::string normalized(std::string_view reading);

    // A Thai reading with the baht sign the engine reads as a Latin "B" before an amount
    // ("B39.50", "BO") put back.
    static std::string withBahtSigns(std::string_view reading);

    // Whether the text holds a strong character of a right-to-left script.
    static bool hasRightToLeft(std::string_view text);

    // True when the text's strong characters are of a right-to-left script at least a third of
    // the time.
    static bool isRightToLeft(std::string_view text);

    // The words of one line (their texts and boxes) in logical order: left to right, or for a
    // right-to-left line right to left with each run of Latin words (and the numbers after them)
    // kept in its own order; numbers alone and signs take the line's direction.
    static std::vector<std::size_t> logicalOrder(const std::vector<std::string>& texts,
                                                 const std::vector<PixelRect>& boxes);
};

} // namespace kelvora

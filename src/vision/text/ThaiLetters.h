#pragma once

#include <algorithm>
#include <string>

#include "support/Text.h"

namespace kelvora::thai {

// The classes of Thai characters that the mark stages tell apart.
inline bool isConsonant(char32_t c) { return c >= 0x0E01 && c <= 0x0E2E; }
inline bool isTone(char32_t c) { return c >= 0x0E48 && c <= 0x0E4B; }
// Written over a consonant: mai han-akat, sara i to sara uee, maitaikhu, the tones, thanthakhat,
// nikhahit and yamakkan.
inline bool isMarkAbove(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || (c >= 0x0E47 && c <= 0x0E4E); }
// The vowels written over a consonant: mai han-akat and sara i to sara uee.
inline bool isVowelAbove(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37); }
// Written under it: sara u, sara uu and phinthu.
inline bool isMarkBelow(char32_t c) { return c >= 0x0E38 && c <= 0x0E3A; }
// The Thai digits, zero to nine.
inline bool isDigit(char32_t c) { return c >= 0x0E50 && c <= 0x0E59; }
// Letters whose own ink reaches under the line, in some faces as a piece apart: yo ying's and
// tho than's tails, do chada's and to patak's feet, ru's and lu's.
inline bool hangsBelowItself(char32_t c) { return (c >= 0x0E0D && c <= 0x0E10) || c == 0x0E24 || c == 0x0E26; }
// A letter or its mark: the block's letters, vowels and marks, not the baht sign.
inline bool isLetterOrMark(char32_t c) { return c >= 0x0E01 && c <= 0x0E4E && c != 0x0E3F; }
// Whether a text holds a Thai consonant.
inline bool holdsConsonant(const std::string& s) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), isConsonant);
}

// Mai yamok (repeating the word before) and paiyannoi (closing a shortened name).
inline const std::string kMaiYamok = "\u0E46", kPaiyannoi = "\u0E2F";

// The Latin letters and figures of the codes and units set among Thai words.
inline bool isCodeLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isCodeFigure(char c) { return c >= '0' && c <= '9'; }
inline bool isCodeGlyph(char c) { return isCodeLetter(c) || isCodeFigure(c); }
inline bool holdsCodeGlyph(const std::string& s) { return std::any_of(s.begin(), s.end(), isCodeGlyph); }

} // namespace kelvora::thai

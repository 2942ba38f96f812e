#pragma once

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
// A letter or its mark: the block's letters, vowels and marks, not the baht sign.
inline bool isLetterOrMark(char32_t c) { return c >= 0x0E01 && c <= 0x0E4E && c != 0x0E3F; }

} // namespace kelvora::thai

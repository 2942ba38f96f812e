#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The Korean line model spells each syllable as its three letters (lead, vowel, tail), but it
// only reads the syllables its character set lists: about half of everyday Korean, without
// "앱" or "챗". The letters are shared, so every other syllable is one table entry away.
class HangulSyllables {
public:
    // `traineddata` (a model file, little-endian) with every syllable of everyday Korean
    // (the 2,350 of KS X 1001) whose three letters the model already spells added to its
    // character set and its code table; the network and the dictionaries are unchanged.
    // None when the model spells no syllable, has them all, or is not laid out as expected:
    // the caller then loads the file as it is.
    static std::optional<std::string> completed(std::string_view traineddata);

    // Whether `c` is a precomposed syllable, 가 to 힣.
    static constexpr bool isSyllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

    // Whether a symbol's text is one such syllable.
    static bool isSyllableSymbol(const std::string& symbol);

    // A syllable's letters, as indexes in Unicode's order of leads (ㄱ 0 … ㅎ 18), vowels
    // (ㅏ 0 … ㅣ 20) and tails (none 0, ㄱ 1 … ㅎ 27).
    struct Letters {
        int lead, vowel, tail;
    };
    static constexpr Letters lettersOf(char32_t syllable) {
        const int s = static_cast<int>(syllable - 0xAC00);
        return {s / (21 * 28), s / 28 % 21, s % 28};
    }
    // ㅣ, the bare upright stroke.
    static constexpr int vowelI = 20;
    // ㅗ ㅛ ㅜ ㅠ ㅡ lie flat under the lead; every other vowel stands upright beside it.
    static constexpr bool isFlatVowel(int vowel) {
        return vowel == 8 || vowel == 12 || vowel == 13 || vowel == 17 || vowel == 18;
    }
    static constexpr char32_t fromLetters(const Letters& l) {
        return static_cast<char32_t>(0xAC00 + (l.lead * 21 + l.vowel) * 28 + l.tail);
    }
    // The symbol text of the syllable of `l`.
    static std::string symbolOf(const Letters& l);
};

}  // namespace kelvora

#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// What the engine's words in Thai and Arabic need before they become labels: Thai lines come
// back cut into clusters, with vowel and tone marks as words of their own, and glyphs that
// differ by a loop or a dot are taken for one another.
class MarkedScriptWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // The words with each word made only of combining marks joined to the word before it on
    // its line (to the word after it at the start of a line): a mark never stands alone, and
    // on its own it reads as junk.
    static std::vector<RecognizedWord> withMarksAttached(std::vector<RecognizedWord> words);

    // Mends misread glyphs of one label against the language's dictionary: a Thai run (the
    // label's Thai words together, as the script sets no spaces) or an Arabic word changes only
    // where swapping a look-alike glyph (ก/ค, a dot more or less) puts at least two more
    // characters into dictionary words, or where dropping a stray Thai consonant (one read out
    // of the ink, `glyphs`, of another) puts more of it there. A Thai glyph the engine nearly
    // read as another letter (its symbol's alternative, at least half as likely) takes that
    // letter where the run then holds fewer characters outside words, or as many in fewer
    // words; a mark nearly read as one of the other place (a tone mark as the vowel under its
    // letter) is joined by it where the run reads no worse with both. Readings that already consist of dictionary words, and names the dictionary does
    // not know, stay as read. Where the screenshot (`gray`, 8 bits per pixel) shows as many
    // letters on the line as the label reads, no consonant is taken for a stray.
    static void mendWithDictionary(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                                   const Dictionary& isWord, Pix* gray = nullptr);

    // Whether `text` is made of combining marks only (a Thai vowel or tone mark read alone).
    static bool isOnlyMarks(const std::string& text);

    // The glyphs the engine takes `c` for or `c` for them (a dot more or less; an alif maqsura
    // for a yeh only); empty for none.
    static std::u32string lookAlikesOf(char32_t c);

    // True when `words` hold a Thai or Arabic letter.
    static bool anyMarkedLetter(const std::vector<RecognizedWord>& words);

    // The share of the Thai and Arabic letters of `words` that stand in dictionary words (1 when
    // there are none); lone letters between dots or digits ("ر.س") are not counted.
    static double knownShare(const std::vector<RecognizedWord>& words, const Dictionary& isWord);

    // How well the label's Thai and Arabic runs cut into dictionary words: the characters left
    // outside words, then the number of words (a run read right holds few, long words).
    static std::pair<std::size_t, std::size_t> dictionaryFit(const std::vector<RecognizedWord>& words, const Dictionary& isWord);

    // The Thai letters read alone before a stop, an abbreviation's ("มิ.ย.", "น."): no dictionary
    // word holds them, so `dictionaryFit` leaves them outside however the rest of a label reads.
    static std::size_t abbreviationLetters(const std::vector<RecognizedWord>& words);

    // What a reading of one line is worth, to choose between readings at two glyph heights: its
    // mean confidence plus its known share; nothing read is worth 0.
    static double score(const std::vector<RecognizedWord>& words, const Dictionary& isWord);

    // Whether `reading` (a line read at another height) reads the very words of `unsure` (the
    // line's first reading, its unsure words kept), every one surely: then the first was right.
    static bool confirms(const std::vector<RecognizedWord>& reading, const std::vector<RecognizedWord>& unsure);
};

} // namespace kelvora

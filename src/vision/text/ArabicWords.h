#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// What Arabic lines need beyond the engine's reading, judged by the line's ink and the
// language's dictionary rather than by the engine's guesses: a hamza the ink does not show,
// Arabic ink read as Latin letters, and words between numbers the engine left out.
class ArabicWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // An alif read with a hamza above (U+0623) or below (U+0625) where the ink holds no mark
    // over or under the alif's stroke becomes a bare alif, unless the dictionary knows the word
    // only with the hamza (a mark touching the stroke). The alif's ink is what stands within a
    // quarter of the line's height of the engine's box for it: a mark over it sits no lower
    // than the top of the letters' ink there, or is drawn onto the stroke's top above a neck,
    // or, over a lam-alif, sits in the notch between its arms. `gray`: 8 bits per pixel.
    static void dropUnseenHamzas(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);

    // A reading of a line that may be Arabic ink taken for Latin letters: it has Latin letters,
    // no Arabic letter and no digit, and the engine doubts it.
    static bool mayBeMisreadArabic(const std::vector<RecognizedWord>& words);

    // A reading of a line that may be Arabic ink taken for Latin figures or scraps of letters
    // ("لا" as "3"): it has Latin digits, no Arabic word of two letters or more, and the engine
    // doubts it. Figures are as often real, so another reading must be surer
    // (`surerArabic`) to replace it.
    static bool mayBeArabicReadAsFigures(const std::vector<RecognizedWord>& words);
    // Whether the words hold Latin letters or digits and no Arabic word of two letters or more.
    static bool latinWithoutArabicWord(const std::vector<RecognizedWord>& words);
    // Whether `arabic` reads Arabic words of two letters or more, all known to the dictionary,
    // more surely on average than `first` reads the line (nothing read: any).
    static bool surerArabic(const std::vector<RecognizedWord>& arabic, const std::vector<RecognizedWord>& first,
                            const Dictionary& isWord);

    // Whether the ink of a line (its marks, `glyphHeight` its glyphs' height) looks Arabic: a
    // dot lies wholly under the baseline, which the joining strokes make the line's densest row.
    static bool looksArabic(const std::vector<ArabicIndicDigits::Mark>& marks, double glyphHeight);

    // The line's densest row of ink (its marks): Arabic letters join on the baseline.
    static int baselineOf(const std::vector<ArabicIndicDigits::Mark>& marks);

    // The words with the one Arabic word the dictionary does not know mended to the one
    // dictionary word that a change of dots or two makes of it (the fewest changes first; one
    // of two look-alike letters side by side dropped counts as one), whose dots over and under
    // the line are those the line's ink (`ink`) shows. Words all known keep their reading
    // where their dots are the ink's, or take the one known word a change of dots under the
    // line makes of one of them where its dots there differ from the ink's under it, or else
    // the one a change of two of its letters makes with the ink's dots over and under it, or,
    // where its dots under the line are the ink's but those over it are not, the one two tooth
    // letters in place of a sin or shin make with the ink's dots ("تتبع" read "سبع"). None
    // when the words hold no Arabic letter, several unknown words, or no such single mend.
    static std::optional<std::vector<RecognizedWord>> mendedByDots(std::vector<RecognizedWord> words,
                                                                   const std::vector<ArabicIndicDigits::Mark>& ink,
                                                                   double glyphHeight, const Dictionary& isWord);

    // Runs of the region's glyphs no word covers, at least a glyph height wide, on a line the
    // engine read something of (a month between a day and a year, a word it dropped), each as a
    // region of its own to read alone.
    static std::vector<TextRegion> unreadBesideWords(const TextRegion& region, const std::vector<RecognizedWord>& words);

    // Whether `read`, the reading of a run of glyphs no word covers (`unreadBesideWords`), is a
    // word of `words` read again: the engine may squeeze a word's boxes into a sliver of its ink
    // ("الشحنة" boxed over a seventh of it), and the rest of that ink then reads alone as part of
    // the same word ("شحنة"). So it is where one word whose middle lies in the run's columns
    // holds the reading's letters.
    static bool readAgain(const TextRegion& run, const std::vector<RecognizedWord>& words,
                          const std::vector<RecognizedWord>& read);

    // A word box the engine stretched over its neighbours ("BBA" over "قراءة في") reads them
    // again when its ink is read alone. Drops from `read` each word repeating a word of `words`
    // other than `words[except]`: the same text over most of that word's columns.
    static void dropRepeatedWords(std::vector<RecognizedWord>& read, const std::vector<RecognizedWord>& words,
                                  std::size_t except);

    // A run of glyphs no word covers (`unreadBesideWords`) that reads as known words: the
    // words the line read before whose middle lies within the run's columns go unless the
    // dictionary knows them as Arabic words or they hold a figure (read by its own reader). Such a word covers under half of each glyph there,
    // a scrap of the same ink ("جمعة" first read as "وو", its final letter's dots).
    static void dropScrapsOverRun(const TextRegion& run, std::vector<RecognizedWord>& words, const Dictionary& isWord);

    // Drops from `read`, the reading of such a run, each word of one Arabic-Indic figure whose
    // box meets the box of a word of `words`, the line's: the run may take in the edge of that
    // word's letter (an alif, read alone as "١"), which a word space would part from a figure.
    static void dropFiguresOnWordEdges(std::vector<RecognizedWord>& read, const std::vector<RecognizedWord>& words);

    // The region's glyphs at least half under `columns`, with their joined box and the region's
    // glyph height: the ink to read again there. None when no glyph is.
    static std::optional<TextRegion> glyphsUnder(const TextRegion& region, const PixelRect& columns);

    // Words of an Arabic line the engine read as Latin letters it doubts ("دقائق" as "Bil"), or
    // as small Latin letters alone, or a capital and three small letters or more, or a small
    // letter before a figure, however sure ("جاهز" as "jal", "يومًا" as "Logs", "تبقى" as "a3";
    // a unit, "km", stays), by their index, each with the region's glyphs under it to read again
    // alone. None where no other word of the line holds Arabic letters, unless the line is one
    // word of small Latin letters alone.
    static std::vector<std::pair<std::size_t, TextRegion>> doubtedLatinWords(const TextRegion& region,
                                                                           const std::vector<RecognizedWord>& words);

    // Words held to the line's ink: a mark of punctuation read off the region's glyphs goes,
    // and a symbol the engine stretched over the next word's symbols is cut back to its own word's
    // side, so the words keep their order.
    static void keepToInk(const TextRegion& region, std::vector<RecognizedWord>& words);

    // The Latin comma, semicolon and question mark the engine reads for their Arabic forms
    // ("،", "؛", "؟") become those forms where they end an Arabic word, and a guillemet takes
    // the form of its side of the word: "«" opens, "»" closes.
    static void restorePunctuation(std::vector<RecognizedWord>& words);

    // The Arabic comma ("،"), which the engine reads as a stop or a Latin comma or leaves out, is
    // told from its ink: one small stroke on the letters' baseline, taller than wide, its head at
    // its foot (a comma turned half round), or where the engine read a stop, a wedge of even ink
    // (Kufi's), hugging the word it ends on its right and a space off the ink on its left.
    // `glyphHeight`: the line's letters' height; `gray`: 8 bits per pixel.
    static void restoreCommas(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray);

    // True when the words hold Arabic letters and every Arabic word of two letters or more is
    // a dictionary word.
    static bool allKnownArabic(const std::vector<RecognizedWord>& words, const Dictionary& isWord);

    // Letters with dots (or a hamza) under the line.
    static bool hasDotsUnder(char32_t c);

    // Letters that join no letter after them: alif and its forms, dal, thal, reh, zain, waw.
    static bool joinsNoNext(char32_t c);

    // Whether `cps` is Arabic letters alone, `least` of them at least.
    static bool lettersOnly(const std::u32string& cps, std::size_t least = 1);

    // Whether every one of `cps` is an Arabic letter or mark (true of none).
    static bool lettersAndMarksOnly(const std::u32string& cps);

    // The Arabic letters `words` hold: how much of the ink a reading shows.
    static std::size_t arabicLetters(const std::vector<RecognizedWord>& words);
};

} // namespace kelvora

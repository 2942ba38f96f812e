#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// Judging and mending what the engine read on one line of a script other than Latin.
class ScriptReading {
public:
    // Drops the symbols after a word's last letter or digit that lie mostly over the next word:
    // where a Latin run meets kana the engine adds a phantom mark spanning the kana ("Sync”?が").
    static void dropPhantomSymbols(std::vector<RecognizedWord>& words);

    // The engine reads the narrow left part of a Han glyph ("弓" of "张") as a figure or a letter
    // after a number or a Latin word ("212 张" as "2125张"). A figure or letter whose box lies in
    // one column of the line's ink (`glyphs`) no wider than a glyph, under the middle of the next
    // Han glyph's box too, is such a part, and is dropped. So is one read on a left part that
    // stands as a column of its own ("F排" as "FH排"), a glyph's inner gap before the rest of the
    // glyph, which the glyph's box takes in: the glyph then takes the part's ink back. Whether
    // any was.
    static bool dropPartsReadBeforeHan(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Now and then the engine reads a part of a Han, kana or Hangul glyph as a glyph of its own
    // beside the whole ("人" before "允"), its box inside the whole's. Such a part is dropped
    // where the line's ink (`glyphs`) there is one glyph, no ink went unread, and another reading
    // of the line (`others`, at another size) reads the whole there and not the part. The engine
    // also pushes a glyph's box into its neighbour's when it stretched the box before it over the
    // glyph's ink: such a glyph stays. Whether any was dropped.
    static bool dropDoubledGlyphs(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                  const std::vector<std::vector<RecognizedWord>>& others);

    // Where a Latin run meets Han or kana the engine's word confidence collapses although each
    // of the word's symbols is sure: such a word, touching a sure word, takes the confidence of
    // its least sure symbol.
    static void trustSureSymbols(std::vector<RecognizedWord>& words);
    // The confidence of the word's least sure symbol; 1 for a word with none.
    static float leastSymbolConfidence(const RecognizedWord& w);

    // The share of the line's ink (its glyph boxes, by width) under the words, a word below 0.7
    // confidence counting for its confidence: 1 for a sure reading of the whole line.
    static double coverage(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // A region that is one mark much wider than tall, which the detector kept whole (a button's or
    // a field's outline around glyphs of several parts), or one mark of a filled square key whose
    // glyph the detector took for its counters, searched again inside the outline: the text
    // regions it holds, in screenshot pixels; none when it is no such frame. Square keys are
    // searched only where `squareKeys` (Hangul: a Han or kana glyph fills its key as a whole;
    // spaced scripts: a letter and its geresh, or a short figure and its sign, are too few marks
    // for a caption).
    static std::vector<TextRegion> insideFrame(Pix* gray, const TextRegion& region,
                                               const TextRegionDetector::Options& options, bool squareKeys);
    // The regions with each such frame replaced by the text regions it holds.
    static std::vector<TextRegion> withTextInsideFrames(Pix* gray, std::vector<TextRegion> regions,
                                                        const TextRegionDetector::Options& options,
                                                        bool squareKeys);

    // A short item set just over a filled square key ("−2" over a key holding "ב׳") chains to
    // the key as a mark over its letter would, and a line beside a key as glyphs of one height
    // do; the key reads as nothing with them. Where every other glyph of `region` lies over the
    // top of its tallest, or wholly to one side of it, and that is a key with text inside: the
    // item's regions found again over or beside the key, then the key's text regions; none
    // otherwise.
    static std::vector<TextRegion> itemOverKeyApart(Pix* gray, const TextRegion& region,
                                                    const TextRegionDetector::Options& options);
    // The regions with each such item and key set apart.
    static std::vector<TextRegion> withItemsOverKeysApart(Pix* gray, std::vector<TextRegion> regions,
                                                          const TextRegionDetector::Options& options);

    // Where a run of Han or kana meets a run of Latin letters or digits the engine's word boxes
    // stray by up to a glyph. The Latin word is found on the line's ink (`glyphs`) from its far
    // end, a column of ink per character, and the two words' facing edges and ink edges are put
    // on the gap beside it, so that the gap shows whether the screen sets a space there
    // ("已使用 12 GB") or none ("此App需要"); where its letters run into the Han glyph, the words
    // touch.
    static void fitScriptChanges(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // The engine cuts Hangul lines into syllables with no regard to the word spaces, and now and
    // then runs two words together. Hangul syllables are set at an even pitch and a word space
    // adds a fifth of it: words that meet at the line's own pitch (measured between the centres
    // of their syllables' ink, `glyphs`) are joined into one word, and a word whose syllables
    // stand a space apart is cut there.
    // With `pitchAlone` a gap alone makes no space, it only holds a word together or moves the
    // step's bound: the screen's own pieces leave a narrow syllable's thin stroke apart ("마지막").
    static void joinHangulWords(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                bool pitchAlone = false);

    // The words of Latin letters and digits that meet a word of Han, kana or Hangul on their
    // line within a glyph's height of it ("Google로"): read with the rest of the line they come
    // back as noise.
    static std::vector<std::size_t> latinBesideCompound(const std::vector<RecognizedWord>& words);

    // Whether `again`, such a word read alone, drops a full-width mark the line read in it ("、"
    // of "し、¥9,200"), holding fewer marks of any width than the word: the Latin reading spells
    // none of them and may leave one out.
    static bool dropsFullWidthMark(const RecognizedWord& word, const RecognizedWord& again);

    // Runs of Latin words (each run's first and last word) on a line of Han whose letters' ink
    // (`glyphs`) stands as tall as the line's Han: Latin capitals and figures reach about four
    // fifths of a Han glyph's height, so these are Han the engine took for Latin ("（木）" as "(A)").
    // Words of figures alone stay out: some faces set their digits near Han's height.
    static std::vector<std::pair<std::size_t, std::size_t>> latinInkOfHanHeight(const std::vector<RecognizedWord>& words,
                                                                               const std::vector<PixelRect>& glyphs);
    // Each such run (`runs`, in the line's order) becomes one word of the Han and kana that another
    // reading of the line (`barred`, Latin barred) reads between the run's neighbours, set among
    // the run's own punctuation ("(A)" to "(木)"); only where there are some and all read surely.
    // The line's `ink` tells how many glyphs the run stands for.
    static void takeSureCompoundGlyphs(std::vector<RecognizedWord>& words,
                                       const std::vector<std::pair<std::size_t, std::size_t>>& runs,
                                       const std::vector<RecognizedWord>& barred, const std::vector<PixelRect>& ink);
    // Whether the text is Latin letters or digits, with punctuation ("“Velloro”") or without.
    static bool isLatinWord(const std::string& text);
    // Whether the text is Han, kana or Hangul, with punctuation or without.
    static bool isCompoundWord(const std::string& text);

    // Whether a reading of a line of Han or kana alone (with punctuation) reads a symbol for each
    // glyph of the line's ink (`glyphs`): these glyphs stand at an even pitch, so the steps
    // between their left edges tell their number; and each small mark low in its em ("、", "。")
    // is read as such a mark, not run into the glyph beside it. False for a line of other scripts.
    static bool readsEveryCell(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Whether the reading holds a Latin letter and no Han, kana or Hangul glyph; and the other way
    // round.
    static bool latinWithoutHan(const std::vector<RecognizedWord>& words);
    static bool compoundWithoutLatin(const std::vector<RecognizedWord>& words);

    // Whether the words hold a Han, kana or Hangul character.
    static bool holdsCompoundGlyphs(const std::vector<RecognizedWord>& words);

    // Whether a lone glyph or two of a Han, kana or Hangul screen came back as Latin letters or
    // figures whose ink (`glyphs`) stands as wide as tall, as those glyphs do ("开" as "F",
    // "周二" as "A="): worth reading again with Latin barred.
    static bool mayBeMisreadHan(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Whether a short line of a Hebrew screen came back with no Hebrew letter and not as a figure
    // or a Latin word ("או" read as "1X"): such a line is worth reading again as Hebrew.
    static bool mayBeMisreadHebrew(const std::vector<RecognizedWord>& words);

    // The region found with the icons at a label's ends peeled off that lies inside `region`
    // and holds fewer marks (a status bar's level without its icons), if any.
    static std::optional<TextRegion> peeledPart(const TextRegion& region, const std::vector<TextRegion>& peeled);

    // A Han counter or unit after a number ("500 円", "共 12 件") stands taller than the digits
    // and a space off them, as an icon beside a label does, and the region finder peels it off.
    // The mark peeled off the region's end just after words that end in a digit, if any.
    static std::optional<PixelRect> markAfterNumber(const TextRegion& region, const std::vector<RecognizedWord>& words);
    // A Hangul syllable or Han glyph closing a number in one word ("30초", "10월") comes back as
    // more digits of it ("3024", "102"): the figures before it lead the line model on; one
    // closing a Latin word comes back as a sign ("HDR로" as "HDR&", "MB를" as "MB="). Digits
    // stand narrower than tall; such a glyph's ink stands as wide as tall, wider than every digit
    // before it, and after letters (capitals may be as wide) as tall as they are; two figures set
    // tight ("142" with "42" as one cell) stand on the digits' top and foot, no taller. Per word
    // of digits, or of Latin letters and digits ending in signs, whose last ink is such a glyph
    // (and under those signs alone): the word, its first symbol read on that ink and the ink.
    struct GlyphAfterDigits {
        std::size_t word = 0;
        std::size_t firstSymbol = 0;
        PixelRect ink;
    };
    static std::vector<GlyphAfterDigits> squareGlyphsAfterDigits(const std::vector<RecognizedWord>& words,
                                                                 const std::vector<PixelRect>& glyphs);
    // Whether `glyph`, read alone on such ink after the digits of `word`, is the glyph the next
    // word opens with: the engine's boxes then strayed a cell off their ink ("12月12日" boxed with
    // "月" over the second "1"), and the digits' word taking it would read it twice ("1月月").
    static bool opensNextWord(const std::vector<RecognizedWord>& words, std::size_t word, const std::string& glyph);
    // A word's ink (`glyphs`) in columns under its symbols: the parts of a syllable stack or stand
    // side by side, and the engine's word box strays over the next word's ink.
    static std::vector<PixelRect> inkColumns(const RecognizedWord& word, const std::vector<PixelRect>& glyphs);
    // The columns before a word's last one: their ink, the widest, and whether each stands
    // narrower than tall, as digits do.
    struct ColumnsBefore {
        PixelRect ink;
        int widest = 0;
        bool narrow = true;
    };
    static ColumnsBefore columnsBeforeLast(const std::vector<PixelRect>& columns);
    // Whether a symbol of a word other than `words[word]` has its middle over `ink`.
    static bool inkReadByAnotherWord(const std::vector<RecognizedWord>& words, std::size_t word, const PixelRect& ink);
    // One Han glyph that counts or measures what a number before it gives (元, 円, 件, 次, 天, …).
    static bool isCountUnit(const std::string& text);

    // Whether the region `right`, read as `rightWords`, goes on the label of the region `left`
    // before it on its line, read as `leftWords`, across a bracket on their edge: a full-width
    // bracket keeps its ink to the side of its em that faces the Han or kana it encloses, so the
    // gap on its open side holds half an em of its own ("9月8日" "（周一）"), more than the region
    // finder allows inside a label of these scripts.
    static bool joinsAcrossBracket(const TextRegion& left, const std::vector<RecognizedWord>& leftWords,
                                   const TextRegion& right, const std::vector<RecognizedWord>& rightWords);
};

} // namespace kelvora

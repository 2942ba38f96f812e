/*
 * Checks how words of a Hebrew line that were read as figures or Latin are picked out, read again
 * and replaced. The choosing rules are tested on words built from symbol heights alone, since
 * height, baseline and confidence are what tell a misread word. The replacing calls get a region
 * of glyph boxes, the line's words and a callback in the engine's place, which notes the ink it
 * was asked for and returns a prepared reading. The words are changed in place, so the tests
 * compare them afterwards with what went in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/HebrewWordsAgain.h"

namespace kelvora {
namespace {

// A word of symbols side by side, each with its height, sitting on the baseline y = 40.
RecognizedWord wordOfHeights(const std::vector<std::pair<std::string, int>>& symbols, float confidence) {
    RecognizedWord w;
    // Symbols run right to left as Hebrew is read: the first starts at x = 100, the next at 80,
    // each 16 px wide with a 4 px gap. Latin words and figures are laid out the same way, so their
    // first symbol is the rightmost too.
    int x = 100;
    for (const auto& [text, height] : symbols) {
        // The top is worked out from the height so that every bottom falls on y = 40: a symbol 18
        // px tall starts at y = 22, one 14 px tall at y = 26.
        w.symbols.push_back({text, {x, 40 - height, 16, height}, confidence});
        w.box = w.box.united(w.symbols.back().box);
        x -= 20;
    }
    w.confidence = confidence;
    // The text is made from the symbols, so it has to be joined after the last one is added.
    w.rejoinText();
    return w;
}

const std::string dalet = "\u05D3", qof = "\u05E7", yod = "\u05D9";

// `word` moved down by `drop` pixels, its tail below the baseline y = 40.
RecognizedWord droppedBy(RecognizedWord word, int drop) {
    // The symbols and the word's box move together, so that both give the same bottom: with a drop
    // of 5 it goes from 40 to 45.
    for (auto& s : word.symbols) s.box.y += drop;
    word.box.y += drop;
    return word;
}

TEST(HebrewWordsAgainTest, FiguresOfUnevenHeightInDoubtAreReadAgain) {
    struct Case {
        const char* name;
        RecognizedWord word;
        // The y on which the line's sure figures stand, or none where the line has no such figures
        // to compare with.
        std::optional<int> figuresBase;
        bool again;
    };
    // Uneven heights are needed in every case that is read again. Heights 18 and 14 at 0.69 are
    // enough by themselves; at 0.82 the word must also reach below the figures' line, here 45
    // against 40. Figures of one height stay as read, whether doubted at 0.6 or standing 5 px low,
    // and a single figure has no other to be uneven with.
    const std::vector<Case> cases = {
        // "דק׳" read as "77": a qof reaches below the line, a dalet does not.
        {"uneven and doubted", wordOfHeights({{"7", 18}, {"7", 14}}, 0.69f), std::nullopt, true},
        {"uneven but sure", wordOfHeights({{"7", 18}, {"7", 14}}, 0.93f), std::nullopt, false},
        {"uneven, sure, on the figures' line", wordOfHeights({{"7", 18}, {"7", 14}}, 0.93f), 40, false},
        {"uneven, sure, a tail below the figures' line", droppedBy(wordOfHeights({{"7", 20}, {"7", 15}}, 0.82f), 5), 40, true},
        {"lining figures below the figures' line", droppedBy(wordOfHeights({{"3", 17}, {"6", 17}}, 0.93f), 5), 40, false},
        {"lining figures", wordOfHeights({{"3", 17}, {"6", 17}}, 0.6f), std::nullopt, false},
        {"one figure", wordOfHeights({{"7", 14}}, 0.5f), std::nullopt, false},
        {"not figures alone", wordOfHeights({{"7", 18}, {"B", 14}}, 0.6f), std::nullopt, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewWordsAgain::figuresInDoubt(c.word, c.figuresBase), c.again) << c.name;
}

TEST(HebrewWordsAgainTest, TheFiguresLineIsWhereSureLiningFiguresStand) {
    const RecognizedWord hebrew = wordOfHeights({{"\u05D1", 20}, {"\u05E4", 20}}, 0.92f);
    const RecognizedWord sure = wordOfHeights({{"3", 18}, {"6", 18}}, 0.93f);
    // Sure but uneven, with its bottom at 45. Were it counted, the second case would find a base.
    const RecognizedWord uneven = droppedBy(wordOfHeights({{"7", 20}, {"7", 15}}, 0.9f), 5);
    // Even but doubted, with its bottom at 46, so confidence alone has to keep it out.
    const RecognizedWord doubted = droppedBy(wordOfHeights({{"4", 18}, {"8", 18}}, 0.5f), 6);
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::optional<int> base;
    };
    // The first case also holds the uneven word at 45 and must still give 40, the bottom of "36".
    // The Hebrew letters stand on 40 as well, but the last case shows that they give no figures'
    // line.
    const std::vector<Case> cases = {
        {"sure lining figures", {hebrew, sure, uneven}, 40},
        {"uneven and doubted figures left out", {hebrew, uneven, doubted}, std::nullopt},
        {"no figures", {hebrew}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewWordsAgain::figuresBase(c.words), c.base) << c.name;
}

TEST(HebrewWordsAgainTest, TakesASureReadingOfHebrewLetters) {
    const RecognizedWord before = wordOfHeights({{"7", 18}, {"7", 14}}, 0.69f);
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        bool taken;
    };
    // A reading is taken as a whole or not at all: one word, of two letters or more, all of them
    // Hebrew. Confidence matters as well, as the same three letters pass at 0.93 and fail at 0.29.
    const std::vector<Case> cases = {
        {"letters, sure", {wordOfHeights({{dalet, 14}, {qof, 18}, {yod, 7}}, 0.93f)}, true},
        {"letters, doubted", {wordOfHeights({{dalet, 14}, {qof, 18}, {yod, 7}}, 0.29f)}, false},
        {"one letter", {wordOfHeights({{dalet, 14}}, 0.95f)}, false},
        {"two words", {wordOfHeights({{dalet, 14}}, 0.95f), wordOfHeights({{qof, 18}}, 0.95f)}, false},
        {"a figure in it", {wordOfHeights({{dalet, 14}, {"7", 18}}, 0.95f)}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewWordsAgain::takes(c.read, before), c.taken) << c.name;
}

// `word` with its box set to `box`.
RecognizedWord boxedAt(RecognizedWord word, const PixelRect& box) {
    // Only the word's box moves onto the region's glyphs; the symbols keep the x positions they
    // were built with.
    word.box = box;
    return word;
}

TEST(HebrewWordsAgainTest, ReadsTheDoubtedFiguresOfAHebrewLineOnTheirInk) {
    const RecognizedWord hebrew = boxedAt(wordOfHeights({{"\u05D1", 20}, {"\u05E4", 20}}, 0.92f), {20, 20, 40, 20});
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::vector<RecognizedWord> words;  // the figures read for "דק׳" first
        // The box of the region handed to the callback. In the first case the glyphs at x = 64 and
        // x = 84 join to x 64 to 100 and y 22 to 40, which is {64, 22, 36, 18}; the Hebrew word's
        // glyph at x = 20 stays out.
        PixelRect asked;
    };
    // The second word is sure at 0.82, so only its place can give it away: "36" at 0.93 sets the
    // figures' line at 40, and this word's box ends at 45.
    const std::vector<Case> cases = {
        {"doubted", {{20, 20, 40, 20}, {64, 22, 16, 18}, {84, 26, 16, 14}},
         {boxedAt(wordOfHeights({{"7", 14}, {"7", 18}}, 0.69f), {64, 22, 36, 18}), hebrew}, {64, 22, 36, 18}},
        // "נותרו 36 דק׳": the qof's tail, read as a figure, drops below the figures of "36".
        {"sure, a tail below the line's figures", {{20, 20, 40, 20}, {64, 25, 16, 20}, {84, 25, 16, 15}, {120, 22, 28, 18}},
         {boxedAt(droppedBy(wordOfHeights({{"7", 15}, {"7", 20}}, 0.82f), 5), {64, 25, 36, 20}), hebrew,
          boxedAt(wordOfHeights({{"3", 18}, {"6", 18}}, 0.93f), {120, 22, 28, 18})},
         {64, 25, 36, 20}},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = c.glyphs;
        region.glyphHeight = 20;
        // A copy, because readInto changes the words and the originals are needed for the
        // comparison below.
        auto words = c.words;
        std::vector<PixelRect> asked;
        HebrewWordsAgain::readInto(region, words, [&](const TextRegion& part) {
            asked.push_back(part.box);
            return std::vector<RecognizedWord>{wordOfHeights({{dalet, 14}, {qof, 18}}, 0.93f)};
        });
        // Exactly one request also means that the sure "36" was not sent to be read again. It has
        // to hold before asked[0] is used.
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0], c.asked) << c.name;
        EXPECT_EQ(words[0].text, dalet + qof) << c.name;
        // The misread word comes first in both cases; the words after it must keep their text.
        for (std::size_t i = 1; i < words.size(); ++i) EXPECT_EQ(words[i].text, c.words[i].text) << c.name;
    }
}

TEST(HebrewWordsAgainTest, LeavesLinesOfNoHebrewLetter) {
    TextRegion region;
    region.glyphs = {{64, 22, 16, 18}, {84, 26, 16, 14}};
    region.glyphHeight = 18;
    // Uneven and at 0.69, these figures would be read again beside Hebrew. Here nothing in the
    // line is Hebrew, so the callback must not run.
    std::vector<RecognizedWord> words = {wordOfHeights({{"7", 14}, {"7", 18}}, 0.69f)};
    bool asked = false;
    HebrewWordsAgain::readInto(region, words, [&](const TextRegion&) {
        asked = true;
        return std::vector<RecognizedWord>{};
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(words[0].text, "77");
}

TEST(HebrewWordsAgainTest, LatinNoTallerThanTheHebrewLettersMayBeTheirLookalikes) {
    struct Case {
        const char* name;
        RecognizedWord word;
        bool may;
    };
    // The Hebrew letters are taken as 20 px tall. Capitals of 20 and 21 px may be lookalikes and
    // those of 26 px may not, nor may a word in which just some letters rise that high, as in
    // "kWh". The 26 px figure in "N7W)" does not rule that word out. High confidence does not
    // either: that word is at 0.98.
    const std::vector<Case> cases = {
        // "נשלח" read as "N7W)": the lamed's ascender for the figure.
        {"letters mixed with a figure and a mark", wordOfHeights({{"N", 20}, {"7", 26}, {"W", 20}, {")", 20}}, 0.98f), true},
        {"lower-case letters", wordOfHeights({{"n", 14}, {"a", 14}, {"r", 14}}, 0.95f), true},
        {"taller capitals and a figure", wordOfHeights({{"B", 26}, {"2", 26}}, 0.99f), false},
        {"a unit's ascenders", wordOfHeights({{"k", 26}, {"W", 20}, {"h", 26}}, 0.97f), false},
        {"capitals as tall", wordOfHeights({{"O", 20}, {"N", 20}, {"T", 21}}, 0.97f), true},
        {"a capital and lower-case letters", wordOfHeights({{"A", 20}, {"t", 18}, {")", 20}}, 0.9f), true},
        // "יום" as "oO”": the quote stands on the line, as tall as the letters.
        {"a curly quote as tall as the letters", wordOfHeights({{"o", 20}, {"O", 20}, {"\u201D", 20}}, 0.58f), true},
        {"a curly quote's height", wordOfHeights({{"o", 20}, {"O", 20}, {"\u201D", 8}}, 0.58f), false},
        {"one letter", wordOfHeights({{"n", 14}}, 0.9f), false},
        {"Hebrew letters", wordOfHeights({{dalet, 20}, {qof, 26}}, 0.9f), false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewWordsAgain::mayBeLookalikes(c.word, 20), c.may) << c.name;
}

// Reads a Latin word over `ink`, left of the Hebrew word `beside`, whose ink reads as `read`, and
// checks the one box of ink read and what the word becomes.
void expectLookalikesRead(const char* name, const RecognizedWord& latin, const std::vector<PixelRect>& ink,
                          const RecognizedWord& beside, const std::vector<RecognizedWord>& read,
                          const HebrewWordsAgain::Dictionary& isWord, const PixelRect& asked, const std::string& becomes) {
    TextRegion region;
    region.glyphs = ink;
    // The two letters of the Hebrew word, x 100 to 184, which the box given to words[1] below
    // covers.
    region.glyphs.push_back({100, 20, 40, 20});
    region.glyphs.push_back({144, 20, 40, 20});
    region.glyphHeight = 20;
    std::vector<RecognizedWord> words = {latin, beside};
    // The boxes are set by hand so that each word covers its own ink: the Latin one spans x 20 to
    // 96, 4 px short of the Hebrew word. Both start at y = 14, above the ink's top at 20, so a box
    // asked for at y = 20 must come from the glyphs and not from the word.
    words[0].box = {20, 14, 76, 26};
    words[1].box = {100, 14, 84, 26};
    std::vector<PixelRect> boxes;
    HebrewWordsAgain::readLookalikesInto(region, words, [&](const TextRegion& part) {
        boxes.push_back(part.box);
        return read;
    }, isWord);
    // This leaves only the helper, so the caller goes on to its next case; the name tells which
    // one failed.
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0], asked) << name;
    EXPECT_EQ(words[0].text, becomes) << name;
}

TEST(HebrewWordsAgainTest, LookalikesReadAgainGiveWayToAWordTheDictionaryKnows) {
    const std::string word = "\u05E0\u05E9\u05DC\u05D7";  // נשלח
    const auto letters = [](float confidence) {
        return std::vector<RecognizedWord>{wordOfHeights({{"\u05E0", 20}, {"\u05E9", 20}, {"\u05DC", 26}, {"\u05D7", 20}}, confidence)};
    };
    const RecognizedWord lookalikes = wordOfHeights({{"N", 20}, {"7", 26}, {"W", 20}, {")", 20}}, 0.98f);
    // Capitals and a mark alone, as a heading's "RE:" is set in some faces.
    const RecognizedWord capitals = wordOfHeights({{"R", 20}, {"E", 20}, {":", 14}}, 0.97f);
    struct Case {
        const char* name;
        RecognizedWord latin;
        std::vector<RecognizedWord> read;
        bool known;
        bool replaced;
    };
    // The new reading need not be surer than the old: 0.5 replaces 0.98 once the dictionary knows
    // the word. At 0.3 even a known word is refused. Capitals with no figure among them are held
    // to more, and the 0.5 that suffices for "N7W)" leaves "RE:" as it was.
    const std::vector<Case> cases = {
        {"a known word", lookalikes, letters(0.5f), true, true},
        {"a word the dictionary does not know", lookalikes, letters(0.5f), false, false},
        {"a doubted reading", lookalikes, letters(0.3f), true, false},
        {"a figure in the reading", lookalikes, {wordOfHeights({{"\u05E0", 20}, {"7", 26}}, 0.9f)}, true, false},
        {"capitals alone, a sure reading", capitals, letters(0.9f), true, true},
        {"capitals alone, a reading in some doubt", capitals, letters(0.5f), true, false},
    };
    // The ink is a single block here, so no hanging letter can help decide; the text, the
    // confidence and the dictionary do.
    for (const auto& c : cases)
        expectLookalikesRead(c.name, c.latin, {{20, 20, 76, 20}}, wordOfHeights({{"\u05E9", 20}, {"\u05DC", 26}}, 0.99f), c.read,
                             [&](const std::string& w) { return c.known && w == word; }, {20, 20, 76, 20}, c.replaced ? word : c.latin.text);
}

TEST(HebrewWordsAgainTest, CapitalsOverHebrewInkAreToldByAHangingLetterAndReadWithoutTheirQuotes) {
    const std::string word = "\u05D9\u05D5\u05DD";  // יום
    // The dictionary knows this word, but at 0.5 it is not sure enough to replace plain capitals
    // unless their ink gives a further sign.
    const std::vector<RecognizedWord> doubted = {wordOfHeights({{"\u05D9", 9}, {"\u05D5", 20}, {"\u05DD", 20}}, 0.5f)};
    const RecognizedWord capitals = wordOfHeights({{"O", 20}, {"V", 20}}, 0.7f);
    RecognizedWord quoted = wordOfHeights({{"T", 20}, {"H", 20}, {"Y", 20}}, 0.7f);
    // The quote goes first in the text but is boxed at the far left, exactly on the ink's first
    // glyph in the last case. The text is joined again so that it includes the quote.
    quoted.symbols.insert(quoted.symbols.begin(), RecognizedSymbol{"\"", {20, 20, 8, 7}, 0.7f});
    quoted.rejoinText();
    struct Case {
        const char* name;
        RecognizedWord latin;
        std::vector<PixelRect> ink;
        PixelRect asked;
        bool replaced;
    };
    // The hanging glyph ends at y = 29 while the others end at 40. The colon's upper dot ends high
    // too, at 26, but is too small to count as a letter, though the dots still belong to the box
    // asked for, which runs to x = 76. With the quote left out, the last box starts at x = 32
    // instead of 20.
    const std::vector<Case> cases = {
        // A yod hangs from the top, short of the line the letters stand on.
        {"a hanging letter", capitals, {{20, 20, 30, 20}, {54, 20, 14, 20}, {72, 20, 14, 9}}, {20, 20, 66, 20}, true},
        {"letters of one height", capitals, {{20, 20, 30, 20}, {54, 20, 14, 20}, {72, 20, 14, 20}}, {20, 20, 66, 20}, false},
        // A colon's dots are smaller than any letter.
        {"a colon", capitals, {{20, 20, 30, 20}, {54, 20, 14, 20}, {72, 22, 4, 4}, {72, 34, 4, 4}}, {20, 20, 56, 20}, false},
        // The quote's ink, left of the word, is no letter of it; the rest still hangs a yod.
        {"a closing quote", quoted, {{20, 20, 8, 7}, {32, 20, 30, 20}, {66, 20, 14, 20}, {84, 20, 10, 9}}, {32, 20, 62, 20}, true},
    };
    // Beside Hebrew letters of one height, as tall as the capitals.
    for (const auto& c : cases)
        expectLookalikesRead(c.name, c.latin, c.ink, wordOfHeights({{"\u05E9", 20}, {"\u05D1", 20}}, 0.99f), doubted,
                             [&](const std::string& w) { return w == word; }, c.asked, c.replaced ? word : c.latin.text);
}

// "יום" read again as "ילום": the lamed stands over no glyph of its own, between the yod's and the vav's.
TEST(HebrewWordsAgainTest, ALetterReadAgainOverNoGlyphOfItsOwnGoes) {
    const std::string word = "\u05D9\u05D5\u05DD";
    RecognizedWord twice;
    // The boxes lie on the ink of the cases below. The lamed covers x 64 to 74, running over the
    // vav's glyph, which ends at 68, and the yod's, which starts at 72.
    for (const auto& [text, box] : std::vector<std::pair<std::string, PixelRect>>{
             {"\u05D9", {72, 20, 14, 9}}, {"\u05DC", {64, 20, 10, 20}}, {"\u05D5", {54, 20, 12, 20}}, {"\u05DD", {20, 20, 30, 20}}})
        twice.symbols.push_back({text, box, 0.95f});
    // The word is doubted although each letter stands at 0.95.
    twice.confidence = 0.44f;
    twice.fitToSymbols();
    const RecognizedWord capitals = wordOfHeights({{"O", 20}, {"V", 20}}, 0.7f);
    const std::vector<PixelRect> ink{{20, 20, 30, 20}, {54, 20, 14, 20}, {72, 20, 14, 9}};
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        PixelRect asked;
        bool replaced;
    };
    // In the second case the vav's glyph ends at 62 and another fills x 64 to 70, under the lamed.
    // The lamed then stays, the dictionary does not know the four letters, and the capitals are
    // kept. The box asked for is the same either way, so only the glyphs inside it differ.
    const std::vector<Case> cases = {
        {"no glyph under the lamed", ink, {20, 20, 66, 20}, true},
        {"a glyph of its own", {{20, 20, 30, 20}, {54, 20, 8, 20}, {64, 20, 6, 20}, {72, 20, 14, 9}}, {20, 20, 66, 20}, false},
    };
    for (const auto& c : cases)
        expectLookalikesRead(c.name, capitals, c.ink, wordOfHeights({{"\u05E9", 20}, {"\u05D1", 20}}, 0.99f), {twice},
                             [&](const std::string& w) { return w == word; }, c.asked, c.replaced ? word : capitals.text);
}

// "יום" read as figures ("01", "”07"): its yod hangs from the top, short of the line figures stand on.
TEST(HebrewWordsAgainTest, FiguresOverAHangingLetterGiveWayToAWordTheDictionaryKnows) {
    const std::string word = "\u05D9\u05D5\u05DD";
    const auto letters = [](float confidence) {
        return std::vector<RecognizedWord>{wordOfHeights({{"\u05D9", 9}, {"\u05D5", 20}, {"\u05DD", 20}}, confidence)};
    };
    const RecognizedWord figures = wordOfHeights({{"1", 20}, {"0", 20}}, 0.94f);
    const RecognizedWord quoted = wordOfHeights({{"\u201D", 9}, {"7", 20}, {"0", 20}}, 0.69f);
    // The yod's glyph ends at y = 29, the other two at 40. In the even ink below all three end at
    // 40, as figures would.
    const std::vector<PixelRect> hanging{{20, 20, 30, 20}, {54, 20, 14, 20}, {72, 20, 14, 9}};
    const std::vector<PixelRect> even{{20, 20, 30, 20}, {54, 20, 14, 20}, {72, 20, 14, 20}};
    struct Case {
        const char* name;
        RecognizedWord figures;
        std::vector<PixelRect> ink;
        std::vector<RecognizedWord> read;
        // Whether the ink is read again at all, kept apart from whether the new reading is taken.
        bool asked;
        bool replaced;
    };
    // Over a hanging letter a known word at 0.35 replaces figures read at 0.94, while 0.2 is too
    // low. Without one the figures are not even read again, however sure the other reading would
    // be.
    const std::vector<Case> cases = {
        {"a hanging letter", figures, hanging, letters(0.35f), true, true},
        {"a quote read over the letter", quoted, hanging, letters(0.35f), true, true},
        {"a doubted reading", figures, hanging, letters(0.2f), true, false},
        {"a figure in the reading", figures, hanging, {wordOfHeights({{"\u05D9", 9}, {"7", 20}}, 0.9f)}, true, false},
        {"figures of one height", figures, even, letters(0.9f), false, false},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = c.ink;
        region.glyphs.push_back({100, 20, 40, 20});
        region.glyphHeight = 20;
        std::vector<RecognizedWord> words = {c.figures, wordOfHeights({{"\u05E9", 20}, {"\u05D1", 20}}, 0.99f)};
        words[0].box = {20, 14, 76, 26};
        words[1].box = {100, 14, 40, 26};
        // The shared helper insists on one request, but the last case must make none, so the call
        // is made here directly.
        bool asked = false;
        HebrewWordsAgain::readLookalikesInto(region, words, [&](const TextRegion&) {
            asked = true;
            return c.read;
        }, [&](const std::string& w) { return w == word; });
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(words[0].text, c.replaced ? word : c.figures.text) << c.name;
    }
}

} // namespace
} // namespace kelvora

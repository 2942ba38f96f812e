#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicWordEnds.h"

namespace kelvora {
namespace {

using testing::engineWord;

// A line of letters 20 px tall, right to left: "«قائمة" and the word "الأمتعة»" whose first
// letters alone were read ("الا"), the ink left of them unread.
const PixelRect quoteInk{806, 739, 88, 20};
const PixelRect alifLamInk{764, 725, 28, 33};
const std::vector<PixelRect> unreadInk{{689, 740, 16, 16}, {706, 739, 58, 20}};
const std::string cut = "\u0627\u0644\u0627";                                // "الا"
const std::string whole = "\u0627\u0644\u0623\u0645\u062A\u0639\u0629\u00BB";  // "الأمتعة»"
const std::string wholeWord = "\u0627\u0644\u0623\u0645\u062A\u0639\u0629";
const std::string mother = "\u0627\u0644\u0623\u0645";                          // "الأم"
const std::string list = "\u0642\u0627\u0626\u0645\u0629";                      // "قائمة"
const std::string quote = "\u00AB\u0642\u0627\u0626\u0645\u0629";             // "«قائمة"

struct WordEndCase {
    const char* name;
    PixelRect wordInk;                  // the word the run may go on from
    std::vector<std::string> readWhole; // what the run and the word read as one give
    std::vector<std::string> expected;  // the line's words after
    bool asked;                         // whether the run was read with the word
    std::string runRead = "\u062A\u0639\u0629\u00BB";  // the run read alone: "تعة»"
    std::vector<PixelRect> runInk = unreadInk;
    std::string wordRead = cut;  // the word as first read
};

TEST(ArabicWordEnds, ReadsTheRunWithTheWordItEnds) {
    const std::vector<WordEndCase> cases{
        // Read as one, the whole word comes back and takes the cut word's place.
        {"wordBack", alifLamInk, {whole}, {quote, whole}, true},
        // A reading the dictionary does not know, or one short of the letters read apart, is no mend.
        {"unknown", alifLamInk, {"\u0627\u0644\u0627\u062A\u0639\u0629"}, {quote, cut}, true},
        {"fewerLetters", alifLamInk, {mother}, {quote, cut}, true},
        // Known Arabic words may be two; Latin read over the ink, in a word or beside, is none.
        {"twoWords", alifLamInk, {list, wholeWord}, {quote, list, wholeWord}, true},
        {"latinWord", alifLamInk, {wholeWord, "Logs"}, {quote, cut}, true},
        {"latinInTheWord", alifLamInk, {"Logs" + wholeWord}, {quote, cut}, true},
        // A word whose left end stands off the run, or lies left of it, is none the run goes on from.
        {"wordApart", {780, 725, 12, 33}, {whole}, {quote, cut}, false},
        {"wordLeftOfTheRun", {650, 725, 28, 33}, {whole}, {quote, cut}, false},
        // Read alone as no letter, the run may still be the word's end. The whole must then hold
        // more letters than a word the dictionary knows; a misread word, unknown, gives way to a
        // known reading of as many letters.
        {"runReadAsJunk", alifLamInk, {whole}, {quote, whole}, true, "KaRio"},
        {"noMoreLetters", alifLamInk, {mother}, {quote, mother}, true, "KaRio", unreadInk, mother},
        {"misreadWord", alifLamInk, {"\u00AB" + list}, {quote, "\u00AB" + list}, true, "KaRio", unreadInk, "\u062F\u0631\u0642\u0627\u0621"},
        // Dots alone, no glyph half a letter's height, are none of a word's end.
        {"dotsAlone", alifLamInk, {whole}, {quote, cut}, false, "050", {{740, 728, 9, 5}, {752, 728, 9, 5}}},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = c.runInk;
        region.glyphs.push_back(c.wordInk);
        region.glyphs.push_back(quoteInk);
        for (const auto& g : region.glyphs) region.box = region.box.united(g);
        region.glyphHeight = 20;
        TextRegion run;
        run.glyphs = c.runInk;
        run.box = c.runInk[0].united(c.runInk[1]);
        run.glyphHeight = 20;
        std::vector<RecognizedWord> words{engineWord({{quote, quoteInk}}), testing::lettersAcross(c.wordRead, c.wordInk)};
        bool asked = false;
        const bool mended = ArabicWordEnds::mend(region, run, {engineWord({{c.runRead, run.box}})}, words,
            [&](const TextRegion& part) {
                asked = true;
                // The word's ink and the run's, over the line's height for the dots.
                EXPECT_EQ(part.glyphs.size(), c.runInk.size() + 1) << c.name;
                EXPECT_EQ(part.box.x, run.box.x) << c.name;
                EXPECT_EQ(part.box.right(), c.wordInk.right()) << c.name;
                EXPECT_EQ(part.box.height, region.box.height) << c.name;
                std::vector<RecognizedWord> read;
                for (const auto& t : c.readWhole) read.push_back(testing::lettersAcross(t, part.box));
                return read;
            },
            testing::knowing({wholeWord, mother, list}));
        EXPECT_EQ(testing::wordTexts(words), c.expected) << c.name;
        EXPECT_EQ(mended, c.expected.back() != c.wordRead) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// A button's one word, 30 px tall, right to left: its first letters ("استئنا") left unread on the
// right of the last one, read alone ("ف").
struct WordStartCase {
    const char* name;
    std::vector<std::string> runRead;  // the run read alone
    PixelRect wordInk;
    std::string expected;  // the word after
};

TEST(ArabicWordEnds, JoinsTheRunToTheWordItStarts) {
    const std::string start = "\u0627\u0633\u062A\u0626\u0646\u0627", fa = "\u0641";
    const PixelRect runInk{188, 10, 85, 30}, faInk{153, 12, 30, 28};
    const std::vector<WordStartCase> cases{
        {"wordBack", {start}, faInk, start + fa},
        // The two must spell a word the dictionary knows, of Arabic letters alone.
        {"unknownWhole", {"\u0627\u0633\u062A\u0646\u0627"}, faInk, fa},
        {"quoteInTheRun", {start + "\u00BB"}, faInk, fa},
        {"twoWordsRead", {"\u0627\u0633", "\u062A\u0626\u0646\u0627"}, faInk, fa},
        // A word standing off the run's left end, or right of it, is none it starts.
        {"wordApart", {start}, {120, 12, 30, 28}, fa},
        {"wordRightOfTheRun", {start}, {280, 12, 30, 28}, fa},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {c.wordInk, runInk};
        for (const auto& g : region.glyphs) region.box = region.box.united(g);
        region.glyphHeight = 30;
        TextRegion run;
        run.glyphs = {runInk};
        run.box = runInk;
        run.glyphHeight = 30;
        std::vector<RecognizedWord> runRead;
        for (const auto& t : c.runRead) runRead.push_back(testing::lettersAcross(t, runInk));
        std::vector<RecognizedWord> words{testing::lettersAcross(fa, c.wordInk)};
        const bool mended = ArabicWordEnds::mend(region, run, runRead, words, [](const TextRegion&) {
            return std::vector<RecognizedWord>{};
        }, testing::knowing({start + fa, fa}));
        EXPECT_EQ(testing::wordTexts(words), std::vector<std::string>{c.expected}) << c.name;
        EXPECT_EQ(mended, c.expected != fa) << c.name;
    }
}

// The joined word's text comes from the texts read, also where the word has no symbol boxes;
// its ink, where the word's is known, spans the word's and the run's, whatever the run read had.
struct JoinedInkCase {
    const char* name;
    bool symbols;             // whether the word comes with its symbol boxes
    int inkLeft, inkRight;    // the word's ink edges (none where equal)
    int joinedLeft, joinedRight;
};

TEST(ArabicWordEnds, JoinedWordTakesItsTextAndInkFromTheWordAndTheRun) {
    const std::string start = "\u0627\u0633\u062A\u0626\u0646\u0627", fa = "\u0641";
    const PixelRect runInk{188, 10, 85, 30}, faInk{153, 12, 30, 28};
    const std::vector<JoinedInkCase> cases{
        {"inkKnown", true, 155, 181, 155, 273},
        {"noSymbols", false, 155, 181, 155, 273},
        {"inkUnknown", true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {faInk, runInk};
        region.box = faInk.united(runInk);
        region.glyphHeight = 30;
        TextRegion run;
        run.glyphs = {runInk};
        run.box = runInk;
        run.glyphHeight = 30;
        RecognizedWord runRead = testing::lettersAcross(start, runInk);
        // The run read alone over ink of its own, none of the joined word's.
        runRead.inkLeft = 400, runRead.inkRight = 480;
        RecognizedWord word = testing::lettersAcross(fa, faInk);
        if (!c.symbols) word.symbols.clear();
        word.inkLeft = c.inkLeft, word.inkRight = c.inkRight;
        std::vector<RecognizedWord> words{word};
        ASSERT_TRUE(ArabicWordEnds::mend(region, run, {runRead}, words, [](const TextRegion&) {
            return std::vector<RecognizedWord>{};
        }, testing::knowing({start + fa}))) << c.name;
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, start + fa) << c.name;
        EXPECT_EQ(words[0].box, faInk.united(runInk)) << c.name;
        EXPECT_EQ(words[0].inkLeft, c.joinedLeft) << c.name;
        EXPECT_EQ(words[0].inkRight, c.joinedRight) << c.name;
    }
}

} // namespace
} // namespace kelvora

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicBodiesReadInPart.h"

namespace kelvora {
namespace {

// A caption 18 px tall, right to left: the joined body of "تبقى" (x 980 to 1021, its dots apart
// above and below) read from its first letters alone ("تبة" over its right half), then "دقيقة".
const std::string tbaRead = "\u062A\u0628\u0629";             // "تبة"
const std::string tbqaWord = "\u062A\u0628\u0642\u0649";     // "تبقى"
const std::string minutesWord = "\u062F\u0642\u064A\u0642\u0629";  // "دقيقة"
const PixelRect tbqaInk{980, 1071, 41, 21};
const std::vector<PixelRect> tbqaDotsInk{{1010, 1064, 8, 4}, {1000, 1094, 4, 4}, {988, 1062, 8, 4}};
const PixelRect minutesWordInk{900, 1069, 48, 21};

// The texts of each reading as words across `box`.
std::vector<std::vector<RecognizedWord>> readingsAcross(const std::vector<std::vector<std::string>>& texts, const PixelRect& box,
                                                        float confidence) {
    std::vector<std::vector<RecognizedWord>> readings;
    for (const auto& reading : texts) {
        readings.emplace_back();
        for (const auto& t : reading) readings.back().push_back(testing::lettersAcross(t, box, confidence));
    }
    return readings;
}

struct PartlyReadBodyCase {
    const char* name;
    std::vector<std::vector<std::string>> readings;  // the body read again, one per size
    std::string expected;                            // the first word after
    bool asked = true;                               // whether the body was read again
    PixelRect wordBox{998, 1072, 21, 17};            // the first word as read
    std::string wordRead = tbaRead;
    PixelRect body = tbqaInk;
    bool wordBeside = false;  // another word read over the body's left half
};

TEST(ArabicBodiesReadInPart, ReadsTheWholeBodyOfAWordReadInPart) {
    const std::vector<PartlyReadBodyCase> cases{
        // Read tbqaWord at every size, or at two of three, the word comes back.
        {"everySize", {{tbqaWord}, {tbqaWord}, {tbqaWord}}, tbqaWord},
        {"twoSizes", {{tbqaWord}, {"\u0649\u0642\u0628\u062A"}, {tbqaWord}}, tbqaWord},
        // Once is a guess; two words read as often tie; a reading of more than one word, or
        // with Latin letters, stands for none.
        {"once", {{tbqaWord}, {tbaRead}, {"\u062A\u0628"}}, tbaRead},
        {"tied", {{tbqaWord}, {tbqaWord}, {minutesWord}, {minutesWord}}, tbaRead},
        {"twoWords", {{tbqaWord, "\u062A\u0628"}, {tbqaWord, "\u062A\u0628"}}, tbaRead},
        {"latin", {{tbqaWord + "a"}, {tbqaWord + "a"}}, tbaRead},
        // The word read again must be known and hold more letters than the first reading.
        {"unknown", {{"\u062A\u0628\u0642\u0646"}, {"\u062A\u0628\u0642\u0646"}}, tbaRead},
        {"noMoreLetters", {{"\u062A\u0642\u0649"}, {"\u062A\u0642\u0649"}}, tbaRead},
        // A word spanning most of its body was read tbqaWord; a body under a letter's height wide
        // is a mark; a body shared with another word was read in two; Latin is no Arabic word.
        {"mostOfTheBody", {{tbqaWord}, {tbqaWord}}, tbaRead, false, {986, 1072, 33, 17}},
        {"narrowBody", {{tbqaWord}, {tbqaWord}}, tbaRead, false, {1010, 1072, 6, 17}, tbaRead, {1006, 1071, 14, 21}},
        {"bodyShared", {{tbqaWord}, {tbqaWord}}, tbaRead, false, {998, 1072, 21, 17}, tbaRead, tbqaInk, true},
        {"latinWord", {{tbqaWord}, {tbqaWord}}, "ab", false, {998, 1072, 21, 17}, "ab"},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {minutesWordInk, c.body};
        region.glyphs.insert(region.glyphs.end(), tbqaDotsInk.begin(), tbqaDotsInk.end());
        for (const auto& g : region.glyphs) region.box = region.box.united(g);
        region.glyphHeight = 18;
        std::vector<RecognizedWord> words{testing::lettersAcross(c.wordRead, c.wordBox)};
        if (c.wordBeside) words.push_back(testing::lettersAcross("\u0649", {982, 1074, 14, 16}));
        words.push_back(testing::lettersAcross(minutesWord, minutesWordInk));
        bool asked = false;
        ArabicBodiesReadInPart::mend(region, words, [&](const TextRegion& part) {
            asked = true;
            // The body with the dots over and under it, none of the next word's ink.
            EXPECT_EQ(part.box.x, c.body.x) << c.name;
            EXPECT_EQ(part.box.right(), c.body.right()) << c.name;
            EXPECT_EQ(part.glyphs.size(), 1 + tbqaDotsInk.size()) << c.name;
            return readingsAcross(c.readings, part.box, 0.1f);
        }, testing::knowing({tbqaWord, tbaRead, minutesWord, "\u062A\u0642\u0649"}));
        EXPECT_EQ(words.front().text, c.expected) << c.name;
        EXPECT_EQ(words.back().text, minutesWord) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        if (c.expected == tbqaWord) {
            // Over the tbqaWord body, as sure as the first reading.
            EXPECT_EQ(words.front().box.x, c.body.x) << c.name;
            EXPECT_EQ(words.front().box.right(), c.body.right()) << c.name;
            EXPECT_FLOAT_EQ(words.front().confidence, 0.8f) << c.name;
        }
    }
}

// The same caption's "دقيقة" read as "دقبة", a word the dictionary does not know.
struct UnknownWordCase {
    const char* name;
    std::vector<std::vector<std::string>> readings;  // its glyphs read again, one per size
    std::string expected;
    bool asked = true;
    std::string wordRead = "\u062F\u0642\u0628\u0629";  // "دقبة"
};

TEST(ArabicBodiesReadInPart, TakesTheKnownWordSizesReadForAnUnknownOne) {
    const std::string nearWord = "\u062F\u0642\u064A\u0642";            // "دقيق"
    const std::string farWord = "\u062F\u0642\u0627\u0626\u0642";      // "دقائق"
    const std::vector<UnknownWordCase> cases{
        // A mark read beside it at one size or another does not part that reading from the rest.
        {"twoSizes", {{minutesWord, "/"}, {minutesWord}, {"|", minutesWord}}, minutesWord},
        // One size is a guess; two known words read tie; a word more than two letters' changes
        // off is another word; a reading in two words is none of one.
        {"once", {{minutesWord}, {"\u062F\u0642\u0628"}, {}}, "\u062F\u0642\u0628\u0629"},
        {"twoKnown", {{minutesWord}, {minutesWord}, {nearWord}}, "\u062F\u0642\u0628\u0629"},
        {"tooFar", {{farWord}, {farWord}}, "\u062F\u0642\u0628\u0629"},
        {"twoWords", {{"\u062F\u0642", "\u064A\u0642\u0629"}, {"\u062F\u0642", "\u064A\u0642\u0629"}}, "\u062F\u0642\u0628\u0629"},
        // A known word, Latin, or a lone letter is not read again.
        {"known", {{minutesWord}, {minutesWord}}, tbqaWord, false, tbqaWord},
        {"latin", {{minutesWord}, {minutesWord}}, "ab", false, "ab"},
        {"oneLetter", {{minutesWord}, {minutesWord}}, "\u062F", false, "\u062F"},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {minutesWordInk, tbqaInk};
        for (const auto& g : region.glyphs) region.box = region.box.united(g);
        region.glyphHeight = 18;
        std::vector<RecognizedWord> words{testing::lettersAcross(tbqaWord, tbqaInk), testing::lettersAcross(c.wordRead, minutesWordInk)};
        bool asked = false;
        ArabicBodiesReadInPart::mendUnknown(region, words, [&](const TextRegion& part) {
            asked = true;
            EXPECT_EQ(part.box, minutesWordInk) << c.name;
            return readingsAcross(c.readings, part.box, 0.5f);
        }, testing::knowing({tbqaWord, minutesWord, nearWord, farWord}));
        EXPECT_EQ(testing::wordTexts(words), (std::vector<std::string>{tbqaWord, c.expected})) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        // It keeps its place and its sureness.
        EXPECT_EQ(words.back().box, minutesWordInk) << c.name;
        EXPECT_FLOAT_EQ(words.back().confidence, 0.8f) << c.name;
    }
}

// "استئناف" on a button, 26 px type: the engine read its body in part ("تئناف", the seen's teeth
// left out) and its alif, standing apart at the start, as the figure "1". Read again with the
// alif, small type reads the word.
TEST(ArabicBodiesReadInPart, ReadsAnUnknownWordAgainWithTheAlifReadAsLatinBesideIt) {
    const std::string resume = "\u0627\u0633\u062A\u0626\u0646\u0627\u0641";  // "استئناف"
    const std::string cut = "\u062A\u0626\u0646\u0627\u0641";                    // "تئناف"
    const PixelRect body{141, 870, 112, 26};
    struct Case {
        const char* name;
        std::string stroke;    // what the alif was read as
        PixelRect alif;        // its ink
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"figureOne", "1", {255, 870, 7, 26}, {resume}},
        {"bar", "|", {255, 870, 7, 26}, {resume}},
        // A word's space away, a wide glyph or a short one is none of the word's alif: small type
        // alone, once, is a guess.
        {"aWordSpaceAway", "1", {270, 870, 7, 26}, {cut, "1"}},
        {"wideGlyph", "1", {255, 870, 16, 26}, {cut, "1"}},
        {"shortGlyph", "1", {255, 880, 7, 14}, {cut, "1"}},
        {"otherLetter", "a", {255, 870, 7, 26}, {cut, "a"}},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {body, c.alif};
        for (const auto& g : region.glyphs) region.box = region.box.united(g);
        region.glyphHeight = 26;
        std::vector<RecognizedWord> words{testing::lettersAcross(cut, {142, 868, 80, 29}),
                                          testing::lettersAcross(c.stroke, {c.alif.x + 1, c.alif.y, c.alif.width - 2, c.alif.height})};
        ArabicBodiesReadInPart::mendUnknown(region, words, [&](const TextRegion& part) {
            return readingsAcross({{"|", cut}, {"|", cut}, {resume}}, part.box, 0.9f);
        }, testing::knowing({resume}));
        EXPECT_EQ(testing::wordTexts(words), c.expected) << c.name;
        // Over the word's ink and its alif's.
        if (c.expected.size() == 1) {
            EXPECT_EQ(words.front().box.right(), c.alif.right()) << c.name;
        }
    }
}

// A run of "محطات شحن قريبة" that the line's reading left out, "قريبة" (x 594 to 706, 43 px type),
// read again at three sizes.
TEST(ArabicBodiesReadInPart, TakesTheKnownWordSizesReadOverAnUnreadRun) {
    const std::string nearWord = "\u0642\u0631\u064A\u0628\u0629";     // "قريبة"
    const std::string misread = "\u0642\u0631\u064A\u064A\u0629";      // "قريية"
    const std::string start = "\u0642\u0631\u064A";                       // "قري"
    const std::string longer = "\u0642\u0631\u064A\u0628";               // "قريب"
    const std::string parting = "\u0642\u0631\u064A\u0629";              // "قرية"
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> readings;  // own size first
        std::vector<std::string> expected;               // none when empty
        std::vector<std::string> alone{"d", "2", "3)5"};  // the run's first reading
    };
    const std::vector<Case> cases{
        // An unknown own reading two letters off at most, marks beside it at other sizes left out.
        {"nearUnknown", {{misread}, {"|", nearWord, "."}, {misread, "/"}}, {nearWord}},
        // A known own reading that another size carries further; of two that do, the longer.
        {"ownReadsStart", {{start}, {misread, "/"}, {"|", nearWord}}, {nearWord}},
        {"startsOfOne", {{start}, {longer}, {nearWord}}, {nearWord}},
        // Two longer words that part, the own word read alone, one size, an unknown word too far
        // from any known one: none.
        {"parting", {{start}, {nearWord}, {parting}}, {}},
        {"sameWord", {{start}, {start}, {start}}, {}},
        {"oneSize", {{misread}}, {}},
        {"tooFar", {{"\u0641\u0641\u0641\u0629"}, {nearWord}}, {}},
        // Read alone as nothing or a dash, the run is no word's: it is not read again.
        {"readAsNothing", {{misread}, {nearWord}}, {}, {}},
        {"readAsDash", {{misread}, {nearWord}}, {}, {"\u2014"}},
    };
    TextRegion run;
    run.glyphs = {{594, 1079, 61, 39}, {622, 1120, 11, 11}, {637, 1088, 69, 43}, {684, 1076, 19, 11}};
    for (const auto& g : run.glyphs) run.box = run.box.united(g);
    run.glyphHeight = 43;
    for (const auto& c : cases) {
        std::vector<RecognizedWord> alone;
        for (const auto& t : c.alone) alone.push_back(testing::lettersAcross(t, run.box, 0.6f));
        bool asked = false;
        const auto read = ArabicBodiesReadInPart::readUnreadRun(run, alone, [&](const TextRegion& part) {
            asked = true;
            EXPECT_EQ(part.box, run.box) << c.name;
            return readingsAcross(c.readings, part.box, 0.5f);
        }, testing::knowing({nearWord, start, longer, parting}));
        EXPECT_EQ(read ? testing::wordTexts(*read) : std::vector<std::string>{}, c.expected) << c.name;
        EXPECT_EQ(asked, !c.alone.empty() && c.alone.front() != "\u2014") << c.name;
    }
}

} // namespace
} // namespace kelvora

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/HanUnreadLeads.h"

namespace kelvora {
namespace {

// Glyphs 40 px tall and 38 wide in cells 42 px apart from x = 10.
PixelRect leadCell(int c) { return {10 + 42 * c, 10, 38, 40}; }

std::vector<PixelRect> leadLineInk(int cells) {
    std::vector<PixelRect> ink;
    for (int c = 0; c < cells; ++c) ink.push_back(leadCell(c));
    return ink;
}

// One word of a symbol per character over the cells from `from` on, as sure as `confidence`.
RecognizedWord leadWordOver(const std::string& reading, int from, float confidence = 0.98f) {
    const int glyphs = static_cast<int>(text::codePoints(reading).size());
    return testing::spreadWord(reading, 10 + 42 * from, 42 * glyphs, confidence, 2);
}

TEST(HanUnreadLeadsTest, FindsTheInkBeforeTheFirstGlyphRead) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::optional<PixelRect> lead;
    };
    const Case cases[] = {
        {"twoCells", {leadWordOver("リマ", 2)}, leadLineInk(4), PixelRect{10, 10, 80, 40}},
        {"oneCell", {leadWordOver("連絡先", 1)}, leadLineInk(4), leadCell(0)},
        {"nothingBefore", {leadWordOver("連絡先", 0)}, leadLineInk(3), std::nullopt},
        // A speck before the line is no glyph.
        {"speck", {leadWordOver("連絡先", 1)}, {{30, 40, 10, 10}, leadCell(1), leadCell(2), leadCell(3)}, std::nullopt},
        // A line that starts with a figure or a letter is another stage's.
        {"figureFirst", {leadWordOver("3", 1)}, leadLineInk(2), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HanUnreadLeads::unreadLead(c.words, c.ink, 40), c.lead) << c.name;
}

TEST(HanUnreadLeadsTest, FindsAndJoinsTheInkAfterTheLastGlyphRead) {
    // "我的課程" read as "我的": the ink goes on two cells past the last glyph read.
    struct Case {
        const char* name;
        std::string read;       // the tail's ink read alone
        std::size_t lineCells;  // 0 where not known
        std::string expected;
    };
    const Case cases[] = {
        {"twoGlyphs", "課程", 4, "我的|課程"},
        {"lineCellsUnknown", "課程", 0, "我的|課程"},
        // The engine's boxes drifted a cell back: the tail holds the ink of the line's last glyph.
        {"lastReadAgain", "的課", 3, "我的|課"},
        {"otherCount", "課程", 5, "我的"},
        {"tooMany", "課程表", 4, "我的"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{leadWordOver("我的", 0)};
        const auto tail = HanUnreadLeads::unreadLead(words, leadLineInk(4), 40, true);
        ASSERT_EQ(tail, PixelRect(94, 10, 80, 40)) << c.name;
        HanUnreadLeads::join(words, *tail, 40, c.lineCells, {leadWordOver(c.read, 2)}, true);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
    // A line that ends with a figure is another stage's.
    EXPECT_EQ(HanUnreadLeads::unreadLead({leadWordOver("我3", 0)}, leadLineInk(4), 40, true), std::nullopt);
}

TEST(HanUnreadLeadsTest, AGlyphAfterALastCommaJoinsWithTheCommaInTheScriptsForm) {
    // "−3°、雪" read as "−3°,": the ink goes on a cell past the comma.
    struct Case {
        const char* name;
        std::string read;   // the line as the line model read it, over the first three cells
        std::string pause;  // the script's form of the comma, empty where not given
        std::string expected;
    };
    const Case cases[] = {
        {"latinComma", "温度,", "\u3001", "温度\u3001|雪"},
        {"fullWidthComma", "温度\uFF0C", "\u3001", "温度\u3001|雪"},
        {"chinese", "温度,", "\uFF0C", "温度\uFF0C|雪"},
        {"formNotGiven", "温度,", "", "温度,|雪"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{leadWordOver(c.read, 0)};
        const auto tail = HanUnreadLeads::unreadLead(words, leadLineInk(4), 40, true);
        ASSERT_EQ(tail, leadCell(3)) << c.name;
        HanUnreadLeads::join(words, *tail, 40, 0, {leadWordOver("雪", 3)}, true, c.pause);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
    // A stop ends the sentence: the ink after it is another label's.
    for (const char* stop : {"温度.", "温度\u3002"})
        EXPECT_EQ(HanUnreadLeads::unreadLead({leadWordOver(stop, 0)}, leadLineInk(4), 40, true), std::nullopt) << stop;
}

TEST(HanUnreadLeadsTest, JoinsTheLeadsGlyphsReadSurely) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::string expected;  // the line's words joined by "|"
    };
    const Case cases[] = {
        {"twoGlyphs", {leadWordOver("就寝", 0)}, "就寝|リマ"},
        {"inTwoWords", {leadWordOver("就", 0), leadWordOver("寝", 1)}, "就|寝|リマ"},
        // An icon reads as one glyph, doubted, or as another count of glyphs than the lead's cells.
        {"doubted", {leadWordOver("就寝", 0, 0.6f)}, "リマ"},
        {"tooFew", {leadWordOver("就", 0)}, "リマ"},
        {"tooMany", {leadWordOver("就寝中", 0)}, "リマ"},
        {"sign", {leadWordOver("「寝", 0)}, "リマ"},
        {"nothing", {}, "リマ"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{leadWordOver("リマ", 2)};
        HanUnreadLeads::join(words, PixelRect{10, 10, 80, 40}, 40, 0, c.read);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
        EXPECT_EQ(words.front().line, 2) << c.name;
    }
}

TEST(HanUnreadLeadsTest, TheLeadAndTheLineFillTheLinesCells) {
    struct Case {
        const char* name;
        std::string lead;
        std::size_t lineCells;
        std::string expected;
    };
    const Case cases[] = {
        {"filled", "就寝", 4, "就寝|リマ"},
        // The engine's boxes drifted a cell on: the lead holds the ink of the line's first glyph.
        {"firstReadAgain", "寝リ", 3, "寝|リマ"},
        {"otherCount", "就寝", 5, "リマ"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{leadWordOver("リマ", 2)};
        HanUnreadLeads::join(words, PixelRect{10, 10, 80, 40}, 40, c.lineCells, {leadWordOver(c.lead, 0)});
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora

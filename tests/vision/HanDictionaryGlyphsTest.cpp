#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/HanDictionaryGlyphs.h"

namespace kelvora {
namespace {

// Words of one symbol per character, 30 px apart; a space starts a new word.
std::vector<RecognizedWord> hanLineOf(const std::string& reading) {
    std::vector<RecognizedWord> words(1);
    int x = 0;
    for (const char32_t c : text::codePoints(reading)) {
        if (c == U' ') {
            words.emplace_back();
            continue;
        }
        x += 30;
        words.back().symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 10, 28, 28}, 0.9f);
    }
    for (auto& w : words) w.rejoinText(), w.fitToSymbols();
    return words;
}

TEST(HanDictionaryGlyphsTest, GlyphsAloneInTheDictionaryAreLookedFor) {
    struct Case {
        const char* reading;
        bool lone;
    };
    const Case cases[] = {
        {"省電橫式", true},   // 橫 makes no word with 式
        {"开始亮饪", true},
        {"省電模式", false},  // 省電 模式
        {"设置", false},
        {"天 闭", true},      // the engine's words part Han glyphs anywhere
        {"OK 键", false},
        {"的", false},
        {"开局定位服务", true},  // 开 and 局 both alone
        {"5分钟前更新", false},  // a glyph alone between words is a word of one glyph
        {"视频和音乐", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HanDictionaryGlyphs::holdsLoneGlyph(hanLineOf(c.reading)), c.lone) << c.reading;
}

TEST(HanDictionaryGlyphsTest, TellsAReadingOfDictionaryWordsAlone) {
    struct Case {
        const char* reading;
        bool allInWords;
    };
    const Case cases[] = {
        {"写真", true},
        {"省電模式", true},
        {"省電橫式", false},  // 橫 alone
        {"写真5", false},     // a figure stands in no word
        {"真", false},        // one glyph is no word of two
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HanDictionaryGlyphs::allInWords(hanLineOf(c.reading)), c.allInWords) << c.reading;
}

TEST(HanDictionaryGlyphsTest, OnlyADoubtedLoneGlyphCountsWhereAsked) {
    const auto words = hanLineOf("省電橫式");  // each glyph read at 0.9
    EXPECT_TRUE(HanDictionaryGlyphs::holdsLoneGlyph(words, 0.95f));
    EXPECT_FALSE(HanDictionaryGlyphs::holdsLoneGlyph(words, 0.9f));
}

TEST(HanDictionaryGlyphsTest, OtherSizesAreWorthASureLoneGlyphOnlyOnALineOfTwo) {
    struct Case {
        const char* reading;
        float sure;  // the engine's confidence in each glyph
        bool worth;
    };
    const Case cases[] = {
        {"未读邮件", 0.99f, false},  // 未 and 读 alone, read all but surely
        {"未读邮件", 0.98f, true},
        {"天闭", 0.99f, true},       // a line of two
        {"天闭", 0.98f, true},
        {"省電模式", 0.9f, false},   // no lone glyph
        {"的", 0.9f, false},
    };
    for (const auto& c : cases) {
        auto words = hanLineOf(c.reading);
        for (auto& w : words)
            for (auto& sym : w.symbols) sym.confidence = c.sure;
        EXPECT_EQ(HanDictionaryGlyphs::worthOtherSizes(words), c.worth) << c.reading << " at " << c.sure;
    }
}

TEST(HanDictionaryGlyphsTest, OneMoreSizeIsWorthALineTheSizesReadApart) {
    struct Case {
        std::vector<const char*> readings;  // the line at each size tried
        bool worth;
    };
    const Case cases[] = {
        {{"开始亮饪", "开始亮饪", "开始亮饪", "开始亮饪"}, false},
        {{"开始亮饪", "开始亮 饪", "开始 亮饪", "开始亮饪"}, false},  // words cut elsewhere, the same glyphs
        {{"开始亮饪", "开始亮饪", "开始亮任", "开始亮饪"}, true},      // three alike
        {{"开始亮饪", "开始亮任", "开始亮饪", "开始"}, true},          // two alike
        {{"开始亮饪", "开始亮饪"}, true},                              // two sizes alone
        {{"开始亮饪", "开始烹饪", "开始烹饪", "开始烹饪"}, true},  // the others read it otherwise
    };
    const auto line = hanLineOf("开始亮饪");
    for (const auto& c : cases) {
        std::vector<std::vector<RecognizedWord>> readings;
        for (const char* r : c.readings) readings.push_back(hanLineOf(r));
        EXPECT_EQ(HanDictionaryGlyphs::worthOneMoreSize(line, readings), c.worth) << c.readings.size() << " " << c.readings[1];
    }
}

TEST(HanDictionaryGlyphsTest, AnotherModelIsWorthALoneGlyphReadBarelySurely) {
    struct Case {
        const char* reading;
        float sure;          // the engine's confidence in each glyph
        bool sizesUnmended;  // the other sizes were read and mended nothing
        bool worth;
    };
    const Case cases[] = {
        {"體威溫度", 0.987f, false, true},  // 體 and 威 alone, barely sure: no other size was read
        {"體威溫度", 0.98f, true, true},
        {"體威溫度", 0.98f, false, false},  // the other sizes mended it
        {"未读邮件", 0.99f, false, false},  // read surely
        {"未读邮件", 0.987f, false, false},  // barely sure, each glyph written alike in the simplified forms
        {"天闭", 0.987f, false, false},     // a line of two: its other sizes were read
        {"省電模式", 0.987f, false, false},  // no lone glyph
    };
    for (const auto& c : cases) {
        auto words = hanLineOf(c.reading);
        for (auto& w : words)
            for (auto& sym : w.symbols) sym.confidence = c.sure;
        EXPECT_EQ(HanDictionaryGlyphs::worthOtherModels(words, c.sizesUnmended), c.worth) << c.reading << " at " << c.sure;
    }
    EXPECT_FALSE(HanDictionaryGlyphs::worthOtherModels({}, true));
}

TEST(HanDictionaryGlyphsTest, OtherReadingsGiveGlyphsThatMakeWords) {
    struct Case {
        const char* name;
        const char* reading;
        std::vector<std::string> others;
        const char* expected;
        float othersSure = 0.9f;  // the other readings' confidence in each glyph (the reading's: 0.9)
    };
    // The other readings, the reading itself among them.
    const Case cases[] = {
        {"a look-alike", "省電橫式", {"省電橫式", "省電模式"}, "省電模式"},
        {"simplified", "开始亮饪", {"开始亮饪", "开始亮饪", "开始烹饪"}, "开始烹饪"},
        {"a label of two glyphs", "天闭", {"天闭", "天闭", "关闭"}, "关闭"},
        {"in a word of its own", "要 开局定位", {"要 开局定位", "要 开启定位"}, "要 开启定位"},
        {"look-alikes that make no word", "未讀郵件", {"未讀郵件", "末讀郵件", "末讀郵件"}, "未讀郵件"},
        {"one size against one", "最近再生した昌", {"最近再生した昌", "最近再生した曲"}, "最近再生した昌"},
        {"a word of a doubted glyph", "溫控器排程", {"溫控器排程", "溫兵器排程"}, "溫控器排程", 0.8f},
        {"the reading makes words already", "设置", {"设置", "没置", "没置"}, "设置"},
        {"another glyph count", "省電橫式", {"省電橫式", "省電模式了"}, "省電橫式"},
        {"the engine's words part elsewhere", "省電橫式", {"省電 模式"}, "省電模式"},
        {"not Han", "省電橫式", {"省電A式", "省電A式"}, "省電橫式"},
        {"most glyphs differ", "电橫式", {"省模式"}, "电橫式"},
    };
    for (const auto& c : cases) {
        auto words = hanLineOf(c.reading);
        std::vector<std::vector<RecognizedWord>> others;
        for (const auto& o : c.others) others.push_back(hanLineOf(o));
        for (auto& o : others)
            for (auto& w : o)
                for (auto& sym : w.symbols) sym.confidence = c.othersSure;
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, others), std::string(c.expected) != c.reading) << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// Which glyphs a mend may replace first: only those the dictionary leaves alone beside another in
// the reading as it is, so a reading whose replacements are bound to be refused is not worth
// making.
TEST(HanDictionaryGlyphsTest, AMendReplacesALoneGlyphFirst) {
    struct Case {
        const char* reading;
        std::vector<std::string> replaceable;
        bool may;
    };
    const Case cases[] = {
        {"省電橫式", {"橫"}, true},
        {"省電橫式", {"省", "電"}, false},  // they make a word
        {"开局定位服务", {"局"}, true},
        {"设置", {"设", "置"}, false},      // no lone glyph
        {"OK 键", {"键"}, false},           // alone, but beside no Han or kana glyph
        {"5分钟前更新", {"前"}, true},      // a word of one glyph between words is weighed too
    };
    for (const auto& c : cases) {
        const auto replaceable = [&](const std::string& glyph) {
            return std::find(c.replaceable.begin(), c.replaceable.end(), glyph) != c.replaceable.end();
        };
        EXPECT_EQ(HanDictionaryGlyphs::mayReplaceLoneGlyph(hanLineOf(c.reading), replaceable), c.may) << c.reading;
    }
    // The first glyph each mend changes is one of those.
    const std::pair<const char*, const char*> mends[] = {{"省電橫式", "省電模式"}, {"开局定位服务", "开启定位服务"}, {"天闭", "关闭"}};
    for (const auto& [reading, other] : mends) {
        const auto words = hanLineOf(reading);
        auto mended = words;
        ASSERT_TRUE(HanDictionaryGlyphs::mend(mended, {hanLineOf(other)})) << reading;
        std::size_t first = 0;
        while (mended[0].symbols[first].text == words[0].symbols[first].text) ++first;
        const std::string glyph = words[0].symbols[first].text;
        EXPECT_TRUE(HanDictionaryGlyphs::mayReplaceLoneGlyph(words, [&](const std::string& g) { return g == glyph; })) << reading;
    }
}

TEST(HanDictionaryGlyphsTest, TheOtherGlyphMustStandInTheSameCell) {
    auto words = hanLineOf("省電橫式");
    auto other = hanLineOf("省電模式");
    for (auto& s : other[0].symbols) s.box.x += 40;
    EXPECT_FALSE(HanDictionaryGlyphs::mend(words, {other}));
    EXPECT_EQ(testing::labelText(words), "省電橫式");
}

// Another model's reading: its confidences are its own, and its boxes inside a word may stray
// (the last glyph's a sliver at the next glyph's edge).
TEST(HanDictionaryGlyphsTest, AnotherModelsSureGlyphInTheCellOfTheSameOrder) {
    struct Case {
        const char* name;
        float otherSure;   // the other reading's confidence in "寝" (the line's in "究": 0.91)
        float sureFrom;
        bool strayBox;
        bool cellsInOrder;
        const char* expected;
    };
    const Case cases[] = {
        {"sure enough", 0.9f, 0.9f, false, false, "就寝提醒"},
        {"not sure enough", 0.85f, 0.9f, false, false, "就究提醒"},
        {"the line's own confidences", 0.9f, 1.0f, false, false, "就究提醒"},
        {"a stray box met by order", 0.9f, 0.9f, true, true, "就寝提醒"},
        {"a stray box", 0.9f, 0.9f, true, false, "就究提醒"},
    };
    for (const auto& c : cases) {
        auto words = hanLineOf("就究提醒");
        words[0].symbols[1].confidence = 0.91f;
        auto other = hanLineOf("就寝提醒");
        auto& glyph = other[0].symbols[1];
        glyph.confidence = c.otherSure;
        if (c.strayBox) glyph.box = PixelRect{86, 10, 8, 28};
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, {other}, c.sureFrom, c.cellsInOrder),
                  std::string(c.expected) != "就究提醒")
            << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// Where the dictionary lacks the word ("體感" stands as "體|感"), neither glyph makes one: the
// other reading's is taken where asked and read plainly more surely than the line's.
TEST(HanDictionaryGlyphsTest, APlainlySurerGlyphWhereTheDictionaryKnowsNeither) {
    struct Case {
        const char* name;
        const char* other;
        float sure;       // the line's confidence in "威"
        float otherSure;  // the other reading's in each glyph
        bool surerAlone;
        const char* expected;
    };
    const Case cases[] = {
        {"plainly surer", "體感溫度", 0.87f, 0.98f, true, "體感溫度"},
        {"not asked", "體感溫度", 0.87f, 0.98f, false, "體威溫度"},
        {"barely surer", "體感溫度", 0.96f, 0.98f, true, "體威溫度"},
        {"less sure", "體感溫度", 0.87f, 0.86f, true, "體威溫度"},
        {"below the sure mark", "體感溫度", 0.8f, 0.88f, true, "體威溫度"},
        {"a glyph in a word stays", "體威溫渡", 0.87f, 0.98f, true, "體威溫度"},
    };
    for (const auto& c : cases) {
        auto words = hanLineOf("體威溫度");
        words[0].symbols[1].confidence = c.sure;
        auto other = hanLineOf(c.other);
        for (auto& sym : other[0].symbols) sym.confidence = c.otherSure;
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, {other}, 0.9f, true, c.surerAlone), std::string(c.expected) != "體威溫度")
            << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// The other model reads a look-alike of a glyph it has none of its own for ("态", set "態" in
// its forms): that cell tells nothing of the ink, and the reading is near the line's still.
TEST(HanDictionaryGlyphsTest, GlyphsTheOtherModelLacksCountAsReadAlike) {
    struct Case {
        const char* name;
        const char* reading;
        std::vector<std::string> lacked;
        const char* expected;
    };
    const Case cases[] = {
        {"a lacked glyph in a word", "包事动态", {"态"}, "包裹动态"},
        {"no glyph lacked", "包事动态", {}, "包事动态"},
        {"another glyph lacked", "包事动态", {"动"}, "包事动态"},
        {"the lone glyph lacked too", "包应动态", {"应", "态"}, "包裹动态"},
    };
    for (const auto& c : cases) {
        auto words = hanLineOf(c.reading);
        const auto lacks = [&](const std::string& g) { return std::find(c.lacked.begin(), c.lacked.end(), g) != c.lacked.end(); };
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, {hanLineOf("包裹动人")}, 0.9f, true, false, lacks),
                  std::string(c.expected) != c.reading)
            << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// A reading by the model of the other Chinese forms, where none of its glyphs makes a word in
// the line's forms: its glyph makes a word where it does in those forms too (the dictionary knows
// "体感", not "體感"). Its confidence is not plainly above the line's.
TEST(HanDictionaryGlyphsTest, AWordOfTheOtherFormsCountsForTheirModelsReading) {
    struct Case {
        const char* name;
        const char* other;
        bool otherForms;  // the reading is that model's
        const char* expected;
    };
    const Case cases[] = {
        {"a word in the other forms", "體感溫度", true, "體感溫度"},
        {"the line's own model", "體感溫度", false, "體威溫度"},
        {"a word in neither form", "體惑溫度", true, "體威溫度"},
    };
    const auto lacksNone = [](const std::string&) { return false; };
    for (const auto& c : cases) {
        auto words = hanLineOf("體威溫度");
        words[0].symbols[1].confidence = 0.97f;
        auto other = hanLineOf(c.other);
        for (auto& sym : other[0].symbols) sym.confidence = 0.98f;
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, {other}, 0.85f, true, true,
                                            c.otherForms ? std::function<bool(const std::string&)>(lacksNone) : nullptr),
                  std::string(c.expected) != "體威溫度")
            << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// The other model sets the line's signs its own way ("°，" read as "”," by the line's model and
// "，" by the other): where it reads as many Han glyphs, each in the cell of the line's, and no
// letter or figure the line's reading lacks, its glyphs are weighed all the same.
TEST(HanDictionaryGlyphsTest, AnotherModelsGlyphsBesideSignsOfItsOwn) {
    struct Case {
        const char* name;
        const char* other;
        bool otherForms;   // the reading is that model's
        bool inOurCells;   // its Han glyphs stand in the cells of the line's
        const char* expected;
    };
    const Case cases[] = {
        {"fewer signs", "體感-3，下雪", true, true, "體感-3”,下雪"},
        {"the line's own model", "體感-3，下雪", false, true, "體威-3”,下雪"},
        {"a figure left out", "體感，下雪", true, true, "體感-3”,下雪"},
        {"a figure read otherwise", "體感-8，下雪", true, true, "體威-3”,下雪"},
        {"a glyph fewer", "體感-3，雪", true, true, "體威-3”,下雪"},
        {"glyphs in other cells", "體感-3，下雪", true, false, "體威-3”,下雪"},
    };
    const auto lacksNone = [](const std::string&) { return false; };
    for (const auto& c : cases) {
        auto words = hanLineOf("體威-3”,下雪");
        words[0].symbols[1].confidence = 0.97f;
        auto other = hanLineOf(c.other);
        auto& theirs = other[0].symbols;
        for (auto& sym : theirs) sym.confidence = 0.98f;
        // The glyphs after the signs, in the line's cells or a glyph's width off them.
        for (std::size_t k = 1; k <= 2 && k < theirs.size(); ++k) {
            const auto& own = words[0].symbols[words[0].symbols.size() - k].box;
            theirs[theirs.size() - k].box = c.inOurCells ? own : PixelRect{own.x + 30, own.y, own.width, own.height};
        }
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, {other}, 0.85f, true, true,
                                            c.otherForms ? std::function<bool(const std::string&)>(lacksNone) : nullptr),
                  std::string(c.expected) != "體威-3”,下雪")
            << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// The engine's box of the line's glyph is a sliver of its cell: between glyphs both readings
// read alike, boxes sharing a third of the narrower one's columns stand in the same cell.
TEST(HanDictionaryGlyphsTest, ASliverOfABoxBetweenGlyphsReadAlike) {
    struct Case {
        const char* name;
        const char* other;
        PixelRect box;  // of "寝" in the other reading ("究" of the line stands at 74..88)
        const char* expected;
    };
    const Case cases[] = {
        {"a third shared", "就寝提醒设置", {60, 10, 20, 28}, "就寝提醒设置"},
        {"less shared", "就寝提醒设置", {57, 10, 20, 28}, "就究提醒设置"},
        {"a neighbour read otherwise", "京寝提醒设置", {60, 10, 20, 28}, "就究提醒设置"},
    };
    for (const auto& c : cases) {
        auto words = hanLineOf("就究提醒设置");
        words[0].symbols[1].box = PixelRect{74, 10, 14, 28};
        auto other = hanLineOf(c.other);
        other[0].symbols[1].box = c.box;
        EXPECT_EQ(HanDictionaryGlyphs::mend(words, {other}), std::string(c.expected) != "就究提醒设置") << c.name;
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
